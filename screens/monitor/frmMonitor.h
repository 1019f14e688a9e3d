#pragma once

#include <QWidget>

class Canvas;
class LabelPacer;
class QFrame;
class QLabel;
class QTimer;
class UnitSocket;

// The range monitor: its own link to the unit, which it asks for the range
// stream, and the distance in large feet and inches digits. Its state lives
// in its timers and in AppGlobal::CONNECTED and AppGlobal::DIAGENABLED.
class frmMonitor : public QWidget
{
    Q_OBJECT

public:
    frmMonitor();
    // Builds and opens the window (see Lumvane::implicitInstance).
    void Build();

    // The window's controls, found once when the window is built.
    QLabel *txtFeet() const { return ui.txtFeet; }
    QLabel *txtInches() const { return ui.txtInches; }
    UnitSocket *TCPSocket1() const { return ui.TCPSocket1; }
    QTimer *timerTCPConnect() const { return ui.timerTCPConnect; }
    QTimer *timerToggleDiag() const { return ui.timerToggleDiag; }
    Canvas *Canvas1() const { return ui.Canvas1; }
    QLabel *Label1() const { return ui.Label1; }
    QFrame *Rectangle1() const { return ui.Rectangle1; }

    // Control events.
    void txtFeet_Open(QLabel *label);
    void txtInches_Open(QLabel *label);
    void TCPSocket1_Connected();
    void TCPSocket1_Error(const QString &message);
    void TCPSocket1_DataAvailable();
    void timerTCPConnect_Action();
    void timerToggleDiag_Action();
    void Label1_Open(QLabel *label);

    // Window events.
    void Event_Open();
    void Event_Close();

    // Centres the window on the main screen.
    void InitForm();
    // Sends the range stream toggle "D1" once.
    void ToggleDiag();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void Layout();
    void CreateControls();
    void FindControls();
    void OpenControls();
    void showReadouts(const QString &feet, const QString &inches);

    struct Ui {
        QLabel *txtFeet;
        QLabel *txtInches;
        UnitSocket *TCPSocket1;
        QTimer *timerTCPConnect;
        QTimer *timerToggleDiag;
        Canvas *Canvas1;
        QLabel *Label1;
        QFrame *Rectangle1;
    } ui {};
    // The readouts' texts go through these (see showReadouts).
    LabelPacer *m_feetPacer = nullptr;
    LabelPacer *m_inchesPacer = nullptr;
};

namespace Lumvane {
// The one range monitor: the open one, or a new one built and opened.
::frmMonitor *frmMonitor();
} // namespace Lumvane
