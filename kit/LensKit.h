#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>

// The lens kit as plain data: eight slots, the default set and the smoothing
// level in each of the forms it travels in. The slots themselves live in the
// controls of the lens kit window; a LensSlot is what is read from them and
// written into them. Each format converts a slot in its own code: kit files
// in KitFile.h, lens records with the unit's protocol.
namespace Kit {

inline constexpr int SlotCount = 8;

// A smoothing level 1 to 10 is held as the popup's selected row index 0 to 9
// (the row shows the level); -1 means no row is selected.
namespace Smoothing {

inline constexpr int Levels = 10;
inline constexpr int NoRow = -1;

// The popup's rows in order: "1" to "10".
QStringList rowTexts();

// Kit files carry the selected row's text, empty when no row is selected.
QString kitFileText(int row);
// The number at the start of the field less one, truncated toward zero:
// "5" gives 4, "10" gives 9, "" gives -1. Values outside -1..9 name no row
// and are returned as they are, for the loader to deal with.
int rowFromKitFileText(QStringView field);

// Lens records carry the row index in decimal ("-1" when none is selected).
QString recordText(int row);
// The integer part of the number at the start of the record's character;
// a character that is not a digit gives 0.
int rowFromRecordText(QStringView character);

} // namespace Smoothing

// One lens slot, one row of the lens kit window. Every field but the
// smoothing is text, taken as it stands: not trimmed, checked or limited.
struct LensSlot {
    QString LensName;
    QString FocalLength; // millimetres
    QString FStop;
    QString MinFocus; // inches
    int Smoothing = Smoothing::NoRow; // selected row index of the smoothing popup
    QString MotorDirection;
    QString MinADFocus;
    QString MaxADFocus;

    bool operator==(const LensSlot &) const = default;
};

// The fields of a slot by name. Whatever writes slots names the fields it
// carries, in the order they are written; the window leaves the others as
// they are.
enum class SlotField { LensName, FocalLength, FStop, MinFocus, Smoothing, MotorDirection, MinADFocus, MaxADFocus };

// Slot 1 first.
using LensKit = std::array<LensSlot, SlotCount>;

// The default kit. It holds no motor direction: resetting the kit leaves a
// slot's motor direction as it is.
const LensKit &defaultKit();

// The fields a reset writes, in its order: each one through all eight slots
// before the next.
inline constexpr SlotField DefaultKitFields[] = {SlotField::LensName, SlotField::FocalLength, SlotField::MinFocus,
    SlotField::FStop, SlotField::Smoothing, SlotField::MinADFocus, SlotField::MaxADFocus};

// The status line once the default kit has been written.
QString resetMessage();

// The number at the start of a text, as a double: an optional sign, digits
// with an optional fraction and an optional exponent. 0 when the text does not
// begin with a number ("", "abc", " 5").
double numberFromText(QStringView text);

// A double truncated toward zero; values beyond the int range are held at
// its ends instead of overflowing.
int truncateToInt(double value);

} // namespace Kit
