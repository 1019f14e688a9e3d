#pragma once

#include <QMainWindow>

class Canvas;
class QFrame;
class QLabel;
class QTimer;
class QUrl;
class UnitSocket;
class WebDownloader;

// The home window: connects to the unit in a retry loop only to learn whether
// it can be reached, shows the state, and opens the other screens.
class frmMain : public QMainWindow
{
    Q_OBJECT

public:
    frmMain();
    // Builds and opens the window (see Lumvane::implicitInstance).
    void Build();

    // Connect-loop ticks since the counter was last reset.
    qint64 TCPConnectRetry = 0;

    UnitSocket *TCPSocket1() const;
    QTimer *timerTCPConnect() const;
    QFrame *Rectangle1() const;
    Canvas *imgHeader() const;
    Canvas *btnLensKit() const;
    Canvas *btnMonitor() const;
    Canvas *btnLogo() const;
    QLabel *lblMessageCenter() const;
    WebDownloader *FileDownloader() const;

    void MessageCenter(const QString &s);

    void TCPSocket1_Connected();
    void TCPSocket1_Error(const QString &message);
    void TCPSocket1_DataAvailable();
    void timerTCPConnect_Action();
    bool btnLensKit_MouseDown(int x, int y);
    bool btnMonitor_MouseDown(int x, int y);
    void btnLogo_DoubleClick(int x, int y);

    void Event_Open();
    void Event_Close();
    void Event_Activate();
    void Event_Deactivate();

    // Fetches the maker's lens database into the working folder, or into the
    // user's downloads folder when the working folder cannot be written. The
    // connect loop pauses while it runs and resumes when the file has
    // arrived. After a failure a linked window (picture buttons shown, socket
    // connected) keeps the loop paused, so that the failure stays on the
    // status line; any other window goes on connecting.
    void DownloadMasterDB();
    void FileDownloader_ReceivingProgressed(qint64 bytesReceived, qint64 totalBytes, const QByteArray &newData);
    void FileDownloader_FileReceived(const QUrl &url, int httpStatus, const QString &filePath);
    void FileDownloader_Error(const QString &message);

    bool MenuItemDownload_Action();
    bool menuAppHelp_Action();
    bool menuLensMotorSetup_Action();
    bool menuAboutApp_Action();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Layout();
    void CreateControls();
    void FindControls();
    void AddMenuHandlers();

    // The controls, found once right after they are built.
    struct Ui {
        UnitSocket *TCPSocket1;
        QTimer *timerTCPConnect;
        QFrame *Rectangle1;
        Canvas *imgHeader;
        Canvas *btnLensKit;
        Canvas *btnMonitor;
        Canvas *btnLogo;
        QLabel *lblMessageCenter;
        WebDownloader *FileDownloader;
    } ui {};
};

namespace Lumvane {
// The one home window, built and opened at the first request.
::frmMain *frmMain();
} // namespace Lumvane
