/*
 * Checks the LineEnd helpers: lines() splits text at CR, LF or CR LF, forDisplay() rewrites every
 * line end as LF, and joined() puts the platform's EndOfLine() between lines. Each data row goes
 * through both lines() and forDisplay(), and the last test shows that joined() output splits back
 * into the same lines.
 */
#include "LineEnd.h"

#include <QTest>

class TestLineEnd : public QObject
{
    Q_OBJECT

private slots:
    void linesAndDisplay_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("shown");
        QTest::newRow("CR (macOS)") << "a\rb\rc" << QStringList {"a", "b", "c"} << "a\nb\nc";
        QTest::newRow("CR LF (Windows)") << "a\r\nb\r\nc" << QStringList {"a", "b", "c"} << "a\nb\nc";
        QTest::newRow("LF") << "a\nb\nc" << QStringList {"a", "b", "c"} << "a\nb\nc";
        QTest::newRow("empty line between CRs") << "a\r\rb" << QStringList {"a", "", "b"} << "a\n\nb";
        QTest::newRow("empty line between CR LFs") << "a\r\n\r\nb" << QStringList {"a", "", "b"} << "a\n\nb";
        // A line end that closes the text adds no empty last line, yet forDisplay keeps it as a
        // final LF.
        QTest::newRow("line end at the very end") << "a \r\n" << QStringList {"a "} << "a \n";
        // Only CR followed by LF is one line end, so LF then CR counts as two and leaves an empty
        // line between them.
        QTest::newRow("LF CR is two line ends") << "a\n\rb" << QStringList {"a", "", "b"} << "a\n\nb";
        QTest::newRow("one line") << "a b" << QStringList {"a b"} << "a b";
        // Empty text yields no lines at all, not one empty line.
        QTest::newRow("nothing") << "" << QStringList {} << "";
    }
    void linesAndDisplay()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QFETCH(QString, shown);
        QCOMPARE(LineEnd::lines(text), lines);
        QCOMPARE(LineEnd::forDisplay(text), shown);
    }

    void joinedWithThePlatformsLineEnd()
    {
#if defined(Q_OS_WIN)
        QCOMPARE(LineEnd::EndOfLine(), QStringLiteral("\r\n"));
#elif defined(Q_OS_MACOS)
        QCOMPARE(LineEnd::EndOfLine(), QStringLiteral("\r"));
#else
        QCOMPARE(LineEnd::EndOfLine(), QStringLiteral("\n"));
#endif
        const QString eol = LineEnd::EndOfLine();
        // The separator goes only between lines, so an empty line shows as two line ends in a row
        // and a single line gets none.
        QCOMPARE(LineEnd::joined({"a", "", "b"}), "a" + eol + eol + "b");
        QCOMPARE(LineEnd::joined({"a"}), QStringLiteral("a"));
        // Whatever EndOfLine() is on this platform, lines() must undo joined(), the empty middle
        // line included.
        QCOMPARE(LineEnd::lines(LineEnd::joined({"x", "", "y"})), (QStringList {"x", "", "y"}));
    }
};

QTEST_GUILESS_MAIN(TestLineEnd)
#include "tst_line_end.moc"
