/*
 * Checks the lens kit's core rules: the default kit, the lenient reading of a number from text,
 * the clamping of doubles to int, and the two ways a smoothing row is written. One way is a
 * kit-file field that counts from 1, the other a one-character record text that counts from 0.
 * Each data function feeds one test slot, which compares a single call against the expected value.
 */
#include "DefaultKitFixture.h"
#include "LensKit.h"

#include <QTest>

#include <cmath>
#include <limits>

class TestKitCore : public QObject
{
    Q_OBJECT

private slots:
    void defaultKit()
    {
        const Kit::LensKit expected = DefaultKitFixture::kit();
        for (int i = 0; i < Kit::SlotCount; ++i) {
            QCOMPARE(Kit::defaultKit()[i], expected[i]);
            // Every default slot's smoothing row writes as "5" in a kit file, which the kit-file
            // rows below read back as row 4.
            QCOMPARE(Kit::Smoothing::kitFileText(Kit::defaultKit()[i].Smoothing), QStringLiteral("5"));
        }
        QCOMPARE(Kit::resetMessage(), QStringLiteral("Lenses reset to defaults"));
    }

    void numberFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("number");
        QTest::newRow("digits") << "5" << 5.0;
        QTest::newRow("two digits") << "10" << 10.0;
        // Text with no leading number reads as zero rather than failing.
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("letters") << "abc" << 0.0;
        QTest::newRow("digits then letters") << "12mm" << 12.0;
        QTest::newRow("fraction") << "5.9" << 5.9;
        QTest::newRow("leading point") << ".5" << 0.5;
        QTest::newRow("trailing point") << "7." << 7.0;
        QTest::newRow("negative") << "-3" << -3.0;
        QTest::newRow("plus") << "+2" << 2.0;
        QTest::newRow("sign alone") << "-" << 0.0;
        QTest::newRow("point alone") << "." << 0.0;
        // Only a number at the very start is read, so a single leading blank already gives zero.
        QTest::newRow("leading blank") << " 5" << 0.0;
        QTest::newRow("exponent") << "1e3" << 1000.0;
        QTest::newRow("negative exponent") << "25E-1x" << 2.5;
        // An exponent marker with no digits after it is left off, so "5e" still reads 5, while
        // "25E-1x" reads 25 times ten to the minus one and stops at the letter.
        QTest::newRow("exponent without digits") << "5e" << 5.0;
        QTest::newRow("tab after") << "4\t3" << 4.0;
    }
    void numberFromText()
    {
        QFETCH(QString, text);
        QFETCH(double, number);
        QCOMPARE(Kit::numberFromText(text), number);
    }

    void hugeNumbersStayInRange()
    {
        QVERIFY(std::isinf(Kit::numberFromText(u"1e400")));
        // An infinite value clamps to the int limits instead of overflowing, and NaN gives zero.
        QCOMPARE(Kit::truncateToInt(Kit::numberFromText(u"1e400")), std::numeric_limits<int>::max());
        QCOMPARE(Kit::truncateToInt(Kit::numberFromText(u"-1e400")), std::numeric_limits<int>::min());
        QCOMPARE(Kit::truncateToInt(std::nan("")), 0);
        // Truncation goes toward zero, so -0.5 gives 0 while -1.5 gives -1.
        QCOMPARE(Kit::truncateToInt(-0.5), 0);
        QCOMPARE(Kit::truncateToInt(-1.5), -1);
    }

    void smoothingRows()
    {
        const QStringList rows = Kit::Smoothing::rowTexts();
        QCOMPARE(rows, (QStringList {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
        // Every row survives both trips.
        for (int row = 0; row < Kit::Smoothing::Levels; ++row) {
            QCOMPARE(Kit::Smoothing::kitFileText(row), rows[row]);
            QCOMPARE(Kit::Smoothing::rowFromKitFileText(Kit::Smoothing::kitFileText(row)), row);
            // The record text of each row from 0 to 9 is one character; NoRow writes as "-1" and
            // has no kit-file text, and row 10 has none either.
            QCOMPARE(Kit::Smoothing::recordText(row).size(), 1);
            QCOMPARE(Kit::Smoothing::rowFromRecordText(Kit::Smoothing::recordText(row)), row);
        }
        QCOMPARE(Kit::Smoothing::kitFileText(Kit::Smoothing::NoRow), QString());
        QCOMPARE(Kit::Smoothing::recordText(Kit::Smoothing::NoRow), QStringLiteral("-1"));
        QCOMPARE(Kit::Smoothing::kitFileText(10), QString());
    }

    void smoothingFromKitFile_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("row");
        QTest::newRow("first") << "1" << 0;
        QTest::newRow("default") << "5" << 4;
        QTest::newRow("last") << "10" << 9;
        // The expected rows fit the field's number less one, truncated toward zero: "0.5" gives
        // -0.5 and so row 0, "5.9" gives 4.9 and row 4, and an empty or non-numeric field reads 0
        // and gives -1.
        QTest::newRow("empty selects none") << "" << -1;
        QTest::newRow("not a number") << "x" << -1;
        QTest::newRow("zero") << "0" << -1;
        QTest::newRow("fraction is cut") << "5.9" << 4;
        QTest::newRow("half truncates toward zero") << "0.5" << 0;
        // No range check is made here, so "11" gives row 10 and "-7" gives row -8; only a value
        // beyond int clamps, to its maximum.
        QTest::newRow("beyond the rows") << "11" << 10;
        QTest::newRow("far below") << "-7" << -8;
        QTest::newRow("too large for int") << "99999999999" << std::numeric_limits<int>::max();
        QTest::newRow("too large for double") << "1e999" << std::numeric_limits<int>::max();
    }
    void smoothingFromKitFile()
    {
        QFETCH(QString, field);
        QFETCH(int, row);
        QCOMPARE(Kit::Smoothing::rowFromKitFileText(field), row);
    }

    void smoothingFromRecord_data()
    {
        QTest::addColumn<QString>("character");
        QTest::addColumn<int>("row");
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("4") << "4" << 4;
        QTest::newRow("9") << "9" << 9;
        // Any character that is not a digit, even the minus of "-1", reads as row 0.
        QTest::newRow("letter") << "A" << 0;
        QTest::newRow("blank") << " " << 0;
        QTest::newRow("minus of -1") << "-" << 0;
    }
    void smoothingFromRecord()
    {
        QFETCH(QString, character);
        QFETCH(int, row);
        QCOMPARE(Kit::Smoothing::rowFromRecordText(character), row);
    }
};

QTEST_GUILESS_MAIN(TestKitCore)
#include "tst_kit_core.moc"
