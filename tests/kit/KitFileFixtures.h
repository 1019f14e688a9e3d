#pragma once

// What the kit-file tests of the lens kit window share: a kit that is hard to
// keep, and a record of everything loading or saving may touch.
#include "frmCSU.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>

namespace KitFileFixtures {

// The lens kit window with its lens group enabled, as the unit's version
// reply leaves it.
inline frmCSU *openKit()
{
    frmCSU *kit = Lumvane::frmCSU();
    kit->gbLenses()->setEnabled(true);
    return kit;
}

// Blanks at both ends, lower case, 20-character names, "018", empty fields,
// no smoothing row, the last row, Windows ANSI characters.
inline void fillHardKit(frmCSU *kit)
{
    struct Row {
        const char16_t *name, *focal, *fstop, *minFocus;
        int smoothing;
        const char16_t *minAD, *maxAD;
    };
    const Row rows[8] = {
        {u"  zeiss super speed ", u"018", u"1.3", u"14", 0, u"3200", u"62000"},
        {u"µ-Optik é ÿ ß €", u"50", u"T2.1", u"39", 4, u"0", u"63000"},
        {u"", u"", u"", u"", -1, u"", u""},
        {u"Wide", u"12", u"2.8", u"9", -1, u"0", u"63000"},
        {u"Tele", u"300", u"T4", u"120", 9, u"0000123", u"999999"},
        {u"6 EMPTY", u"100", u"2.4", u"39", 4, u"0", u"63000"},
        {u"Macro ‰ Œ", u"100", u"2.8", u"12", 2, u"1500", u"61000"},
        {u" 8 ", u"150", u"", u"39", 5, u"0", u"63000"},
    };
    for (int n = 1; n <= 8; ++n) {
        const Row &r = rows[n - 1];
        kit->txtLensName(n)->setText(QString::fromUtf16(r.name));
        kit->txtFocalLength(n)->setText(QString::fromUtf16(r.focal));
        kit->txtFStop(n)->setText(QString::fromUtf16(r.fstop));
        kit->txtMinFocus(n)->setText(QString::fromUtf16(r.minFocus));
        kit->txtSmoothing(n)->setCurrentIndex(r.smoothing);
        kit->lblMinADFocus(n)->setText(QString::fromUtf16(r.minAD));
        kit->lblMaxADFocus(n)->setText(QString::fromUtf16(r.maxAD));
    }
}

// Every value of every slot, in slot order.
inline QStringList slotValues(const frmCSU *kit)
{
    QStringList values;
    for (int n = 1; n <= 8; ++n)
        values << kit->txtLensName(n)->text() << kit->txtFocalLength(n)->text() << kit->txtFStop(n)->text()
               << kit->txtMinFocus(n)->text() << QString::number(kit->txtSmoothing(n)->currentIndex())
               << kit->lblMinADFocus(n)->text() << kit->lblMaxADFocus(n)->text() << kit->txtMotorDirection(n)->text();
    return values;
}

// The slots, both labels and LocalKit.
inline QStringList everything(const frmCSU *kit)
{
    return slotValues(kit) + QStringList {kit->lblKitName()->text(), kit->lblMessageCenter()->text()}
    + QStringList {QStringLiteral("LocalKit:")} + kit->LocalKit;
}

inline QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

} // namespace KitFileFixtures
