#include "Calibration.h"

#include "LensKit.h"
#include "UnitProtocol.h"

namespace Calibration {

QString InitCaption()
{
    return QStringLiteral("INIT");
}

QString SetMinCaption()
{
    return QStringLiteral("SET MIN");
}

QString SetMaxCaption()
{
    return QStringLiteral("SET MAX");
}

QString SendingCaption()
{
    return QStringLiteral("Sending...");
}

Step StepFor(const QString &caption)
{
    if (caption == InitCaption())
        return Step::Init;
    if (caption == SetMinCaption())
        return Step::SetMin;
    if (caption == SetMaxCaption())
        return Step::SetMax;
    return Step::None;
}

QString AdFocusReading(const QString &payload)
{
    // No STX: -1, so the reading starts at position 7.
    const qsizetype stx = payload.indexOf(QLatin1Char(UnitProtocol::STX));
    return payload.mid(stx + 8, 5);
}

bool MovingWrongWay(const QString &reading)
{
    return Kit::numberFromText(reading) > HighestMinimum;
}

QString WrongDirectionMessage()
{
    return QStringLiteral("Motor moving in wrong direction. Reposition or set reverse.");
}

int ParkedLeft(int windowWidth)
{
    return windowWidth + ParkingOffset;
}

} // namespace Calibration
