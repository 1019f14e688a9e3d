/*
 * Stateless helpers for calibrating a lens slot: the captions the INIT button steps through,
 * stepFor mapping a caption back to its step, the AD focus reading cut from a range sample
 * payload, the direction check made at SET MIN, and where a finished slot's labels are parked.
 */
#include "Calibration.h"

#include "LensKit.h"
#include "UnitProtocol.h"

namespace Calibration {

QString initCaption()
{
    return QStringLiteral("INIT");
}

QString setMinCaption()
{
    return QStringLiteral("SET MIN");
}

QString setMaxCaption()
{
    return QStringLiteral("SET MAX");
}

QString sendingCaption()
{
    return QStringLiteral("Sending...");
}

Step stepFor(const QString &caption)
{
    if (caption == initCaption())
        return Step::Init;
    if (caption == setMinCaption())
        return Step::SetMin;
    if (caption == setMaxCaption())
        return Step::SetMax;
    return Step::None;
}

QString adFocusReading(const QString &payload)
{
    // No STX: -1, so the reading starts at position 7.
    const qsizetype stx = payload.indexOf(QLatin1Char(UnitProtocol::STX));
    // With the STX at payload position 3, the reading is positions 11 to 15.
    return payload.mid(stx + 8, 5);
}

bool movingWrongWay(const QString &reading)
{
    return Kit::numberFromText(reading) > HighestMinimum;
}

QString wrongDirectionMessage()
{
    return QStringLiteral("Motor moving in wrong direction. Reposition or set reverse.");
}

int parkedLeft(int windowWidth)
{
    // A window 800 wide parks the labels at 1300.
    return windowWidth + ParkingOffset;
}

} // namespace Calibration
