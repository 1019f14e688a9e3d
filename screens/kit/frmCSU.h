#pragma once

#include "LensKit.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <array>
#include <span>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class UnitSocket;

// The lens kit window: the eight lens slots, their calibration and the kit's
// traffic with the unit. The kit lives only in the window's controls.
//
// Its methods are spread over files by concern: the window itself in
// frmCSU.cpp, the default kit in frmCSU_Kit.cpp, kit files in
// frmCSU_KitFiles.cpp, the link to the unit in frmCSU_Link.cpp and
// calibration in frmCSU_Calibration.cpp.
class frmCSU : public QMainWindow
{
    Q_OBJECT

public:
    frmCSU();
    // Builds and opens the window (see Lumvane::implicitInstance).
    void Build();

    // The latest AD focus reading, as the unit sent it.
    QString ADFocusValue;
    // Set once range data has arrived.
    bool DIAGRUNNING = false;
    // The slot (1 to 8) being calibrated or encoded.
    int ActiveLens = 0;
    // Always 0: nothing reads it (a slot's motor direction is held by its
    // txtMotorDirection label), and the SET MIN step, the one place that
    // would write it, would write 0, so nothing writes it either.
    int MotorDirection = 0;
    // True while lens records are being read back from the unit.
    bool READINGLENSES = false;
    // The eight lines of the kit file loaded last; a save empties it. Only
    // written, never read: a cancelled load leaves the slots as they are
    // rather than filling them from these lines again, which would throw away
    // whatever was changed since the load.
    QStringList LocalKit;

    // The window's controls, found once when the window is built. The
    // eight-slot families take the slot number 1 to 8 (Label takes 1 to 11).
    QGroupBox *gbLenses() const { return ui.gbLenses; }
    QLabel *Label(int n) const { return ui.Label.at(n - 1); }
    QLineEdit *txtLensName(int slot) const { return ui.txtLensName.at(slot - 1); }
    QLabel *lblMinFocus() const { return ui.lblMinFocus; }
    QLineEdit *txtFocalLength(int slot) const { return ui.txtFocalLength.at(slot - 1); }
    QLineEdit *txtFStop(int slot) const { return ui.txtFStop.at(slot - 1); }
    QLineEdit *txtMinFocus(int slot) const { return ui.txtMinFocus.at(slot - 1); }
    QComboBox *txtSmoothing(int slot) const { return ui.txtSmoothing.at(slot - 1); }
    QLabel *lblSmoothing() const { return ui.lblSmoothing; }
    QPushButton *btnInit(int slot) const { return ui.btnInit.at(slot - 1); }
    QPushButton *btnRead1() const { return ui.btnRead1; }
    QPushButton *btnSaveToLocal() const { return ui.btnSaveToLocal; }
    QPushButton *btnLoadKit() const { return ui.btnLoadKit; }
    QLabel *lblKitName() const { return ui.lblKitName; }
    QTimer *timerGetDB() const { return ui.timerGetDB; }
    QLabel *lblMaxADFocus(int slot) const { return ui.lblMaxADFocus.at(slot - 1); }
    UnitSocket *TCPSocket1() const { return ui.TCPSocket1; }
    QTimer *timerTCPConnect() const { return ui.timerTCPConnect; }
    QTimer *timerGetVersion() const { return ui.timerGetVersion; }
    QTimer *timerSendLenses() const { return ui.timerSendLenses; }
    QTimer *timerToggleDiag() const { return ui.timerToggleDiag; }
    QTimer *timerGetMinADFocus() const { return ui.timerGetMinADFocus; }
    QTimer *timerGetMaxADFocus() const { return ui.timerGetMaxADFocus; }
    QLabel *lblMessageCenter() const { return ui.lblMessageCenter; }
    QLabel *txtMotorDirection(int slot) const { return ui.txtMotorDirection.at(slot - 1); }
    QTimer *timerInitLens() const { return ui.timerInitLens; }
    QLabel *lblMinADFocus(int slot) const { return ui.lblMinADFocus.at(slot - 1); }
    QPushButton *btnClose() const { return ui.btnClose; }

    // Control events.
    bool Label_MouseDown(int slot, int x, int y);
    void txtSmoothing_Open(QComboBox *popup);
    void btnInit_Action(int slot);
    void btnRead1_Action();
    void btnSaveToLocal_Action();
    void btnLoadKit_Action();
    void timerGetDB_Action();
    void TCPSocket1_Connected();
    void TCPSocket1_Error(const QString &message);
    void TCPSocket1_DataAvailable();
    void timerTCPConnect_Action();
    void timerGetVersion_Action();
    void timerSendLenses_Action();
    void timerToggleDiag_Action();
    void timerGetMinADFocus_Action();
    void timerGetMaxADFocus_Action();
    void timerInitLens_Action();
    void btnClose_Action();

    // Window events.
    void Event_Open();
    // True would keep the window open; it never does.
    bool Event_CancelClose();

    // Menu handlers; each reports the item as handled.
    bool menuAboutApp_Action();
    bool menuLensMotorSetup_Action();
    bool menuAppHelp_Action();
    bool ResetLenses_Action();
    bool SendAllLenses_Action();

    // One slot (1 to 8) as its controls hold it.
    Kit::LensSlot ReadSlot(int slot) const;
    // Writes these fields of `values` into the slot's controls, in the order
    // given; the slot's other controls keep what they hold.
    void WriteSlot(int slot, const Kit::LensSlot &values, std::span<const Kit::SlotField> fields);
    // Writes the default kit into the eight slots.
    void ResetKit();
    void InitForm();
    // Encodes the kit and starts sending it, when CONNECTED is set or this
    // window is linked.
    void PrepLenses();
    // Asks the unit for one range sample, which carries the AD focus reading.
    void RequestDiag();
    // True locks the eight INIT buttons; false unlocks them and gives them
    // and the two column headers their declared captions again.
    void DisableInitButtons(bool disable);
    // Asks the unit for one stored lens record, or ends the read-back once
    // the number passes "8".
    void ReadLenses(const QString &lensNumber);
    // Applies one read-back record to its slot and asks for the next.
    void ProcessInboundLens(const QString &payload);
    // Replaces the status line's text.
    void MessageCenter(const QString &text);
    // Writes the kit to a kit file the user names; nothing at all while a
    // file "local-kit.tsv" is in the working folder.
    void SaveToLocalKit();
    // Fills the slots from a kit file the user chooses, once its first eight
    // lines have been found sound.
    void LoadLocalKit();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void Layout();
    void CreateControls();
    void FindControls();
    void AddMenuHandlers();
    void OpenControls();
    // The text the control table declares for `control`: what it showed when
    // the window was built.
    static QString DeclaredText(const QWidget *control);

    template <class T> using Slots = std::array<T *, Kit::SlotCount>;
    struct Ui {
        QGroupBox *gbLenses;
        std::array<QLabel *, 11> Label;
        Slots<QLineEdit> txtLensName;
        QLabel *lblMinFocus;
        Slots<QLineEdit> txtFocalLength;
        Slots<QLineEdit> txtFStop;
        Slots<QLineEdit> txtMinFocus;
        Slots<QComboBox> txtSmoothing;
        QLabel *lblSmoothing;
        Slots<QPushButton> btnInit;
        QPushButton *btnRead1;
        QPushButton *btnSaveToLocal;
        QPushButton *btnLoadKit;
        QLabel *lblKitName;
        QTimer *timerGetDB;
        Slots<QLabel> lblMaxADFocus;
        UnitSocket *TCPSocket1;
        QTimer *timerTCPConnect;
        QTimer *timerGetVersion;
        QTimer *timerSendLenses;
        QTimer *timerToggleDiag;
        QTimer *timerGetMinADFocus;
        QTimer *timerGetMaxADFocus;
        QLabel *lblMessageCenter;
        Slots<QLabel> txtMotorDirection;
        QTimer *timerInitLens;
        Slots<QLabel> lblMinADFocus;
        QPushButton *btnClose;
    } ui {};
};

namespace Lumvane {
// The one lens kit window: the open one, or a new one built and opened.
::frmCSU *frmCSU();
} // namespace Lumvane
