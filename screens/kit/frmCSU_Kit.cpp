// The lens kit's slots in the window: reading and writing a slot's controls,
// and the default kit.
#include "LensKit.h"
#include "frmCSU.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

using Kit::LensSlot;
using Kit::SlotField;

// Which control of a slot holds which text field. The smoothing popup holds
// the one field that is not text.
template <class Control> struct TextField {
    SlotField field;
    QString LensSlot::*value;
    Control *(frmCSU::*control)(int slot) const;
};

constexpr TextField<QLineEdit> LineEditFields[] = {
    {SlotField::LensName, &LensSlot::LensName, &frmCSU::txtLensName},
    {SlotField::FocalLength, &LensSlot::FocalLength, &frmCSU::txtFocalLength},
    {SlotField::FStop, &LensSlot::FStop, &frmCSU::txtFStop},
    {SlotField::MinFocus, &LensSlot::MinFocus, &frmCSU::txtMinFocus},
};

constexpr TextField<QLabel> LabelFields[] = {
    {SlotField::MotorDirection, &LensSlot::MotorDirection, &frmCSU::txtMotorDirection},
    {SlotField::MinADFocus, &LensSlot::MinADFocus, &frmCSU::lblMinADFocus},
    {SlotField::MaxADFocus, &LensSlot::MaxADFocus, &frmCSU::lblMaxADFocus},
};

} // namespace

LensSlot frmCSU::ReadSlot(int slot) const
{
    LensSlot values;
    const auto read = [&](const auto &fields) {
        for (const auto &f : fields)
            values.*f.value = (this->*f.control)(slot)->text();
    };
    read(LineEditFields);
    read(LabelFields);
    values.Smoothing = txtSmoothing(slot)->currentIndex();
    return values;
}

void frmCSU::WriteSlot(int slot, const LensSlot &values, std::span<const SlotField> fields)
{
    const auto write = [&](SlotField field, const auto &textFields) {
        for (const auto &f : textFields)
            if (f.field == field)
                (this->*f.control)(slot)->setText(values.*f.value);
    };
    for (const SlotField field : fields) {
        if (field == SlotField::Smoothing)
            txtSmoothing(slot)->setCurrentIndex(values.Smoothing);
        write(field, LineEditFields);
        write(field, LabelFields);
    }
}

void frmCSU::ResetKit()
{
    const Kit::LensKit &kit = Kit::defaultKit();
    // One field through all eight slots before the next field.
    for (const SlotField &field : Kit::DefaultKitFields)
        for (int slot = 1; slot <= Kit::SlotCount; ++slot)
            WriteSlot(slot, kit[slot - 1], {&field, 1});
    lblMessageCenter()->setText(Kit::resetMessage());
}

bool frmCSU::ResetLenses_Action()
{
    ResetKit();
    return true;
}
