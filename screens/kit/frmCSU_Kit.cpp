// The default kit in the lens kit window.
#include "LensKit.h"
#include "frmCSU.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

void frmCSU::ResetKit()
{
    const Kit::DefaultKit &kit = Kit::defaultKit();
    // One field through all eight slots before the next field.
    const auto eachSlot = [&kit](auto write) {
        for (int slot = 1; slot <= Kit::SlotCount; ++slot)
            write(slot, kit[slot - 1]);
    };
    using Slot = Kit::DefaultSlot;
    eachSlot([this](int n, const Slot &s) { txtLensName(n)->setText(s.LensName); });
    eachSlot([this](int n, const Slot &s) { txtFocalLength(n)->setText(s.FocalLength); });
    eachSlot([this](int n, const Slot &s) { txtMinFocus(n)->setText(s.MinFocus); });
    eachSlot([this](int n, const Slot &s) { txtFStop(n)->setText(s.FStop); });
    eachSlot([this](int n, const Slot &s) { txtSmoothing(n)->setCurrentIndex(s.Smoothing); });
    eachSlot([this](int n, const Slot &s) { lblMinADFocus(n)->setText(s.MinADFocus); });
    eachSlot([this](int n, const Slot &s) { lblMaxADFocus(n)->setText(s.MaxADFocus); });
    lblMessageCenter()->setText(Kit::resetMessage());
}

bool frmCSU::ResetLenses_Action()
{
    ResetKit();
    return true;
}
