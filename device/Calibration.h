#pragma once

#include <QString>

// Calibrating one lens slot against the focus motor, as rules the lens kit
// window applies. The slot's INIT button carries its state in its caption:
// "INIT" starts the live AD focus reading, "SET MIN" captures the reading at
// the lens's close-focus mark and checks the motor's direction, "SET MAX"
// captures the reading at infinity and sends the kit, and "Sending..." stands
// until the send completes.
namespace Calibration {

enum class Step {
    Init, // start polling the unit and copying the reading into the slot's minimum
    SetMin, // keep the minimum, copy into the maximum, check the direction
    SetMax, // keep the maximum, stop polling, send the kit
    None, // "Sending..." or anything else: the click does nothing more
};

QString initCaption(); // "INIT"
QString setMinCaption(); // "SET MIN"
QString setMaxCaption(); // "SET MAX"
QString sendingCaption(); // "Sending..."

// The step a click performs: the caption compared with "INIT", "SET MIN" and
// "SET MAX", exactly.
Step stepFor(const QString &caption);

// The AD focus reading of a range sample's payload: the five characters that
// begin eight after the payload's first STX. A payload holds no STX as a
// rule, which makes them positions 7 to 11; one that does (a cut frame
// followed by a whole one in the same read) gives positions 7 to 11 of the
// inner frame's payload. Fewer characters, or none, when the payload ends
// first.
QString adFocusReading(const QString &payload);

// Readings above this, at the close-focus mark, mean that the motor turns the
// wrong way.
inline constexpr double HighestMinimum = 32767;

// Whether the reading at SET MIN says the motor turns the wrong way: the
// number at the start of the reading (0 when it starts with none) is greater
// than HighestMinimum.
bool movingWrongWay(const QString &reading);
QString wrongDirectionMessage();

// Where a slot's AD labels go when its calibration ends: this far right of the
// window's width, out of sight.
inline constexpr int ParkingOffset = 500;
int parkedLeft(int windowWidth);

} // namespace Calibration
