/*
 * Tests the pure functions of UnitProtocol without a GUI. They cover byte-exact requests, lens
 * records with fixed field widths, the 16-character name field, extracting the first frame from a
 * raw read, splitting version and sample replies, the monitor reading, decoding records, and the
 * lens-number sequence that ends a read-back. Most cases are data-driven through _data rows.
 * DefaultKitFixture supplies the default kit as the window holds it, as wire records and as it is
 * read back.
 */
#include "DefaultKitFixture.h"
#include "UnitProtocol.h"

#include <QRandomGenerator>
#include <QTest>

using namespace UnitProtocol;

// These declarations let addColumn and QFETCH carry these types.
Q_DECLARE_METATYPE(Kit::LensSlot)
Q_DECLARE_METATYPE(UnitProtocol::FrameKind)

namespace {

QByteArray framed(const QByteArray &payload)
{
    // Wraps a payload as STX (0x02), payload, ETX (0x03), the framing used by every request and
    // record.
    return '\x02' + payload + '\x03';
}

// A slot of the default kit as the window holds it, with this focal length.
Kit::LensSlot defaultSlot(int slot, const QString &focalLength)
{
    // Slots count from 1, so slot 1 is kitAsHeld()[0].
    Kit::LensSlot lens = DefaultKitFixture::kitAsHeld()[slot - 1];
    lens.FocalLength = focalLength;
    return lens;
}

// Noise that holds neither STX nor ETX.
QByteArray noise(qsizetype size)
{
    // A fixed seed gives the same noise on every run, so a failure repeats.
    QRandomGenerator random(20240611);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &b : bytes) {
        // Each byte is redrawn until it is neither STX nor ETX, so the noise can neither open nor
        // close a frame.
        do
            b = static_cast<char>(random.bounded(256));
        while (b == '\x02' || b == '\x03');
    }
    return bytes;
}

} // namespace

class TestUnitProtocol : public QObject
{
    Q_OBJECT

private slots:
    void requestsAreByteExact()
    {
        QCOMPARE(VersionRequest(), QByteArray("\x02V\x03"));
        QCOMPARE(DiagRequest(), QByteArray("\x02S1\x03"));
        QCOMPARE(DiagToggle(),
            QByteArray("\x02"
                       "D1\x03"));
        // The read request appends '0' to the lens number, so "1" gives "L10" and "10" gives
        // "L100".
        QCOMPARE(LensReadRequest(QStringLiteral("1")), QByteArray("\x02L10\x03"));
        QCOMPARE(LensReadRequest(QStringLiteral("10")), QByteArray("\x02L100\x03"));
    }

    void defaultKitRecords_data()
    {
        QTest::addColumn<int>("slot");
        for (int slot = 1; slot <= Kit::SlotCount; ++slot)
            QTest::newRow(QByteArray::number(slot)) << slot;
    }

    void defaultKitRecords()
    {
        QFETCH(int, slot);
        const QByteArray record = LensRecord(DefaultKitFixture::kitAsHeld()[slot - 1], slot);
        QCOMPARE(record, framed(DefaultKitFixture::records()[slot - 1]));
        // The two extra bytes are STX and ETX around the LensRecordLength payload.
        QCOMPARE(record.size(), LensRecordLength + 2);
    }

    void lensNameField_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("expected");
        const QString sixteen = QStringLiteral("abcdefghijklmnop");
        // clang-format off
        QTest::newRow("default name")          << "1 EMPTY"  << 1 << "EMPTY           ";
        QTest::newRow("digit name, slot 1")    << "12 WIDE"  << 1 << "WIDE            ";
        QTest::newRow("digit name, slot 3")    << "12 WIDE"  << 3 << " WIDE           ";
        QTest::newRow("leading blanks, slot 1") << "  tele"  << 1 << "TELE            ";
        QTest::newRow("leading blanks, slot 3") << "  tele"  << 3 << "  TELE          ";
        QTest::newRow("leading tab, slot 1")   << "\tZoom"   << 1 << "ZOOM            ";
        QTest::newRow("16 characters")         << sixteen    << 2 << "ABCDEFGHIJKLMNOP";
        // Beyond 16 characters the name keeps 13 and appends "...".
        QTest::newRow("17 characters")         << sixteen + "q" << 2 << "ABCDEFGHIJKLM...";
        QTest::newRow("empty")                 << ""         << 1 << "                ";
        QTest::newRow("one digit")             << "7"        << 4 << "                ";
        QTest::newRow("digit and letter")      << "7x"       << 4 << "                ";
        QTest::newRow("digit later")           << "Lens 50"  << 4 << "LENS 50         ";
        QTest::newRow("Latin-1 letters")       << "café àñ"  << 2 << "CAFÉ ÀÑ         ";
        // Upper case outside Latin-1: Ÿ (U+0178) and Greek capital mu (U+039C).
        QTest::newRow("upper case not Latin-1") << "ÿ µ"     << 2 << QString(QChar(0x178)) + " " + QChar(0x39C) + "             ";
        // Upper-casing keeps "ß" as one character instead of "SS", so the width holds.
        QTest::newRow("sharp s keeps length")  << "Straße"   << 2 << "STRAßE          ";
        // One code point outside the BMP counts as one character.
        QTest::newRow("leading U+FEFF kept")   << QString(QChar(0xFEFF)) + "Zoom" << 2 << QString(QChar(0xFEFF)) + "ZOOM           ";
        // Fifteen letters plus one emoji (a surrogate pair) count as 16 characters and are kept
        // whole.
        QTest::newRow("emoji, 16 characters")  << QString("abcdefghijklmno") + QChar(0xD83D) + QChar(0xDE00)
                                               << 2 << QString("ABCDEFGHIJKLMNO") + QChar(0xD83D) + QChar(0xDE00);
        // clang-format on
    }

    void lensNameField()
    {
        QFETCH(QString, name);
        QFETCH(int, slot);
        QFETCH(QString, expected);
        QCOMPARE(UnitProtocol::lensNameField(name, slot), expected);
    }

    void recordFieldWidths_data()
    {
        QTest::addColumn<QString>("focalLength");
        QTest::addColumn<QString>("minAD");
        QTest::addColumn<int>("smoothingRow");
        QTest::addColumn<QByteArray>("expected");
        // clang-format off
        QTest::newRow("empty focal length") << ""     << "0"  << 4  << framed("L31EMPTY           1000002100000039630004");
        QTest::newRow("focal length 5")     << "5"    << "0"  << 4  << framed("L31EMPTY           1000502100000039630004");
        QTest::newRow("focal length 1000")  << "1000" << "0"  << 4  << framed("L31EMPTY           10100002100000039630004");
        QTest::newRow("empty min AD")       << "35"   << ""   << 4  << framed("L31EMPTY           1003502100000039630004");
        QTest::newRow("six-digit min AD")   << "35"   << "123456" << 4 << framed("L31EMPTY           10035021123456039630004");
        QTest::newRow("no smoothing row")   << "35"   << "0"  << -1 << framed("L31EMPTY           100350210000003963000-1");
        QTest::newRow("smoothing row 9")    << "35"   << "0"  << 9  << framed("L31EMPTY           1003502100000039630009");
        // clang-format on
    }

    void recordFieldWidths()
    {
        QFETCH(QString, focalLength);
        QFETCH(QString, minAD);
        QFETCH(int, smoothingRow);
        QFETCH(QByteArray, expected);
        Kit::LensSlot lens = defaultSlot(3, focalLength);
        lens.MinADFocus = minAD;
        lens.Smoothing = smoothingRow;
        QCOMPARE(LensRecord(lens, 3), expected);
    }

    void recordKeepsOneBytePerCharacter()
    {
        // toLatin1() would give two '?' for the emoji and shift every later
        // field by one; the record keeps the unit's fixed positions.
        Kit::LensSlot lens = defaultSlot(2, QStringLiteral("24"));
        lens.LensName = QStringLiteral("Zoom ") + QChar(0xD83D) + QChar(0xDE00) + QStringLiteral(" €é");
        const QByteArray record = LensRecord(lens, 2);
        // The emoji becomes one '?', '€' is outside Latin-1 and becomes '?', and 'é' is
        // upper-cased to 'É', byte 0xC9.
        QCOMPARE(record, framed("L21ZOOM ? ?\xc9       1002402100000039630004"));

        // A lone surrogate also becomes a single '?'.
        QCOMPARE(toUnitLatin1(QString(QChar(0xD800)) + QStringLiteral("a")), QByteArray("?a"));

        // Upper-cased first, then converted: "ÿ" and "µ" have no upper case in
        // Latin-1 and go out as '?'; "ß" stays one character.
        lens.LensName = QStringLiteral("ÿµßé");
        QCOMPARE(LensRecord(lens, 2), framed("L21??\xdf\xc9            1002402100000039630004"));

        // A name holding the frame bytes must not end the record early.
        lens.LensName = QStringLiteral("A\x03"
                                       "B\x02"
                                       "C");
        // STX and ETX inside the name go out as '?'.
        QCOMPARE(LensRecord(lens, 2), framed("L21A?B?C           1002402100000039630004"));
    }

    void firstFramePayload_data()
    {
        QTest::addColumn<QByteArray>("read");
        QTest::addColumn<QString>("payload");
        QTest::addColumn<FrameKind>("kind");
        // clang-format off
        QTest::newRow("one frame")          << framed("V00107")                 << "V00107" << FrameKind::Version;
        QTest::newRow("two frames")         << framed("V00107") + framed("D01206 31500") << "V00107" << FrameKind::Version;
        QTest::newRow("noise before")       << "xy" + framed("L1")              << "L1"     << FrameKind::Lens;
        QTest::newRow("split, first half")  << QByteArray("\x02V001")           << ""       << FrameKind::None;
        QTest::newRow("split, second half") << QByteArray("07\x03")             << "07"     << FrameKind::None;
        QTest::newRow("split after STX, rest") << QByteArray("L1\x03")          << "L1"     << FrameKind::Lens;
        QTest::newRow("no STX, tail dropped") << QByteArray("D01206 31500\x03zz") << "D01206 31500" << FrameKind::Diag;
        QTest::newRow("no ETX")             << QByteArray("\x02" "D01206 31500") << ""      << FrameKind::None;
        QTest::newRow("ETX before a whole frame") << "07\x03" + framed("V00108") << "V00108" << FrameKind::Version;
        // The STX here has no ETX after it, so the fallback takes "L", the text before the first
        // ETX.
        QTest::newRow("ETX before a cut frame")   << QByteArray("L\x03\x02V0")   << "L"     << FrameKind::Lens;
        QTest::newRow("empty payload")      << framed("")                       << ""       << FrameKind::None;
        QTest::newRow("empty read")         << QByteArray()                     << ""       << FrameKind::None;
        QTest::newRow("unknown kind")       << framed("X12")                    << "X12"    << FrameKind::None;
        QTest::newRow("lower-case kind")    << framed("v00107")                 << "v00107" << FrameKind::None;
        // Bytes are read as Latin-1, so 0xE9 becomes "é".
        QTest::newRow("Latin-1 byte")       << framed("L1\xe9")                 << "L1é"    << FrameKind::Lens;
        QTest::newRow("64 KB of noise")     << noise(64 * 1024)                 << ""       << FrameKind::None;
        QTest::newRow("frame in 64 KB of noise") << noise(32 * 1024) + framed("D01206 31500") + noise(32 * 1024)
                                                 << "D01206 31500" << FrameKind::Diag;
        // clang-format on
    }

    void firstFramePayload()
    {
        QFETCH(QByteArray, read);
        QFETCH(QString, payload);
        QFETCH(FrameKind, kind);
        const QString got = UnitProtocol::firstFramePayload(read);
        QCOMPARE(got, payload);
        QCOMPARE(kindOf(got), kind);
    }

    void replyFields_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QStringList>("parts");
        // clang-format off
        QTest::newRow("version")          << "V00107"       << QStringList{"01", "07"};
        QTest::newRow("version, longer")  << "V00107xyz"    << QStringList{"01", "07"};
        QTest::newRow("version, 4 chars") << "V001"         << QStringList{"01", ""};
        QTest::newRow("version, 3 chars") << "V00"          << QStringList{"0", ""};
        QTest::newRow("version, bare")    << "V"            << QStringList{"", ""};
        // In "D01206 31500", feet is characters 2–3 ("12"), inches 4–5 ("06") and AD five
        // characters from index 7 ("31500").
        QTest::newRow("sample")           << "D01206 31500" << QStringList{"12", "06", "31500"};
        QTest::newRow("sample, longer")   << "D01206 3150099" << QStringList{"12", "06", "31500"};
        QTest::newRow("sample, short AD") << "D01206 315"   << QStringList{"12", "06", "315"};
        QTest::newRow("sample, no AD")    << "D0120"        << QStringList{"12", "0", ""};
        QTest::newRow("sample, bare")     << "D"            << QStringList{"", "", ""};
        // clang-format on
    }

    void replyFields()
    {
        QFETCH(QString, payload);
        QFETCH(QStringList, parts);
        // The row's kind picks the parser: version rows go to versionReplyParts, and the others to
        // diagSampleFields.
        if (kindOf(payload) == FrameKind::Version) {
            const VersionParts version = versionReplyParts(payload);
            QCOMPARE((QStringList {version.first, version.second}), parts);
            QCOMPARE(version.text(), parts.join('.'));
        } else {
            const DiagReading sample = diagSampleFields(payload);
            QCOMPARE((QStringList {sample.feet, sample.inches, sample.adFocus}), parts);
        }
    }

    void monitorReading_data()
    {
        QTest::addColumn<QByteArray>("read");
        QTest::addColumn<bool>("sample");
        QTest::addColumn<QStringList>("distance");
        // Cuts at the first STX + 3 and + 5 (positions 2 and 4 without an
        // STX), two characters each, whatever stands there.
        // clang-format off
        QTest::newRow("sample")            << framed("D01207")              << true  << QStringList{"12", "07"};
        QTest::newRow("sample with AD")    << framed("D01206 31500")        << true  << QStringList{"12", "06"};
        QTest::newRow("other bytes first") << "xD\x03" + framed("D01207")    << true  << QStringList{"12", "07"};
        QTest::newRow("two samples")       << framed("D01206 1") + framed("D01307 1") << true << QStringList{"12", "06"};
        // Any 'D' in the read counts as a sample, but the cuts still follow the STX: positions 3
        // and 5 of "\x02L1D3456" give "D3" and "45".
        QTest::newRow("D in another kind") << framed("L1D3456")             << true  << QStringList{"D3", "45"};
        QTest::newRow("no D")              << framed("V00107")              << false << QStringList{};
        QTest::newRow("lower-case d")      << framed("d01206")              << false << QStringList{};
        QTest::newRow("empty read")        << QByteArray()                  << false << QStringList{};
        QTest::newRow("no STX")            << QByteArray("D01207")          << true  << QStringList{"12", "07"};
        QTest::newRow("no STX, ETX kept")  << QByteArray("D012\x03")        << true  << QStringList{"12", "\x03"};
        QTest::newRow("bare D")            << QByteArray("D")               << true  << QStringList{"", ""};
        QTest::newRow("ETX alone in feet") << QByteArray("\x02" "D0\x03")   << true  << QStringList{"\x03", ""};
        QTest::newRow("cut after STX")     << QByteArray("\x02" "D012")     << true  << QStringList{"12", ""};
        QTest::newRow("cut across frames") << framed("D0") + framed("V00107") << true << QStringList{"\x03\x02", "V0"};
        // With the STX at index 6, the cuts fall at 9 and 11, past the end, so both parts are
        // empty.
        QTest::newRow("STX at the end")    << QByteArray("D01207\x02")      << true  << QStringList{"", ""};
        // clang-format on
    }

    void monitorReading()
    {
        QFETCH(QByteArray, read);
        QFETCH(bool, sample);
        QFETCH(QStringList, distance);
        const std::optional<DiagReading> reading = UnitProtocol::monitorReading(read);
        QCOMPARE(reading.has_value(), sample);
        if (reading)
            QCOMPARE((QStringList {reading->feet, reading->inches}), distance);
    }

    void recordRoundTrip_data()
    {
        QTest::addColumn<Kit::LensSlot>("lens");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("name");
        QTest::newRow("default slot 8") << DefaultKitFixture::kitAsHeld()[7] << 8 << "EMPTY           ";
        // A 19-character name comes back cut to 13 characters plus "...".
        QTest::newRow("cut name") << Kit::LensSlot {QStringLiteral("Cine Prime Ultra 35"), QStringLiteral("35"),
            QStringLiteral("1.4"), QStringLiteral("18"), 9, QStringLiteral("0"), QStringLiteral("1234"),
            QStringLiteral("61000")}
                                  << 5 << "CINE PRIME UL...";
        QTest::newRow("full widths") << Kit::LensSlot {QStringLiteral("tele"), QStringLiteral("300"),
            QStringLiteral("T4"), QStringLiteral("120"), 0, QStringLiteral("1"), QStringLiteral("32000"),
            QStringLiteral("64000")} << 2
                                     << "TELE            ";
    }

    void recordRoundTrip()
    {
        QFETCH(Kit::LensSlot, lens);
        QFETCH(int, slot);
        QFETCH(QString, name);
        const QByteArray record = LensRecord(lens, slot);
        // The record is unframed with firstFramePayload before decoding, as a read from the unit
        // would be.
        const ReadBackLens back = decodeLensRecord(UnitProtocol::firstFramePayload(record));
        QCOMPARE(kindOf(UnitProtocol::firstFramePayload(record)), FrameKind::Lens);
        QCOMPARE(back.lensNumber, QString::number(slot));
        QCOMPARE(back.slot, slot);
        QCOMPARE(back.values.LensName, name);
        // The expected values pad the held text with '0' to the field widths, three for focal
        // length and min focus and five for the AD values.
        QCOMPARE(back.values.FocalLength, PAD(lens.FocalLength, 3, QStringLiteral("0"), true));
        QCOMPARE(back.values.MinFocus, PAD(lens.MinFocus, 3, QStringLiteral("0"), true));
        QCOMPARE(back.values.MinADFocus, PAD(lens.MinADFocus, 5, QStringLiteral("0"), true));
        QCOMPARE(back.values.MaxADFocus, PAD(lens.MaxADFocus, 5, QStringLiteral("0"), true));
        QCOMPARE(back.values.Smoothing, lens.Smoothing);
        // Not carried, or not read back.
        QCOMPARE(back.values.FStop, QString());
        QCOMPARE(back.values.MotorDirection, QString());
    }

    void decodingShortAndOddRecords_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QStringList>("texts"); // name, focal, min focus, min AD, max AD
        QTest::addColumn<int>("smoothingRow");
        // This row's fields decode as name, then focal "085", min focus "039", min AD "00000", max
        // AD "63000", and smoothing 4 as the last character.
        const QString full = QStringLiteral("L41EMPTY           1008502100000039630004");
        // clang-format off
        QTest::newRow("empty")        << ""            << 0 << QStringList{"", "", "", "", ""} << 0;
        QTest::newRow("bare L")       << "L"           << 0 << QStringList{"", "", "", "", ""} << 0;
        QTest::newRow("number only")  << "L5"          << 5 << QStringList{"", "", "", "", ""} << 0;
        QTest::newRow("cut in name")  << "L31WI"       << 3 << QStringList{"WI", "", "", "", ""} << 0;
        // Cut at 30 characters, the min AD field has only three characters left, "000", and min
        // focus and max AD, which lie further on, come back empty.
        QTest::newRow("cut in min AD") << full.left(30) << 4 << QStringList{"EMPTY           ", "085", "", "000", ""} << 0;
        QTest::newRow("no smoothing") << full.left(40) << 4 << QStringList{"EMPTY           ", "085", "039", "00000", "63000"} << 0;
        QTest::newRow("smoothing 9")  << full.left(40) + "9" << 4 << QStringList{"EMPTY           ", "085", "039", "00000", "63000"} << 9;
        // A smoothing character that is not a digit decodes as 0, and "-1" does too.
        QTest::newRow("smoothing x")  << full.left(40) + "x" << 4 << QStringList{"EMPTY           ", "085", "039", "00000", "63000"} << 0;
        QTest::newRow("minus one")    << full.left(40) + "-1" << 4 << QStringList{"EMPTY           ", "085", "039", "00000", "63000"} << 0;
        // Only lens numbers 1 to 8 name a slot; otherwise the slot is 0, yet the fields are still
        // decoded.
        QTest::newRow("lens 9")       << "L9" + full.mid(2) << 0 << QStringList{"EMPTY           ", "085", "039", "00000", "63000"} << 4;
        QTest::newRow("lens 0")       << "L0" + full.mid(2) << 0 << QStringList{"EMPTY           ", "085", "039", "00000", "63000"} << 4;
        QTest::newRow("lens blank")   << "L " + full.mid(2) << 0 << QStringList{"EMPTY           ", "085", "039", "00000", "63000"} << 4;
        // clang-format on
    }

    void decodingShortAndOddRecords()
    {
        QFETCH(QString, payload);
        QFETCH(int, slot);
        QFETCH(QStringList, texts);
        QFETCH(int, smoothingRow);
        const ReadBackLens lens = decodeLensRecord(payload);
        QCOMPARE(lens.slot, slot);
        const Kit::LensSlot &v = lens.values;
        QCOMPARE((QStringList {v.LensName, v.FocalLength, v.MinFocus, v.MinADFocus, v.MaxADFocus}), texts);
        QCOMPARE(v.Smoothing, smoothingRow);
    }

    void nextLensNumber_data()
    {
        QTest::addColumn<QString>("lensNumber");
        QTest::addColumn<QString>("next");
        QTest::addColumn<bool>("asked");
        // clang-format off
        QTest::newRow("1") << "1" << "2"  << true;
        QTest::newRow("7") << "7" << "8"  << true;
        QTest::newRow("8") << "8" << "9"  << false;
        // A lens number that is not a number, or is blank or absent, restarts at "1".
        QTest::newRow("9") << "9" << "10" << true; // "10" sorts before "8"
        QTest::newRow("0") << "0" << "1"  << true;
        QTest::newRow("blank")  << " " << "1" << true;
        QTest::newRow("letter") << "A" << "1" << true;
        QTest::newRow("absent") << ""  << "1" << true;
        // clang-format on
    }

    void nextLensNumber()
    {
        QFETCH(QString, lensNumber);
        QFETCH(QString, next);
        QFETCH(bool, asked);
        QCOMPARE(UnitProtocol::nextLensNumber(lensNumber), next);
        QCOMPARE(isLensToRead(next), asked);
    }

    void textOrderEndsTheReadBack()
    {
        QVERIFY(isLensToRead(QStringLiteral("8")));
        // The comparison is on text, so "80" and "9" sort after "8" and end the read-back, while
        // "10" sorts before it.
        QVERIFY(!isLensToRead(QStringLiteral("80")));
        QVERIFY(!isLensToRead(QStringLiteral("9")));
        QVERIFY(isLensToRead(QStringLiteral("10")));

        // A unit that returns the default kit: lenses 1 to 8 are asked for,
        // one request per record, and the ninth is not.
        QList<QByteArray> requests;
        // Trace: "1" asks "L10", slot 1's record gives lens number "1", and the next number is
        // "2". After "8" the next is "9", which is not read, so the loop makes eight requests.
        for (QString n = QStringLiteral("1"); isLensToRead(n);) {
            requests.append(LensReadRequest(n));
            const int slot = n.toInt();
            const QString record
                = UnitProtocol::firstFramePayload(LensRecord(DefaultKitFixture::kitAsHeld()[slot - 1], slot));
            n = UnitProtocol::nextLensNumber(decodeLensRecord(record).lensNumber);
        }
        QCOMPARE(requests.size(), 8);
        QCOMPARE(requests.first(), QByteArray("\x02L10\x03"));
        QCOMPARE(requests.last(), QByteArray("\x02L80\x03"));
    }
};

QTEST_GUILESS_MAIN(TestUnitProtocol)
#include "tst_unit_protocol.moc"
