#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringList>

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
// Its code is spread by subsystem: the window itself here, the default kit in
// kit/frmCSU_Kit.cpp, kit files in frmCSU_KitFileHandlers.cpp and the device
// link and calibration in device/.
class frmCSU : public QMainWindow
{
    Q_OBJECT

public:
    frmCSU();

    // The latest AD focus reading, as the unit sent it.
    QString ADFocusValue;
    // Set once range data has arrived.
    bool DIAGRUNNING = false;
    // The slot (1 to 8) being calibrated or encoded.
    int ActiveLens = 0;
    int MotorDirection = 0;
    // True while lens records are being read back from the unit.
    bool READINGLENSES = false;
    // The lines of the last kit file read.
    QStringList LocalKit;

    // The window's controls, looked up by name on every call. The eight-slot
    // families take the slot number 1 to 8 (Label takes 1 to 11).
    QGroupBox *gbLenses() const;
    QLabel *Label(int n) const;
    QLineEdit *txtLensName(int slot) const;
    QLabel *lblMinFocus() const;
    QLineEdit *txtFocalLength(int slot) const;
    QLineEdit *txtFStop(int slot) const;
    QLineEdit *txtMinFocus(int slot) const;
    QComboBox *txtSmoothing(int slot) const;
    QLabel *lblSmoothing() const;
    QPushButton *btnInit(int slot) const;
    QPushButton *btnRead1() const;
    QPushButton *btnSaveToLocal() const;
    QPushButton *btnLoadKit() const;
    QLabel *lblKitName() const;
    QTimer *timerGetDB() const;
    QLabel *lblMaxADFocus(int slot) const;
    UnitSocket *TCPSocket1() const;
    QTimer *timerTCPConnect() const;
    QTimer *timerGetVersion() const;
    QTimer *timerSendLenses() const;
    QTimer *timerToggleDiag() const;
    QTimer *timerGetMinADFocus() const;
    QTimer *timerGetMaxADFocus() const;
    QLabel *lblMessageCenter() const;
    QLabel *txtMotorDirection(int slot) const;
    QTimer *timerInitLens() const;
    QLabel *lblMinADFocus(int slot) const;
    QPushButton *btnClose() const;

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

    // Writes the default kit into the eight slots.
    void ResetKit();
    void InitForm();
    // Encodes the kit and starts sending it.
    void PrepLenses();
    // True locks the eight INIT buttons; false unlocks them and restores
    // their captions and the two column headers.
    void DisableInitButtons(bool disable);
    // Asks the unit for one stored lens record, or ends the read-back once
    // the number passes "8".
    void ReadLenses(const QString &lensNumber);
    // Applies one read-back record to its slot and asks for the next.
    void ProcessInboundLens(const QString &payload);
    // Replaces the status line's text.
    void MessageCenter(const QString &text);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void Layout();
    void CreateControls();
    void AddMenuHandlers();
    void OpenControls();
};

namespace Lumvane {
// The one lens kit window: the open one, or a new one built and opened.
::frmCSU *frmCSU();
} // namespace Lumvane
