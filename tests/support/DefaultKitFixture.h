#pragma once

// The default kit typed out once, in each form it takes: the slots, the kit
// file saved from them, the lens records sent for them and what reading those
// records back writes into the slots. Tests compare what the code makes with
// these values, so none of them is computed here. Header only: tests that
// link no window use it too.
#include "LensKit.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace DefaultKitFixture {

// The default kit, slot 1 first. It holds no motor direction: a reset leaves
// the window's as it is.
inline Kit::LensKit kit()
{
    // Name, focal length, F-stop, min focus, smoothing row (4: the row "5"),
    // motor direction, min AD, max AD.
    // clang-format off
    return {{
        {"1 EMPTY", "18",  "2.4", "39", 4, "", "0", "63000"},
        {"2 EMPTY", "28",  "2.4", "39", 4, "", "0", "63000"},
        {"3 EMPTY", "35",  "2.4", "39", 4, "", "0", "63000"},
        {"4 EMPTY", "50",  "2.4", "39", 4, "", "0", "63000"},
        {"5 EMPTY", "85",  "2.4", "39", 4, "", "0", "63000"},
        {"6 EMPTY", "100", "2.4", "39", 4, "", "0", "63000"},
        {"7 EMPTY", "135", "2.4", "39", 4, "", "0", "63000"},
        {"8 EMPTY", "150", "2.4", "39", 4, "", "0", "63000"},
    }};
    // clang-format on
}

// The default kit as the window holds it after a reset: every motor
// direction keeps its declared "0".
inline Kit::LensKit kitAsHeld()
{
    Kit::LensKit held = kit();
    for (Kit::LensSlot &slot : held)
        slot.MotorDirection = QStringLiteral("0");
    return held;
}

// The lines of the kit file saved from kitAsHeld(), without line ends.
inline QList<QByteArray> fileLines()
{
    return {
        "1 EMPTY\t1\t0\t18\t021\t0\t39\t63000\t5\t2.4",
        "2 EMPTY\t1\t0\t28\t021\t0\t39\t63000\t5\t2.4",
        "3 EMPTY\t1\t0\t35\t021\t0\t39\t63000\t5\t2.4",
        "4 EMPTY\t1\t0\t50\t021\t0\t39\t63000\t5\t2.4",
        "5 EMPTY\t1\t0\t85\t021\t0\t39\t63000\t5\t2.4",
        "6 EMPTY\t1\t0\t100\t021\t0\t39\t63000\t5\t2.4",
        "7 EMPTY\t1\t0\t135\t021\t0\t39\t63000\t5\t2.4",
        "8 EMPTY\t1\t0\t150\t021\t0\t39\t63000\t5\t2.4",
    };
}

// That file: every line followed by `lineEnd`.
inline QByteArray file(const QByteArray &lineEnd)
{
    QByteArray bytes;
    for (const QByteArray &line : fileLines())
        bytes += line + lineEnd;
    return bytes;
}

// The payloads (without STX and ETX) of the lens records sent for
// kitAsHeld(), slot 1 first.
inline QList<QByteArray> records()
{
    return {
        "L11EMPTY           1001802100000039630004",
        "L21EMPTY           1002802100000039630004",
        "L31EMPTY           1003502100000039630004",
        "L41EMPTY           1005002100000039630004",
        "L51EMPTY           1008502100000039630004",
        "L61EMPTY           1010002100000039630004",
        "L71EMPTY           1013502100000039630004",
        "L81EMPTY           1015002100000039630004",
    };
}

// What reading those records back writes into the slots: the fields as the
// records carry them. A record carries no F-stop, and its motor direction is
// not read back: both are empty here.
inline Kit::LensKit readBack()
{
    const char *const focalLengths[Kit::SlotCount] = {"018", "028", "035", "050", "085", "100", "135", "150"};
    Kit::LensKit kit;
    for (int i = 0; i < Kit::SlotCount; ++i) {
        kit[i].LensName = QStringLiteral("EMPTY           ");
        kit[i].FocalLength = QString::fromLatin1(focalLengths[i]);
        kit[i].MinFocus = QStringLiteral("039");
        kit[i].Smoothing = 4;
        kit[i].MinADFocus = QStringLiteral("00000");
        kit[i].MaxADFocus = QStringLiteral("63000");
    }
    return kit;
}

} // namespace DefaultKitFixture

namespace Kit {
// A slot as QCOMPARE shows it: its fields in order, separated by '|'.
inline char *toString(const LensSlot &s)
{
    const QStringList fields {s.LensName, s.FocalLength, s.FStop, s.MinFocus, QString::number(s.Smoothing),
        s.MotorDirection, s.MinADFocus, s.MaxADFocus};
    return qstrdup(fields.join(QLatin1Char('|')).toUtf8().constData());
}
} // namespace Kit
