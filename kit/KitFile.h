#pragma once

#include "LensKit.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

class QIODevice;

// Kit files: one line per slot, slot 1 first, each line ten fields separated
// by single TABs, no header, no quoting. Written in UTF-8 with the platform's
// line end after every line. Read with any line end (LF, CR LF, CR), in UTF-8
// or, when the first eight lines are not all valid UTF-8, in Windows ANSI
// (windows-1252), and then taken to Windows ANSI; a UTF-8 byte order mark at
// the start is dropped either way. A NUL byte in the first eight lines (UTF-16
// text, a binary file) refuses the file.
namespace Kit::File {

inline constexpr int LineCount = SlotCount;
inline constexpr int FieldCount = 10;
// The longest line read or written, in bytes without its line end: both as
// the file holds it and as saving writes it (in UTF-8) for what was loaded,
// so that whatever loads also saves. A real kit line is a few dozen bytes;
// the bound keeps a stray file (a picture, a video) from being read whole in
// search of a line end.
inline constexpr qsizetype MaxLineBytes = qsizetype(1) << 20;

// The fields of a line, by position.
enum Field : int {
    LensNameField = 0,
    ConstantOneField = 1, // always "1"
    MotorDirectionField = 2,
    FocalLengthField = 3,
    Constant021Field = 4, // always "021"
    MinADFocusField = 5,
    MinFocusField = 6,
    MaxADFocusField = 7,
    SmoothingField = 8, // the selected row's text "1" to "10", empty for none
    FStopField = 9,
};

// The ten fields of a slot's line joined by TABs, without a line end. Values
// go in exactly as held: not trimmed, padded, cut or converted.
QString lineOf(const LensSlot &slot);

// The fields a line gives back to its slot, in the order loading writes them.
// The motor direction is not read back.
inline constexpr SlotField LoadedFields[] = {SlotField::LensName, SlotField::FocalLength, SlotField::MinFocus,
    SlotField::MinADFocus, SlotField::MaxADFocus, SlotField::Smoothing, SlotField::FStop};

// The number of TAB-separated fields in a line (an empty line has one).
qsizetype fieldCount(QStringView line);

// The slot a line gives back: the LoadedFields, the motor direction left
// empty; none when the line holds fewer than ten fields. Fields after the
// tenth are ignored.
std::optional<LensSlot> slotFromLine(QStringView line);

// The smoothing row a kit-file field selects: the number at the start of the
// field less one, truncated toward zero ("5.9" gives 4, "0.5" gives 0), and
// -1 (no row) for anything that names none of the ten rows ("", "0", "11").
int smoothingRow(QStringView field);

// The line end every line is written with: CR LF on Windows, LF elsewhere.
QByteArray lineEnd();

// The whole file for a kit: eight lines in UTF-8, each followed by lineEnd().
QByteArray content(const LensKit &kit);

// A value that a kit file cannot keep: a TAB or a line break would break the
// line's layout, a NUL character would make the file one that loading refuses
// as not text, and a line may not outgrow MaxLineBytes, neither as written
// nor as it is saved again once loaded. A kit that passes saves into a file
// that loads.
struct ValueProblem {
    enum class Kind { Tab, LineBreak, Nul, TooLong };
    Kind kind;
    int slot; // 1 to 8
    QString field; // as the user knows it: "lens name", "F-stop", ...
};
std::optional<ValueProblem> problemForSaving(const LensKit &kit);
QString describe(const ValueProblem &problem);

// Writes content(kit) to `path` through a temporary file that replaces the
// file only once every line is on disk, so a failure (no permission, a full
// disk, a missing folder, a folder of that name) leaves whatever was at
// `path` as it was. Returns the reason on failure, a null string on success.
QString write(const QString &path, const LensKit &kit);

// What reading a kit file gave.
struct ReadResult {
    enum class Status {
        Loaded,
        CannotOpen, // reason in `error`
        CannotRead, // reason in `error`
        TooFewLines, // `count` lines found
        TooFewFields, // line `line` (from 1) holds `count` fields
        LineTooLong, // line `line` is longer than MaxLineBytes, read or to be saved
        NotText, // line `line` holds a NUL byte
        NotAFile, // a folder, a named pipe, a device...: `error` says which
    };
    Status status = Status::CannotOpen;
    // The first eight lines, without line ends, in Windows ANSI; only when
    // loaded. Nothing past them is read.
    QStringList lines;
    LensKit kit {}; // as slotFromLine gives each line back
    int line = 0;
    qsizetype count = 0;
    QString error;

    bool loaded() const { return status == Status::Loaded; }
    // What is wrong with the file's content, for the status line.
    QString problem() const;
};

// Reads the first eight lines and checks them; nothing is read past them.
ReadResult read(QIODevice &device);
// The same for a file, which must be a regular file or a link to one. Anything
// else is refused before it is opened: opening a named pipe, for one, would
// wait for a writer, and a device may never end. What passes is read by
// readRegularFile.
ReadResult read(const QString &path);
// The second step of read(path), for a path that notAFile has passed: opens
// the file and reads it only when what was opened is a regular file. By then
// the name may stand for something else (a named pipe put in its place, say),
// which is refused at once, in notAFile's words: the open waits for nothing.
// On Windows the file is opened without that check.
ReadResult readRegularFile(const QString &path);

// What `path` names when it exists but is no regular file (nor a link to
// one): "a folder", "a named pipe", "a socket", "a device"; a null string
// otherwise. On Windows a reserved device name (NUL, COM1...) is a device
// wherever it stands.
QString notAFile(const QString &path);

// Whether Windows takes a file name for one of its devices: CON, PRN, AUX,
// NUL, COM0 to COM9 or LPT0 to LPT9 (also COM and LPT with a superscript 1, 2
// or 3), in any case, also with an extension or with blanks before it
// ("nul.qvd", "COM1 .txt").
bool isWindowsDeviceName(QStringView fileName);

// A file's kit name: its name (without folder) in front of the first ".qvd",
// searched without regard to case; the whole name when it holds none.
QString kitName(const QString &fileName);

// The path with ".qvd" added unless it ends with it (in any case).
QString withExtension(const QString &path);

// Windows ANSI (windows-1252). Bytes that the code page leaves undefined
// (81, 8D, 8F, 90, 9D) stand for the control characters of the same value,
// as on Windows.
QString fromWindows1252(QByteArrayView bytes);
// The text as Windows ANSI holds it: every character the code page lacks
// (a character outside the Basic Multilingual Plane counts once) becomes '?'.
QString toWindowsAnsi(QStringView text);

} // namespace Kit::File
