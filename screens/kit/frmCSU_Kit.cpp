// The lens kit's slots in the window: reading and writing a slot's controls,
// and the default kit.
#include "LensKit.h"
#include "frmCSU.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

Kit::LensSlot frmCSU::ReadSlot(int slot) const
{
    return Kit::LensSlot {
        .LensName = txtLensName(slot)->text(),
        .FocalLength = txtFocalLength(slot)->text(),
        .FStop = txtFStop(slot)->text(),
        .MinFocus = txtMinFocus(slot)->text(),
        .Smoothing = txtSmoothing(slot)->currentIndex(),
        .MotorDirection = txtMotorDirection(slot)->text(),
        .MinADFocus = lblMinADFocus(slot)->text(),
        .MaxADFocus = lblMaxADFocus(slot)->text(),
    };
}

void frmCSU::WriteSlot(int slot, const Kit::LensSlot &values, std::span<const Kit::SlotField> fields)
{
    using Field = Kit::SlotField;
    for (const Field field : fields) {
        switch (field) {
        case Field::LensName:
            txtLensName(slot)->setText(values.LensName);
            break;
        case Field::FocalLength:
            txtFocalLength(slot)->setText(values.FocalLength);
            break;
        case Field::FStop:
            txtFStop(slot)->setText(values.FStop);
            break;
        case Field::MinFocus:
            txtMinFocus(slot)->setText(values.MinFocus);
            break;
        case Field::Smoothing:
            txtSmoothing(slot)->setCurrentIndex(values.Smoothing);
            break;
        case Field::MotorDirection:
            txtMotorDirection(slot)->setText(values.MotorDirection);
            break;
        case Field::MinADFocus:
            lblMinADFocus(slot)->setText(values.MinADFocus);
            break;
        case Field::MaxADFocus:
            lblMaxADFocus(slot)->setText(values.MaxADFocus);
            break;
        }
    }
}

void frmCSU::ResetKit()
{
    const Kit::LensKit &kit = Kit::defaultKit();
    // One field through all eight slots before the next field.
    for (const Kit::SlotField &field : Kit::DefaultKitFields)
        for (int slot = 1; slot <= Kit::SlotCount; ++slot)
            WriteSlot(slot, kit[slot - 1], {&field, 1});
    lblMessageCenter()->setText(Kit::resetMessage());
}

bool frmCSU::ResetLenses_Action()
{
    ResetKit();
    return true;
}
