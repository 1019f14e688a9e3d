#pragma once

#include "LensKit.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <optional>

// The unit's wire protocol as plain functions: building every frame we send,
// taking the first frame out of a read, and reading the fields of the frames
// the unit sends. No sockets, no widgets; the windows call these and do the
// writing, reading and showing themselves.
//
// A frame is STX, a text payload whose first character names the message,
// and ETX: no length, no checksum, no escaping. Every character travels as
// one byte (ISO Latin-1). Positions in a payload count from 0 at the
// character after the STX.
namespace UnitProtocol {

inline constexpr char STX = '\x02';
inline constexpr char ETX = '\x03';

// --- Outbound frames ---------------------------------------------------------

// STX, the payload as given, ETX.
QByteArray DeviceFrame(QByteArrayView payload);

// "V": asks for the unit's version. 02 56 03.
QByteArray VersionRequest();
// "S1": asks for one range sample (polled during calibration). 02 53 31 03.
QByteArray DiagRequest();
// "D1": switches the unit's range stream on or off. 02 44 31 03.
QByteArray DiagToggle();
// "L", the lens number as decimal text, "0": asks for one stored lens record.
// For lens "1": 02 4C 31 30 03.
QByteArray LensReadRequest(const QString &lensNumber);

// Payload text to bytes, one byte per character. A character that ISO
// Latin-1 cannot hold becomes '?' (0x3F), and so does a lone surrogate: the
// unit reads its records by fixed positions, so one character must stay one
// byte. (Unlike QString::toLatin1(), a character outside the BMP, two UTF-16
// units, becomes one '?', not two.) STX and ETX become '?' as well: inside a
// payload they would cut the frame short.
QByteArray toUnitLatin1(const QString &text);

// --- Lens records ------------------------------------------------------------

// Width of a lens record payload when every field fits its width.
inline constexpr qsizetype LensRecordLength = 41;

// Pads `text` with `width` minus its length (in characters) copies of `pad`,
// on the left when `left` is true, on the right otherwise. Never cuts: a text
// as long as the width or longer comes back unchanged.
QString PAD(const QString &text, qint64 width, const QString &pad, bool left);

// The 16 characters that carry a lens name: a leading digit and the character
// after it are dropped; slot 1 alone also drops leading white space; longer
// than 16 characters becomes the first 13 and "..."; shorter is blank-padded
// on the right; then upper case. Characters are Unicode code points. Upper
// casing maps each character to one character, so the length stays 16: the
// German sharp s stays as it is, and "ÿ" becomes "Ÿ", which the record then
// carries as '?' since ISO Latin-1 lacks it.
QString lensNameField(const QString &name, int slot);

// The record payload of a lens slot, numbered `slot` (1 to 8): "L", slot,
// "1", name (16), "1", motor direction, focal length (3), "021", min AD (5),
// min focus (3), max AD (5), smoothing row index; the F-stop is not sent.
// Numeric fields are zero-padded on the left to their width; a longer value
// is sent whole, so the payload then grows past 41 characters. No smoothing
// row gives "-1" (42 characters).
QString lensRecordPayload(const Kit::LensSlot &lens, int slot);

// The framed record in ISO Latin-1 (see toUnitLatin1), ready to be queued in
// AppGlobal::LensRecords and written as it is.
QByteArray LensRecord(const Kit::LensSlot &lens, int slot);

// --- Inbound frames ----------------------------------------------------------

// The payload of the first frame in one read, as Latin-1 text. Nothing of the
// read is kept for the next one.
//  - The read holds an STX with an ETX after it: the text strictly between
//    the first STX and the first ETX after it.
//  - Otherwise, the read holds an ETX with no STX before it (the rest of a
//    frame that began in an earlier read): the text before that first ETX.
//  - Otherwise (no ETX at all, or an STX whose frame does not end in this
//    read): no frame, an empty payload. A cut frame is never dispatched: a
//    half range sample or half lens record would put wrong values in a slot.
QString firstFramePayload(QByteArrayView read);

enum class FrameKind {
    None, // empty payload or a kind letter we do not handle
    Diag, // "D": a range sample
    Lens, // "L": an acknowledgement, or a lens record while reading back
    Version, // "V": the version reply
};

// The kind of a payload by its first character, upper case only.
FrameKind kindOf(const QString &payload);

// Version reply: positions 2-3 and 4-5, as received; shorter or empty when
// the payload is short.
struct VersionParts {
    QString first;
    QString second;

    // first "." second, as the window shows it.
    QString text() const { return first + QLatin1Char('.') + second; }
};
VersionParts versionReplyParts(const QString &payload);

// Range sample: feet at 2-3, inches at 4-5, the AD focus reading at 7-11, as
// received; shorter or empty when the payload is short.
struct DiagReading {
    QString feet;
    QString inches;
    QString adFocus;
};
DiagReading diagSampleFields(const QString &payload);

// The range monitor's reading of one whole read, as received (it does not
// look for a frame): nothing when the read holds no "D" anywhere, whatever
// its kind letters. Otherwise, with i the position of the read's first STX
// (-1 when it holds none), the feet are the read's characters at i+3 and i+4
// and the inches those at i+5 and i+6, each cut shorter or empty where the
// read ends first. Nothing is checked: not the kind letter, not that the
// frame is whole, not an ETX, which is cut like any other byte. The AD
// focus reading is not read (empty).
std::optional<DiagReading> monitorReading(QByteArrayView read);

// The fields a read-back record gives its slot, in the order they are
// written. The record carries no F-stop, and its motor direction is not read.
inline constexpr Kit::SlotField ReadBackFields[] = {Kit::SlotField::LensName, Kit::SlotField::FocalLength,
    Kit::SlotField::MinFocus, Kit::SlotField::MinADFocus, Kit::SlotField::MaxADFocus, Kit::SlotField::Smoothing};

// A lens record read back from the unit, cut at its fixed positions whatever
// its length: fields past the end of a short record are shorter or empty.
struct ReadBackLens {
    QString lensNumber; // position 1, one character (empty when absent)
    int slot = 0; // 1 to 8 when the lens number is "1".."8", else 0: no slot
    // The ReadBackFields as received, the others empty: the name at 3-18 (all
    // 16 characters), the focal length at 21-23, the min focus at 32-34, the
    // min AD at 27-31, the max AD at 35-39, and the smoothing row the digit
    // at 40 (0 when it is not a digit or absent).
    Kit::LensSlot values;
};
ReadBackLens decodeLensRecord(const QString &payload);

// The lens number to ask for after a record with this lens-number character:
// its digit plus one as decimal text ("9" gives "10"); "1" when it is not a
// single digit.
QString nextLensNumber(const QString &lensNumber);

// Whether a read-back goes on with this lens number: it sorts at or before
// "8" when compared as text, character by character ("10" does, "9" and "80"
// do not).
bool isLensToRead(const QString &lensNumber);

} // namespace UnitProtocol
