// The lens kit window's calibration: the row labels' AD readout, the INIT
// buttons and the AD focus polling timers.
#include "frmCSU.h"

#include "Calibration.h"
#include "DeclaredControls.h"
#include "Dialogs.h"
#include "UnitProtocol.h"
#include "UnitSocket.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

void setBold(QLabel *label, bool bold)
{
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
}

bool isSlot(int n)
{
    return n >= 1 && n <= Kit::SlotCount;
}

} // namespace

// --- Row labels ------------------------------------------------------------------

bool frmCSU::Label_MouseDown(int slot, int, int)
{
    const Kit::LensSlot lens = ReadSlot(slot);
    Dialogs::messageBox(this,
        QStringLiteral("Min AD: ") + lens.MinADFocus + QStringLiteral(" ") + QStringLiteral("Max AD: ")
            + lens.MaxADFocus);
    // Not handled: the label goes on with the press.
    return false;
}

// --- INIT buttons ------------------------------------------------------------------

// One click of a slot's INIT button: one calibration step, chosen by the
// button's caption. The three timers and ActiveLens are shared by all slots;
// a click points them at its own slot.
void frmCSU::btnInit_Action(int slot)
{
    using Calibration::Step;
    QPushButton *button = btnInit(slot);
    QLabel *minLabel = lblMinADFocus(slot);
    QLabel *maxLabel = lblMaxADFocus(slot);

    // Every click, whatever the caption: the row shows the live values over
    // its min focus and smoothing columns.
    lblMinFocus()->setText(QStringLiteral("SET MIN FOCUS"));
    lblSmoothing()->setText(QStringLiteral("SET MAX FOCUS"));
    txtMinFocus(slot)->hide();
    txtSmoothing(slot)->hide();
    minLabel->move(txtMinFocus(slot)->mapTo(centralWidget(), QPoint()).x(), minLabel->y());
    maxLabel->move(txtSmoothing(slot)->mapTo(centralWidget(), QPoint()).x(), maxLabel->y());
    ActiveLens = slot;

    switch (Calibration::stepFor(button->text())) {
    case Step::Init:
        Declared::switchOn(timerInitLens());
        button->setText(Calibration::setMinCaption());
        Declared::switchOn(timerGetMinADFocus());
        // Slot 1 starts each calibration afresh; the other slots keep their
        // captured marks and the status line.
        if (slot == 1) {
            setBold(minLabel, false);
            setBold(maxLabel, false);
            lblMessageCenter()->clear();
        }
        break;
    case Step::SetMin:
        // The minimum is what the copy last wrote; the direction test reads
        // the reading of this moment.
        timerGetMinADFocus()->stop();
        setBold(minLabel, true);
        button->setText(Calibration::setMaxCaption());
        Declared::switchOn(timerGetMaxADFocus());
        if (Calibration::movingWrongWay(ADFocusValue)) {
            // Only a warning: the polling and the max copy go on, and the next
            // click starts the slot over.
            lblMessageCenter()->setText(Calibration::wrongDirectionMessage());
            button->setText(Calibration::initCaption());
        }
        break;
    case Step::SetMax:
        timerInitLens()->stop();
        setBold(maxLabel, true);
        // Both copies stop: one switched on by another slot's INIT would
        // otherwise overwrite a value nobody captured.
        timerGetMaxADFocus()->stop();
        timerGetMinADFocus()->stop();
        DisableInitButtons(true);
        PrepLenses();
        minLabel->move(Calibration::parkedLeft(centralWidget()->width()), minLabel->y());
        maxLabel->move(Calibration::parkedLeft(centralWidget()->width()), maxLabel->y());
        txtMinFocus(slot)->show();
        txtSmoothing(slot)->show();
        button->setText(Calibration::sendingCaption());
        break;
    case Step::None:
        break;
    }
}

// --- Polling the unit's AD focus reading -----------------------------------------

void frmCSU::RequestDiag()
{
    TCPSocket1()->Write(UnitProtocol::DiagRequest());
}

// Never runs: the opening switches timerToggleDiag off and nothing in this
// window switches it on again (calibration asks for samples through
// timerInitLens). The timer stays as one of the window's declared controls.
void frmCSU::timerToggleDiag_Action()
{
    timerToggleDiag()->stop();
    if (DIAGRUNNING)
        RequestDiag();
}

void frmCSU::timerGetMinADFocus_Action()
{
    if (isSlot(ActiveLens))
        lblMinADFocus(ActiveLens)->setText(ADFocusValue);
}

void frmCSU::timerGetMaxADFocus_Action()
{
    if (isSlot(ActiveLens))
        lblMaxADFocus(ActiveLens)->setText(ADFocusValue);
}

void frmCSU::timerInitLens_Action()
{
    RequestDiag();
}
