/*
 * Tests the reading and writing of kit files, the tab-separated text form of an eight-slot lens
 * kit. lineOf() and slotFromLine() turn one slot into a ten-field line and back, content() builds
 * a whole file, and read() parses one from a QIODevice or a path into a ReadResult with a status,
 * the line at fault, the lines and the kit. problemForSaving() checks a kit before write(), and it
 * holds each line to the same MaxLineBytes limit the reader uses. Helpers feed the reader from a
 * QBuffer, from devices that never end or that fail, and from pipes, sockets, links and folders
 * made in a temporary folder.
 */
#include "DefaultKitFixture.h"
#include "KitFile.h"
#include "LensKit.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using namespace Kit::File;
using namespace Qt::StringLiterals;

// These declarations let QTest data columns hold a LensSlot and a Status, which QFETCH needs.
Q_DECLARE_METATYPE(Kit::LensSlot)
Q_DECLARE_METATYPE(Kit::File::ReadResult::Status)

namespace {

#if defined(Q_OS_WIN)
// The line end that content() writes on this platform, used to build the expected file bytes.
const QByteArray Eol = "\r\n";
#else
const QByteArray Eol = "\n";
#endif

using Kit::LensKit;
using Kit::LensSlot;

// What a line gives back of a slot: all but its motor direction.
LensSlot loadedFrom(LensSlot s)
{
    // The reader takes no motor direction from a line, so a slot compared with what it loads must
    // hold none either.
    s.MotorDirection.clear();
    return s;
}

ReadResult readBytes(const QByteArray &bytes)
{
    // The buffer only has to be open for reading before read() takes it; nothing here touches the
    // file system.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return read(buffer);
}

// A device that never ends: `pattern` over and over. Counts what it gave.
class EndlessDevice : public QIODevice
{
public:
    // Opens itself at once, so a test can hand it straight to read().
    explicit EndlessDevice(QByteArray pattern)
        : m_pattern(std::move(pattern))
    {
        open(QIODevice::ReadOnly);
    }
    // Being sequential, it is treated as a stream with no position to seek to, so a reader has to
    // stop on its own.
    bool isSequential() const override { return true; }
    // Total bytes handed out so far, which tests hold below a bound to show that the reader
    // stopped early.
    qint64 given = 0;

protected:
    qint64 readData(char *data, qint64 max) override
    {
        // Each call fills the whole request and never returns 0, so the data never ends; the index
        // wraps by modulo, which needs a non-empty pattern.
        for (qint64 i = 0; i < max; ++i)
            data[i] = m_pattern[(given + i) % m_pattern.size()];
        given += max;
        return max;
    }
    // Writing is refused with -1.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_pattern;
};

// The default kit's file with `name1` as slot 1's lens name (as bytes), its
// lines joined by `eol`.
QByteArray kitBytes(const QByteArray &name1, const QByteArray &eol, bool lastEol = true)
{
    QList<QByteArray> lines = DefaultKitFixture::fileLines();
    lines[0].replace(0, lines[0].indexOf('\t'), name1);
    // Without lastEol, no line end follows the last line.
    return lines.join(eol) + (lastEol ? eol : QByteArray());
}

// The text as Windows editors save "Unicode": UTF-16 LE behind the byte
// order mark FF FE.
QByteArray utf16(const QByteArray &text)
{
    // fromLatin1 maps each byte to one character, so every ASCII byte comes out as two bytes, one
    // of them zero; that zero is why the reader refuses such files as not text.
    QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    return encoder.encode(QString::fromLatin1(text));
}

// A loaded slot as saving writes it again, with the motor direction every
// slot holds.
LensSlot savedAs(LensSlot s)
{
    // Saving a loaded slot puts this value back where the line left the motor direction empty.
    s.MotorDirection = QStringLiteral("0");
    return s;
}

} // namespace

class TestKitFile : public QObject
{
    Q_OBJECT

private slots:
    // The fixture's held kit must produce exactly the fixture's file, and reading that file must
    // give back its lines and every slot.
    void defaultKitIsTheWorkedExample()
    {
        const QByteArray expected = DefaultKitFixture::file(Eol);
        QCOMPARE(content(DefaultKitFixture::kitAsHeld()), expected);

        const ReadResult back = readBytes(expected);
        QVERIFY(back.loaded());
        // SkipEmptyParts drops the empty piece after the final line end, which leaves the eight
        // lines.
        QCOMPARE(back.lines, QString::fromLatin1(expected).split(QString::fromLatin1(Eol), Qt::SkipEmptyParts));
        // All but the motor direction, which the default kit does not hold.
        for (int i = 0; i < Kit::SlotCount; ++i)
            QCOMPARE(back.kit[i], DefaultKitFixture::kit()[i]);
    }

    void slotsSurviveTheRoundTrip_data()
    {
        QTest::addColumn<LensSlot>("slot");
        // In order, the ten fields are the name, "1", the motor direction, the focal length,
        // "021", min AD, min focus, max AD, the smoothing row plus one, and the F-stop.
        QTest::addColumn<QStringList>("fields");
        // Slots: name, focal length, F-stop, min focus, smoothing row, motor
        // direction, min AD, max AD.
        // clang-format off
        QTest::newRow("blanks, lower case, 20 characters, 018")
            << LensSlot {"  zeiss super speed ", "018", "1.3", "14", 0, "0", "3200", "62000"}
            << QStringList {"  zeiss super speed ", "1", "0", "018", "021", "3200", "14", "62000", "1", "1.3"};
        // Even an empty slot writes the two constant fields, and smoothing row -1 writes an empty
        // field.
        QTest::newRow("every value empty, no smoothing row")
            << LensSlot {"", "", "", "", -1, "", "", ""}
            << QStringList {"", "1", "", "", "021", "", "", "", "", ""};
        QTest::newRow("no smoothing row between two values")
            << LensSlot {"Wide", "12", "2.8", "9", -1, "1", "0", "63000"}
            << QStringList {"Wide", "1", "1", "12", "021", "0", "9", "63000", "", "2.8"};
        // Row 9 writes as "10", the row plus one, and the AD values pass through as text with no
        // reformatting.
        QTest::newRow("last row, long AD values kept as they are")
            << LensSlot {"Tele", "300", "T4", "120", 9, "0", "0000123", "999999"}
            << QStringList {"Tele", "1", "0", "300", "021", "0000123", "120", "999999", "10", "T4"};
        // Characters from the Windows ANSI code page survive one line and a whole file.
        QTest::newRow("Windows ANSI characters")
            << LensSlot {u"µ-Optik é ÿ ß €"_s, "50", u"T2.1‰"_s, "39", 4, "0", "0", "63000"}
            << QStringList {u"µ-Optik é ÿ ß €"_s, "1", "0", "50", "021", "0", "39", "63000", "5", u"T2.1‰"_s};
        // clang-format on
    }
    void slotsSurviveTheRoundTrip()
    {
        QFETCH(LensSlot, slot);
        QFETCH(QStringList, fields);
        const QString line = lineOf(slot);
        // Nine tabs make ten fields, whatever the values are.
        QCOMPARE(line.count(QLatin1Char('\t')), 9);
        QCOMPARE(line.split(QLatin1Char('\t')), fields);
        // The F-stop is the last field, so the line ends in a tab exactly when the F-stop is
        // empty.
        QCOMPARE(line.endsWith(QLatin1Char('\t')), slot.FStop.isEmpty());
        QCOMPARE(slotFromLine(line), std::optional<LensSlot>(loadedFrom(slot)));

        // The same slot in every line, through a whole file.
        LensKit kit;
        // fill puts the same slot into all eight places, so each of the eight loaded slots must
        // match it.
        kit.fill(slot);
        const ReadResult back = readBytes(content(kit));
        QCOMPARE(back.status, ReadResult::Status::Loaded);
        for (const LensSlot &loaded : back.kit)
            QCOMPARE(loaded, loadedFrom(slot));
    }

    void fieldsAfterTheTenthAreIgnored()
    {
        // The slot takes its focal length from field 4, min AD from 6, min focus from 7, max AD
        // from 8, smoothing from 9 and F-stop from 10, so "3" in field 9 becomes row 2. Fields 2,
        // 3 and 5, all "7" here, are not read, and the fields after the tenth are dropped.
        const auto slot = slotFromLine(u"n\t7\t7\t35\t7\t1\t39\t2\t3\t2.4\textra\t\tmore");
        QVERIFY(slot);
        QCOMPARE(*slot, (LensSlot {"n", "35", "2.4", "39", 2, "", "1", "2"}));
        // A line with only nine fields gives no slot.
        QVERIFY(!slotFromLine(u"n\t1\t0\t35\t021\t0\t39\t63000\t5"));
    }

    void filesFromEveryPlatformReadAlike_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The same name as UTF-8 bytes and as Windows ANSI bytes; whichever encoding a file uses,
        // the name must load as the one compared below.
        const QByteArray utf8 = "Caf\xC3\xA9 \xC2\xB5 \xC3\xBF\xC3\x9F \xE2\x82\xAC";
        const QByteArray ansi = "Caf\xE9 \xB5 \xFF\xDF \x80";
        QTest::newRow("UTF-8, LF") << kitBytes(utf8, "\n");
        QTest::newRow("UTF-8, CR LF") << kitBytes(utf8, "\r\n");
        QTest::newRow("UTF-8, CR") << kitBytes(utf8, "\r");
        // A UTF-8 byte order mark is skipped.
        QTest::newRow("UTF-8 with byte order mark") << "\xEF\xBB\xBF" + kitBytes(utf8, "\n");
        QTest::newRow("UTF-8, no end after the last line") << kitBytes(utf8, "\r\n", false);
        QTest::newRow("Windows ANSI, LF") << kitBytes(ansi, "\n");
        QTest::newRow("Windows ANSI, CR LF") << kitBytes(ansi, "\r\n");
        QTest::newRow("Windows ANSI, CR, no end after the last line") << kitBytes(ansi, "\r", false);
        // Bytes that are not UTF-8 are still read as Windows ANSI, even behind a UTF-8 byte order
        // mark.
        QTest::newRow("Windows ANSI behind a UTF-8 byte order mark") << "\xEF\xBB\xBF" + kitBytes(ansi, "\n");
        QByteArray mixed = kitBytes(utf8, "\n");
        mixed.replace("\t2.4\n3 EMPTY", "\t2.4\r\n3 EMPTY").replace("\t2.4\n6 EMPTY", "\t2.4\r6 EMPTY");
        QTest::newRow("mixed line ends") << mixed;
    }
    void filesFromEveryPlatformReadAlike()
    {
        QFETCH(QByteArray, bytes);
        const ReadResult r = readBytes(bytes);
        QCOMPARE(r.status, ReadResult::Status::Loaded);
        // Exactly eight lines, with no empty one added by a final line end.
        QCOMPARE(r.lines.size(), 8);
        QCOMPARE(r.lines[0], u"Café µ ÿß €\t1\t0\t18\t021\t0\t39\t63000\t5\t2.4"_s);
        QCOMPARE(r.kit[0].LensName, u"Café µ ÿß €"_s);
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(r.kit[i].FStop, QStringLiteral("2.4")); // no CR left on it
            // Every slot's smoothing field is "5", which reads as row 4.
            QCOMPARE(r.kit[i].Smoothing, 4);
        }
        // The last line is read too when no line end follows it.
        QCOMPARE(r.kit[7].LensName, QStringLiteral("8 EMPTY"));
    }

    void linesAreTakenToWindowsAnsi_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("ansi");
        // toWindowsAnsi keeps each character the code page holds and puts one "?" in place of each
        // other one.
        QTest::newRow("ASCII") << "Prime 35 T2.4"
                               << "Prime 35 T2.4";
        QTest::newRow("Latin-1 and the code page's own") << u"µéÿß €‰Œž…"_s << u"µéÿß €‰Œž…"_s;
        QTest::newRow("undefined byte values pass")
            << u"\u0081\u008D\u008F\u0090\u009D"_s << u"\u0081\u008D\u008F\u0090\u009D"_s;
        QTest::newRow("missing from the code page") << u"日本 Ω \u0085"_s << "?? ? ?";
        // A character outside the BMP is held as two UTF-16 units yet turns into a single "?".
        QTest::newRow("outside the BMP counts once") << u"a😀b"_s << "a?b";
        // A lone surrogate also becomes one "?".
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + "x"
                                        << "?x";
    }
    void linesAreTakenToWindowsAnsi()
    {
        QFETCH(QString, text);
        QFETCH(QString, ansi);
        QCOMPARE(toWindowsAnsi(text), ansi);
        // A UTF-8 file holding the text loads it so.
        const ReadResult r = readBytes(kitBytes(text.toUtf8(), "\n"));
        QCOMPARE(r.status, ReadResult::Status::Loaded);
        QCOMPARE(r.kit[0].LensName, ansi);
    }

    void everyWindowsAnsiByteComesBack()
    {
        // All 256 byte values are decoded to one character each; converting back must change none
        // of them, so no byte is lost on the way.
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all += char(b);
        const QString text = fromWindows1252(all);
        QCOMPARE(text.size(), 256);
        QCOMPARE(text.at(0x80), QChar(0x20AC));
        QCOMPARE(text.at(0x9F), QChar(0x0178));
        QCOMPARE(text.at(0xFF), QChar(0x00FF));
        QCOMPARE(toWindowsAnsi(text), text);
    }

    void malformedFilesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<ReadResult::Status>("status");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("problem");
        using S = ReadResult::Status;
        // good ends in a line end, so splitting it gives the eight lines and an empty ninth piece;
        // withLine swaps one line and joins them again, which keeps the final line end.
        const QByteArray good = kitBytes("Prime", "\n");
        const QList<QByteArray> lines = good.split('\n');
        auto withLine = [&lines](int index, const QByteArray &line) {
            QList<QByteArray> l = lines;
            l[index] = line;
            return l.join('\n');
        };
        QTest::newRow("empty") << QByteArray() << S::TooFewLines << 0 << "the file is empty; a kit file has 8 lines";
        QTest::newRow("line ends only") << QByteArray("\n") << S::TooFewLines << 0
                                        << "the file ends after line 1; a kit file has 8 lines";
        QTest::newRow("seven lines") << lines.mid(0, 7).join('\n') << S::TooFewLines << 0
                                     << "the file ends after line 7; a kit file has 8 lines";
        QTest::newRow("nine fields in line 3") << withLine(2, lines[2].left(lines[2].lastIndexOf('\t')))
                                               << S::TooFewFields << 3 << "line 3 has too few fields (9 of 10)";
        // A blank line is not skipped: it counts as a line of one empty field.
        QTest::newRow("blank line 5") << withLine(4, "") << S::TooFewFields << 5
                                      << "line 5 has too few fields (1 of 10)";
        QTest::newRow("eighth line cut short at the end") << lines.mid(0, 7).join('\n')
                + "\n8 EMPTY\t1" << S::TooFewFields << 8 << "line 8 has too few fields (2 of 10)";
        // A line of MaxLineBytes + 1 bytes, one byte over the limit.
        QTest::newRow("line 2 too long") << withLine(1, QByteArray(MaxLineBytes + 1, 'x')) << S::LineTooLong << 2
                                         << "line 2 is too long for a kit file";
        // The line is refused on its saved size: its 400000 bytes of 0x80 become 1200000 once each
        // is written as three bytes of UTF-8.
        QTest::newRow("Windows ANSI line too long once written in UTF-8")
            << withLine(0, QByteArray(400000, '\x80') + "\t1\t0\t35\t021\t0\t39\t63000\t5\t2.4") << S::LineTooLong << 1
            << "line 1 is too long for a kit file";
        const QString notText = QStringLiteral("the file is not a text kit file (line %1 holds a NUL byte)");
        QTest::newRow("UTF-16 LE, LF") << utf16(good) << S::NotText << 1 << notText.arg(1);
        QTest::newRow("UTF-16 LE, CR LF") << utf16(kitBytes("Prime", "\r\n")) << S::NotText << 1 << notText.arg(1);
        // A NUL is looked for in every line, the last one included.
        QTest::newRow("a NUL byte in line 8") << withLine(7, lines[7] + '\0') << S::NotText << 8 << notText.arg(8);
    }
    void malformedFilesAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(ReadResult::Status, status);
        QFETCH(int, line);
        QFETCH(QString, problem);
        const ReadResult r = readBytes(bytes);
        QCOMPARE(r.status, status);
        QCOMPARE(r.line, line);
        QCOMPARE(r.problem(), problem);
        // A refused file leaves no lines behind, not even those read before the fault.
        QVERIFY(r.lines.isEmpty());
    }

    // The reader and the save check hold a line to the same limit: the line
    // saving writes for a loaded slot, in UTF-8, whatever the file's encoding.
    void whatLoadsSaves_data()
    {
        QTest::addColumn<QByteArray>("line1");
        QTest::addColumn<bool>("loads");
        const QByteArray rest = "\t1\t0\t35\t021\t0\t39\t63000\t5\t2.4";
        // Each 0x80 is one byte here and three ("€") once saved.
        const qsizetype euros = 300000;
        // Saved, the line holds 3 × 300000 bytes for the 0x80 bytes plus the "a" bytes plus
        // rest.size(), which is exactly MaxLineBytes, while the raw line is 600000 bytes shorter.
        const QByteArray ansi = QByteArray(euros, '\x80') + QByteArray(MaxLineBytes - 3 * euros - rest.size(), 'a');
        QTest::newRow("Windows ANSI, at the limit once saved") << ansi + rest << true;
        // One more "a" makes the saved line MaxLineBytes + 1 bytes, and the reader already refuses
        // it.
        QTest::newRow("Windows ANSI, a byte over once saved") << ansi + "a" + rest << false;
        const QByteArray utf8 = QByteArray(MaxLineBytes - rest.size(), 'a');
        // Plain ASCII keeps its size when saved, so a raw line of exactly MaxLineBytes loads.
        QTest::newRow("UTF-8, at the limit") << utf8 + rest << true;
        // Saving writes the constants "1" and "021" and the motor direction
        // that this line leaves out.
        const QByteArray bare = "\t\t\t35\t\t0\t39\t63000\t5\t2.4";
        // This line is MaxLineBytes long as read, but saving adds "1", the motor direction "0" and
        // "021", five bytes in all, so the reader already refuses it.
        QTest::newRow("UTF-8, at the limit without the constants")
            << QByteArray(MaxLineBytes - bare.size(), 'a') + bare << false;
    }
    void whatLoadsSaves()
    {
        QFETCH(QByteArray, line1);
        QFETCH(bool, loads);
        QByteArray bytes = kitBytes("Prime", "\n");
        // Puts line1 in place of everything before the first line end.
        bytes.replace(0, bytes.indexOf('\n'), line1);
        const ReadResult r = readBytes(bytes);
        if (!loads) {
            QCOMPARE(r.status, ReadResult::Status::LineTooLong);
            QCOMPARE(r.line, 1);
            return;
        }
        QCOMPARE(r.status, ReadResult::Status::Loaded);
        LensKit kit;
        for (int i = 0; i < Kit::SlotCount; ++i)
            kit[i] = savedAs(r.kit[i]);
        QVERIFY(!problemForSaving(kit));
        const ReadResult back = readBytes(content(kit));
        QCOMPARE(back.status, ReadResult::Status::Loaded);
        // The saved file must read back to the same kit, so what loaded here also saves and loads
        // again.
        QVERIFY(back.kit == r.kit);
    }

    void nothingIsReadPastTheEighthLine()
    {
        const QByteArray line = "Prime\t1\t0\t35\t021\t0\t39\t63000\t5\t2.4\r\n";
        EndlessDevice lines(line);
        // read() must stop after the eighth line, although the device never runs dry.
        const ReadResult r = read(lines);
        QVERIFY(r.loaded());
        QCOMPARE(r.lines.size(), 8);
        QCOMPARE(r.kit[7].FStop, QStringLiteral("2.4"));
        // The bound shows that it took little more than eight lines; on failure, the message gives
        // the number of bytes taken.
        QVERIFY2(lines.given < 64 * 1024, QByteArray::number(lines.given));

        // Without any line end the read stops at the longest line allowed.
        EndlessDevice noise(QByteArray("\x01\xFE\t "));
        const ReadResult refused = read(noise);
        QCOMPARE(refused.status, ReadResult::Status::LineTooLong);
        // The read gives up once a line passes the limit, before it has taken twice MaxLineBytes.
        QVERIFY(noise.given < 2 * MaxLineBytes);
    }

    void aDeviceThatFailsIsReported()
    {
        // Two good lines, then the device fails.
        class Failing : public QIODevice
        {
        public:
            // Opens itself read-only so that read() can use it at once.
            Failing() { open(QIODevice::ReadOnly); }
            bool isSequential() const override { return true; }

        protected:
            qint64 readData(char *data, qint64 max) override
            {
                const QByteArray lines = "a\t1\t0\t35\t021\t0\t39\t63000\t5\t2.4\n";
                // Once two lines have been given, every later call fails and sets the error text
                // the reader must pass on.
                if (m_given >= 2 * lines.size()) {
                    setErrorString("Input/output error");
                    return -1;
                }
                // A request is cut short so that no more than the two lines are ever handed out.
                const qint64 n = std::min<qint64>(max, 2 * lines.size() - m_given);
                for (qint64 i = 0; i < n; ++i)
                    data[i] = lines[(m_given + i) % lines.size()];
                m_given += n;
                return n;
            }
            qint64 writeData(const char *, qint64) override { return -1; }

        private:
            qint64 m_given = 0;
        } device;
        const ReadResult r = read(device);
        QCOMPARE(r.status, ReadResult::Status::CannotRead);
        // The problem is the device's own error string.
        QCOMPARE(r.problem(), QStringLiteral("Input/output error"));
        // The two good lines read before the failure are not kept.
        QVERIFY(r.lines.isEmpty());
    }

    void kitName_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("name");
        // The rows expect the file name to be cut at its first ".qvd", in any case, so
        // "x.qvdkit.qvd" gives "x", and a name without ".qvd" is kept whole.
        QTest::newRow("Primes.qvd") << "Primes.qvd"
                                    << "Primes";
        QTest::newRow("Set.QVD") << "Set.QVD"
                                 << "Set";
        QTest::newRow("a.qvd.qvd") << "a.qvd.qvd"
                                   << "a";
        QTest::newRow("x.qvdkit.qvd") << "x.qvdkit.qvd"
                                      << "x";
        QTest::newRow(".qvd") << ".qvd"
                              << "";
        QTest::newRow("no .qvd: the whole name") << "Primes.kit"
                                                 << "Primes.kit";
        // The folder is left out first, so the ".qvd" in the folder's name is not the one cut at.
        QTest::newRow("folder left out") << "/home/ann/kits.qvd/Studio B.Qvd"
                                         << "Studio B";
    }
    void kitName()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, name);
        QCOMPARE(Kit::File::kitName(fileName), name);
    }

    void extensionAddedWhenMissing_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        // ".qvd" is added only when the file name does not already end in it, in any case; another
        // dot, or a ".qvd" in the folder, does not count.
        QTest::newRow("plain name") << "/k/local-kit"
                                    << "/k/local-kit.qvd";
        QTest::newRow("has it") << "/k/Primes.qvd"
                                << "/k/Primes.qvd";
        QTest::newRow("has it in capitals") << "/k/Primes.QVD"
                                            << "/k/Primes.QVD";
        QTest::newRow("a dot in the name") << "/k/Zeiss CP.2"
                                           << "/k/Zeiss CP.2.qvd";
        QTest::newRow("only the folder has it") << "/k.qvd/Primes"
                                                << "/k.qvd/Primes.qvd";
    }
    void extensionAddedWhenMissing()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QCOMPARE(withExtension(chosen), written);
    }

    void smoothingRow_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("row");
        // A field from 1 to 10 names rows 0 to 9, with any fraction truncated; anything else gives
        // -1, whether it is out of range, too large or not a number.
        QTest::newRow("1") << "1" << 0;
        QTest::newRow("5") << "5" << 4;
        QTest::newRow("10") << "10" << 9;
        QTest::newRow("5.9 is cut") << "5.9" << 4;
        QTest::newRow("0.5 truncates toward zero") << "0.5" << 0;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("0") << "0" << -1;
        QTest::newRow("11") << "11" << -1;
        QTest::newRow("-3") << "-3" << -1;
        QTest::newRow("1e30") << "1e30" << -1;
        QTest::newRow("too large for an integer") << "99999999999" << -1;
        QTest::newRow("not a number") << "five" << -1;
    }
    void smoothingRow()
    {
        QFETCH(QString, field);
        QFETCH(int, row);
        QCOMPARE(Kit::File::smoothingRow(field), row);
        // slotFromLine reads the ninth field by the same rule.
        QCOMPARE(slotFromLine(u"n\t1\t0\t35\t021\t0\t39\t63000\t"_s + field + u"\t2.4"_s)->Smoothing, row);
    }

    void valuesThatBreakTheFileAreNamed_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        // A value as long as the whole line limit, so its line is sure to be over it.
        const QString tooLong(MaxLineBytes, QLatin1Char('9'));
        // The message names the field, the slot counted from 1, and what the value holds.
        const QString cannotKeep = QStringLiteral("The %1 of slot %2 holds %3, which a kit file cannot keep.");
        // clang-format off
        QTest::newRow("tab in a lens name")
            << 3 << "lens name" << "Prime\t35" << cannotKeep.arg("lens name").arg(3).arg("a tab");
        QTest::newRow("line feed in an F-stop")
            << 8 << "F-stop" << "2.8\n" << cannotKeep.arg("F-stop").arg(8).arg("a line break");
        QTest::newRow("carriage return in a focal length")
            << 1 << "focal length" << "\r35" << cannotKeep.arg("focal length").arg(1).arg("a line break");
        QTest::newRow("tab in an AD value")
            << 6 << "max AD focus" << "6\t3000" << cannotKeep.arg("max AD focus").arg(6).arg("a tab");
        // As a slot the unit never stored reads back: zero bytes in the name.
        QTest::newRow("NUL in a lens name read back")
            << 1 << "lens name" << u"Zeiss\0CP.2 50mm"_s << cannotKeep.arg("lens name").arg(1).arg("a NUL character");
        // When a value holds more than one character that a kit file cannot keep, the first one
        // found is named, here the NUL ahead of the tab.
        QTest::newRow("the first of two: NUL before a tab")
            << 2 << "min focus" << u"3\09\t"_s << cannotKeep.arg("min focus").arg(2).arg("a NUL character");
        QTest::newRow("line too long")
            << 5 << "min focus" << tooLong << "The min focus of slot 5 is too long for a kit file.";
        // clang-format on
    }
    void valuesThatBreakTheFileAreNamed()
    {
        QFETCH(int, slot);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        // The held default kit saves with no problem, so the one value changed below is the only
        // cause.
        LensKit kit = DefaultKitFixture::kitAsHeld();
        QVERIFY(!problemForSaving(kit));
        LensSlot &s = kit[slot - 1];
        // Maps each field name to the member it names; the rows set only these five fields.
        const std::pair<QString, QString *> fields[] = {{"lens name", &s.LensName}, {"F-stop", &s.FStop},
            {"focal length", &s.FocalLength}, {"max AD focus", &s.MaxADFocus}, {"min focus", &s.MinFocus}};
        for (const auto &[name, target] : fields)
            if (name == field)
                *target = value;
        const auto problem = problemForSaving(kit);
        QVERIFY(problem);
        // The slot is counted from 1, while the kit is indexed from 0.
        QCOMPARE(problem->slot, slot);
        QCOMPARE(problem->field, field);
        QCOMPARE(describe(*problem), message);
    }

    // Saving looks ahead to loading, which checks the line as it would be
    // saved again: with the window's motor direction "0" where the slot held
    // none, one byte longer.
    void aKitThatSavesAlsoLoads()
    {
        LensKit kit = DefaultKitFixture::kitAsHeld();
        LensSlot &s = kit[3];
        s.MotorDirection.clear();
        // Pads min focus until the slot's line, with an empty motor direction, is exactly
        // MaxLineBytes; all the characters are ASCII, so the counts of characters and of bytes
        // agree.
        s.MinFocus += QString(MaxLineBytes - lineOf(s).size(), QLatin1Char('9'));
        QCOMPARE(lineOf(s).toUtf8().size(), MaxLineBytes);
        const auto problem = problemForSaving(kit);
        QVERIFY(problem);
        // With the "0" that loading would add, the line is one byte over the limit, so saving
        // already refuses it.
        QCOMPARE(problem->kind, ValueProblem::Kind::TooLong);
        QCOMPARE(problem->slot, 4);

        // With one character less, the line fits both the save check and the reader.
        s.MinFocus.chop(1);
        QVERIFY(!problemForSaving(kit));
        QVERIFY(readBytes(content(kit)).loaded());
    }

    // Only a regular file, or a link to one, is opened to be read: a named
    // pipe would hold the program in open() until something writes to it.
    void whatIsNotAFileIsNamed_data()
    {
        QTest::addColumn<QString>("make");
        // The make column names the thing to create; with "link to " the thing sits at target, and
        // a symbolic link to it sits at the kit path.
        QTest::addColumn<QString>("named"); // null: a file, or nothing there
        QTest::newRow("file") << "file" << QString();
        QTest::newRow("link to a file") << "link to file" << QString();
        QTest::newRow("nothing there") << "nothing" << QString();
        QTest::newRow("folder") << "folder"
                                << "a folder";
        QTest::newRow("link to a folder") << "link to folder"
                                          << "a folder";
        QTest::newRow("named pipe") << "pipe"
                                    << "a named pipe";
        QTest::newRow("link to a named pipe") << "link to pipe"
                                              << "a named pipe";
        QTest::newRow("socket") << "socket"
                                << "a socket";
        QTest::newRow("device") << "device"
                                << "a device";
    }
    void whatIsNotAFileIsNamed()
    {
        QFETCH(QString, make);
        QFETCH(QString, named);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString target = dir.filePath("target");
        QString path = dir.filePath("kit.qvd");
        // kind is make without "link to ", and made is where the thing itself is created: the kit
        // path, or the target when the kit path is to be a link.
        const QString kind = make.startsWith("link to ") ? make.mid(8) : make;
        const QString made = make == kind ? path : target;
        if (kind == "file") {
            QFile file(made);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(DefaultKitFixture::file(Eol));
        } else if (kind == "folder") {
            QVERIFY(QDir().mkdir(made));
        } else if (kind == "pipe") {
            // A named pipe that only this user may read and write.
            QCOMPARE(::mkfifo(QFile::encodeName(made).constData(), 0600), 0);
        } else if (kind == "socket") {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            QVERIFY(fd >= 0);
            // The socket is closed when the block ends, but the socket file bound below stays in
            // the folder.
            const auto closeIt = qScopeGuard([fd] { ::close(fd); });
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            const QByteArray name = QFile::encodeName(made);
            // The name must leave room in sun_path for the ending zero, which the zero-initialised
            // address supplies.
            QVERIFY(size_t(name.size()) < sizeof address.sun_path);
            std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
            QCOMPARE(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
        } else if (kind == "device") {
            // No file is made for a device: the path is simply /dev/null.
            path = QStringLiteral("/dev/null");
        }
        // The link is made at the kit path only after its target exists.
        if (made == target)
            QVERIFY(QFile::link(target, path));

        // A null result means that the path may be opened; "nothing there" is not named either,
        // and its read is not tried.
        QCOMPARE(notAFile(path), named);
        if (named.isNull())
            return;
        const ReadResult r = read(path); // at once, without waiting for a writer
        // The read refuses the path before opening it, and its problem text uses the same name.
        QCOMPARE(r.status, ReadResult::Status::NotAFile);
        QCOMPARE(r.problem(), QStringLiteral("it is %1, not a file").arg(named));
    }

    // What the name stood for when it was checked may be something else by
    // the time it is opened, as if swapped in between: the opened file is
    // refused in the same words, at once. A named pipe must not hold the
    // open until a writer comes; should it, a writer comes after five
    // seconds, so that the test fails instead of hanging.
    void whatIsOpenedIsCheckedToo_data()
    {
        QTest::addColumn<QString>("make");
        QTest::addColumn<QString>("named");
        QTest::newRow("named pipe") << "pipe"
                                    << "a named pipe";
        QTest::newRow("link to a named pipe") << "link to pipe"
                                              << "a named pipe";
        QTest::newRow("folder") << "folder"
                                << "a folder";
        QTest::newRow("device") << "device"
                                << "a device";
    }
    void whatIsOpenedIsCheckedToo()
    {
        QFETCH(QString, make);
        QFETCH(QString, named);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString path = dir.filePath("kit.qvd");
        const QByteArray pipe = QFile::encodeName(dir.filePath("pipe"));
        // The pipe is made for every row so that the watchdog always has one to open, even when
        // the path is a folder or /dev/null.
        QCOMPARE(::mkfifo(pipe.constData(), 0600), 0);
        if (make == "pipe")
            path = dir.filePath("pipe");
        else if (make == "link to pipe")
            QVERIFY(QFile::link(dir.filePath("pipe"), path));
        else if (make == "folder")
            QVERIFY(QDir().mkdir(path));
        else if (make == "device")
            path = QStringLiteral("/dev/null");

        // The watchdog: once its time is up it opens the pipe for writing,
        // again and again until the read has returned. A non-blocking open
        // lets a reader waiting in open() go on and itself never waits.
        std::mutex mutex;
        std::condition_variable returned;
        bool done = false;
        bool fired = false;
        std::thread watchdog([&] {
            using namespace std::chrono_literals;
            std::unique_lock lock(mutex);
            // With a predicate, wait_for returns true once done is set, so a read that returned in
            // time ends the watchdog without firing.
            if (returned.wait_for(lock, 5s, [&] { return done; }))
                return;
            fired = true;
            while (!done) {
                // A non-blocking open for writing fails while no reader is waiting, so it is tried
                // again every 50 ms until done is set.
                if (const int fd = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); fd >= 0)
                    ::close(fd);
                // Waiting releases the mutex, so the main thread can set done.
                returned.wait_for(lock, 50ms, [&] { return done; });
            }
        });
        // readRegularFile is handed the path directly, so the check on the opened file is what has
        // to refuse it.
        const ReadResult r = readRegularFile(path);
        {
            // done is set under the mutex and only then signalled, so the watchdog cannot miss it
            // between its check and its wait.
            const std::lock_guard lock(mutex);
            done = true;
        }
        returned.notify_one();
        watchdog.join();

        // fired means that the read waited until the watchdog opened the pipe, and that fails the
        // test even though the read then returned.
        QVERIFY2(!fired, "the open waited for a writer");
        QCOMPARE(r.status, ReadResult::Status::NotAFile);
        QCOMPARE(r.problem(), QStringLiteral("it is %1, not a file").arg(named));
    }

    void windowsDeviceNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("device");
        // The rows expect the part before the first dot, with trailing blanks dropped, to match
        // NUL, CON, PRN or AUX, or COM or LPT with one digit, in any case; a superscript digit
        // counts as a digit.
        for (const char *name : {"NUL", "nul.qvd", "Con", "PRN", "aux.tar.gz", "COM1", "com9.qvd", "COM0", "LPT3",
                 "COM1 .qvd", "NUL ", "LPT\u00B2"})
            QTest::newRow(name) << QString::fromUtf8(name) << true;
        // COM10, CONSOLE and a bare LPT do not match, and in "x.NUL" the device name is only the
        // extension.
        for (const char *name : {"Primes.qvd", "COM10", "CONSOLE", "Nullable.qvd", "LPT", "COMA", ".qvd", "x.NUL"})
            QTest::newRow(name) << QString::fromUtf8(name) << false;
    }
    void windowsDeviceNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, device);
        QCOMPARE(isWindowsDeviceName(name), device);
    }

    void writeReplacesTheWholeFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("Primes.qvd");
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // The old file is longer than what is written, so any byte left over would show after the
        // new content.
        old.write(QByteArray(4096, 'x') + "\n" + kitBytes("old", "\n") + kitBytes("older", "\n"));
        old.close();

        // An empty string means that the write succeeded.
        QCOMPARE(write(path, DefaultKitFixture::kitAsHeld()), QString());
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // The file holds only the new bytes, with nothing of the old tail.
        QCOMPARE(written.readAll(), DefaultKitFixture::file(Eol));
        // No other file, hidden files included, is left in the folder after the write.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {"Primes.qvd"});
    }
};

QTEST_GUILESS_MAIN(TestKitFile)
#include "tst_kit_file_format.moc"
