/*
 * Builds the frames sent to the unit and takes apart the frames it sends, as pure functions over
 * text and bytes. Outbound text goes through toUnitLatin1 before framing, so each character
 * becomes one byte, and PAD and lensNameField bring record fields to their fixed widths. Inbound,
 * firstFramePayload takes one payload from a read, kindOf picks its kind, and the decoders slice
 * fixed positions with mid(), which gives shorter or empty text on a short payload rather than
 * failing.
 */
#include "UnitProtocol.h"

#include "LensKit.h"

#include <QChar>
#include <QList>

namespace UnitProtocol {

namespace {

// A text as its characters (Unicode code points).
using CodePoints = QList<uint>;

bool isAsciiDigit(uint c)
{
    return c >= U'0' && c <= U'9';
}

// Not QString::fromUcs4(): that takes a leading U+FEFF for a byte order mark
// and drops it, which would shorten a name field.
QString fromCodePoints(const CodePoints &chars)
{
    QString text;
    text.reserve(chars.size());
    for (const uint c : chars) {
        // A code point above U+FFFF is written as its surrogate pair, so the text can have more
        // UTF-16 units than the list has code points.
        if (QChar::requiresSurrogates(c))
            text.append(QChar(QChar::highSurrogate(c))).append(QChar(QChar::lowSurrogate(c)));
        else
            text.append(QChar(c));
    }
    return text;
}

// The value of a single decimal digit, or -1 when the text is not exactly one.
int singleDigit(const QString &text)
{
    if (text.size() != 1 || !isAsciiDigit(text.at(0).unicode()))
        return -1;
    return text.at(0).unicode() - u'0';
}

} // namespace

QByteArray DeviceFrame(QByteArrayView payload)
{
    QByteArray frame;
    frame.reserve(payload.size() + 2);
    // Payload bytes go in as they are; for records, toUnitLatin1 is what keeps STX and ETX out.
    frame.append(STX).append(payload).append(ETX);
    return frame;
}

QByteArray VersionRequest()
{
    return DeviceFrame("V");
}

QByteArray DiagRequest()
{
    return DeviceFrame("S1");
}

QByteArray DiagToggle()
{
    return DeviceFrame("D1");
}

QByteArray LensReadRequest(const QString &lensNumber)
{
    // Lens "3" gives the payload text "L30".
    return DeviceFrame(toUnitLatin1(QLatin1Char('L') + lensNumber + QLatin1Char('0')));
}

QByteArray toUnitLatin1(const QString &text)
{
    // toUcs4() turns a lone surrogate into U+FFFD, which lands on '?' below.
    const CodePoints chars = text.toUcs4();
    QByteArray bytes;
    bytes.reserve(chars.size());
    for (const uint c : chars)
        bytes.append(c <= 0xFF && c != STX && c != ETX ? static_cast<char>(c) : '?');
    return bytes;
}

QString PAD(const QString &text, qint64 width, const QString &pad, bool left)
{
    // The width is counted in code points, but the pad is repeated whole: width 5, text "ab" and
    // pad "xy" give n = 3 and six pad characters.
    const qint64 n = width - text.toUcs4().size();
    if (n <= 0)
        return text;
    const QString run = pad.repeated(n);
    return left ? run + text : text + run;
}

QString lensNameField(const QString &name, int slot)
{
    CodePoints chars = name.toUcs4();
    // A name "3-Wide" loses "3-" and keeps "Wide"; a name that is a single digit becomes empty.
    if (!chars.isEmpty() && isAsciiDigit(chars.first()))
        chars.remove(0, qMin<qsizetype>(2, chars.size()));
    if (slot == 1) {
        qsizetype blanks = 0;
        while (blanks < chars.size() && QChar::isSpace(chars.at(blanks)))
            ++blanks;
        chars.remove(0, blanks);
    }

    QString field;
    // Seventeen or more characters keep 13 and add "...", which makes exactly 16.
    if (chars.size() > 16) {
        chars.resize(13);
        field = fromCodePoints(chars) + QStringLiteral("...");
    } else {
        field = PAD(fromCodePoints(chars), 16, QStringLiteral(" "), false);
    }

    // Character by character (simple case mapping): the field keeps its 16
    // characters, so "ß" stays one character rather than becoming "SS". A
    // letter whose upper case Latin-1 lacks ("ÿ", "µ") is upper-cased all the
    // same and goes out as '?' (toUnitLatin1).
    CodePoints upper = field.toUcs4();
    for (uint &c : upper)
        c = QChar::toUpper(c);
    return fromCodePoints(upper);
}

QString lensRecordPayload(const Kit::LensSlot &lens, int slot)
{
    const QString zero = QStringLiteral("0");
    QString payload;
    payload.reserve(LensRecordLength + 1);
    payload += QLatin1Char('L');
    // Slots 1 to 8 give one character, which keeps every later field at its fixed position.
    payload += QString::number(slot);
    payload += QLatin1Char('1');
    payload += lensNameField(lens.LensName, slot);
    payload += QLatin1Char('1');
    payload += lens.MotorDirection;
    // Focal length "50" becomes "050"; "1200" stays four characters and shifts every later field
    // by one.
    payload += PAD(lens.FocalLength, 3, zero, true);
    payload += QStringLiteral("021");
    payload += PAD(lens.MinADFocus, 5, zero, true);
    payload += PAD(lens.MinFocus, 3, zero, true);
    payload += PAD(lens.MaxADFocus, 5, zero, true);
    payload += Kit::Smoothing::recordText(lens.Smoothing);
    return payload;
}

QByteArray LensRecord(const Kit::LensSlot &lens, int slot)
{
    return DeviceFrame(toUnitLatin1(lensRecordPayload(lens, slot)));
}

QString firstFramePayload(QByteArrayView read)
{
    const qsizetype stx = read.indexOf(STX);
    if (stx >= 0) {
        const qsizetype etx = read.indexOf(ETX, stx + 1);
        // Searching for the ETX from just after the STX means a stray ETX earlier in the read does
        // not end this frame.
        if (etx >= 0)
            return QString::fromLatin1(read.sliced(stx + 1, etx - stx - 1));
    }
    const qsizetype etx = read.indexOf(ETX);
    // This branch is also reached when an STX has no ETX after it; an ETX ahead of that STX still
    // yields the tail of the earlier frame.
    if (etx >= 0 && (stx < 0 || etx < stx))
        return QString::fromLatin1(read.first(etx));
    return {};
}

FrameKind kindOf(const QString &payload)
{
    if (payload.isEmpty())
        return FrameKind::None;
    switch (payload.at(0).unicode()) {
    case u'D':
        return FrameKind::Diag;
    case u'L':
        return FrameKind::Lens;
    case u'V':
        return FrameKind::Version;
    default:
        return FrameKind::None;
    }
}

VersionParts versionReplyParts(const QString &payload)
{
    // Payload "V10304" gives "03" and "04"; position 1 is skipped.
    return {payload.mid(2, 2), payload.mid(4, 2)};
}

DiagReading diagSampleFields(const QString &payload)
{
    return {payload.mid(2, 2), payload.mid(4, 2), payload.mid(7, 5)};
}

std::optional<DiagReading> monitorReading(QByteArrayView read)
{
    if (!read.contains('D'))
        return std::nullopt;
    const qsizetype stx = read.indexOf(STX); // -1 when there is none
    // Up to two characters from `from` on.
    const auto cut = [read](qsizetype from) {
        if (from >= read.size())
            return QString();
        return QString::fromLatin1(read.sliced(from, qMin<qsizetype>(2, read.size() - from)));
    };
    DiagReading reading;
    // Positions here count from the read's start: with the STX at 0, the feet are read bytes 3 and
    // 4, which are payload positions 2 and 3.
    reading.feet = cut(stx + 3);
    reading.inches = cut(stx + 5);
    return reading;
}

ReadBackLens decodeLensRecord(const QString &payload)
{
    ReadBackLens lens;
    lens.lensNumber = payload.mid(1, 1);
    const int number = singleDigit(lens.lensNumber);
    // Lens number "9", "x" or an empty one gives slot 0.
    lens.slot = number >= 1 && number <= Kit::SlotCount ? number : 0;
    lens.values.LensName = payload.mid(3, 16);
    lens.values.FocalLength = payload.mid(21, 3);
    lens.values.MinFocus = payload.mid(32, 3);
    lens.values.MinADFocus = payload.mid(27, 5);
    lens.values.MaxADFocus = payload.mid(35, 5);
    lens.values.Smoothing = Kit::Smoothing::rowFromRecordText(payload.mid(40, 1));
    return lens;
}

QString nextLensNumber(const QString &lensNumber)
{
    // Only the first character is read: "3" gives "4".
    return QString::number(Kit::truncateToInt(Kit::numberFromText(lensNumber.left(1))) + 1);
}

bool isLensToRead(const QString &lensNumber)
{
    return QString::compare(lensNumber, QString::number(Kit::SlotCount)) <= 0;
}

} // namespace UnitProtocol
