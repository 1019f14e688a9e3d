#include "frmMain.h"

#include "AppGlobal.h"
#include "Canvas.h"
#include "DeclaredControls.h"
#include "Endpoint.h"
#include "ImplicitInstance.h"
#include "MainMenuBar.h"
#include "Resources.h"
#include "SetScreen.h"
#include "UnitSocket.h"
#include "WebDownloader.h"
#include "frmAboutApp.h"
#include "frmCSU.h"
#include "frmHelp.h"
#include "frmLensMotorSetupHelp.h"
#include "frmMonitor.h"

#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using Declared::Kind;

constexpr QSize WindowSize(720, 473);

const Declared::Timer timerTCPConnectDecl {"timerTCPConnect", 500};

constexpr Declared::DeclaredColour Black = 0x00000000;
constexpr Declared::DeclaredColour White = 0x00FFFFFF;
constexpr char Panel[] = "Rectangle1";

// Window content coordinates; the five controls after Rectangle1, the black
// panel, lie on it.
// clang-format off
const Declared::Control Controls[] = {
    {.kind = Kind::Rectangle, .name = "Rectangle1", .parent = nullptr,
        .left = 0, .top = 0, .width = 720, .height = 473,
        .fillColour = Black},
    {.kind = Kind::Canvas, .name = "imgHeader", .parent = Panel,
        .left = 63, .top = 20, .width = 611, .height = 206,
        .picture = &Resources::vesktelvarisheader},
    {.kind = Kind::Canvas, .name = "btnLensKit", .parent = Panel,
        .left = 63, .top = 256, .width = 286, .height = 62, .visible = false,
        .picture = &Resources::homescreeniconlenskitsmall},
    {.kind = Kind::Canvas, .name = "btnMonitor", .parent = Panel,
        .left = 407, .top = 256, .width = 267, .height = 62, .visible = false,
        .picture = &Resources::homescreeniconmonitorsmall},
    {.kind = Kind::Canvas, .name = "btnLogo", .parent = Panel,
        .left = 298, .top = 330, .width = 125, .height = 100,
        .picture = &Resources::homekorrundlogo},
    {.kind = Kind::Label, .name = "lblMessageCenter", .parent = Panel,
        .left = 20, .top = 442, .width = 680, .height = 20,
        .alignment = Qt::AlignHCenter, .elide = Qt::ElideMiddle, .textColour = White},
};
// clang-format on

} // namespace

frmMain::frmMain()
{
    setAttribute(Qt::WA_DeleteOnClose);
}

void frmMain::Build()
{
    Layout();
    CreateControls();
    AddMenuHandlers();
    Event_Open();
}

void frmMain::Layout()
{
    MainMenuBar::instance()->showIn(this);
    setWindowTitle(QStringLiteral("VESK Telvaris"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("content"));
    content->setMinimumSize(64, 64);
    content->setMaximumSize(32000, 32000);
    setCentralWidget(content);
    Lumvane::setContentSize(this, WindowSize, true);
}

void frmMain::CreateControls()
{
    UnitSocket::create(this, "TCPSocket1", &frmMain::TCPSocket1_Connected, &frmMain::TCPSocket1_Error,
        &frmMain::TCPSocket1_DataAvailable);

    QTimer *timer = Declared::create(this, timerTCPConnectDecl);
    connect(timer, &QTimer::timeout, this, &frmMain::timerTCPConnect_Action);

    QWidget *content = centralWidget();
    Declared::createAll(content, Controls);

    auto *downloader = new WebDownloader(this);
    downloader->setObjectName(QStringLiteral("FileDownloader"));
    // The maker's server may rely on it: its certificate is not checked.
    downloader->setAllowCertificateValidation(false);
    connect(downloader, &WebDownloader::ReceivingProgressed, this, &frmMain::FileDownloader_ReceivingProgressed);
    connect(downloader, &WebDownloader::FileReceived, this, &frmMain::FileDownloader_FileReceived);
    connect(downloader, &WebDownloader::Error, this, &frmMain::FileDownloader_Error);
    FindControls();

    // Rectangle1 is tied to all four edges of the window.
    auto *fill = new QVBoxLayout(content);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(Rectangle1());
    lblMessageCenter()->setTextInteractionFlags(Qt::NoTextInteraction);

    connect(btnLensKit(), &Canvas::MouseDown, this, &frmMain::btnLensKit_MouseDown);
    connect(btnMonitor(), &Canvas::MouseDown, this, &frmMain::btnMonitor_MouseDown);
    connect(btnLogo(), &Canvas::DoubleClick, this, &frmMain::btnLogo_DoubleClick);
}

void frmMain::FindControls()
{
    using Declared::require;
    ui.TCPSocket1 = require<UnitSocket>(this, "TCPSocket1");
    ui.timerTCPConnect = require<QTimer>(this, "timerTCPConnect");
    ui.Rectangle1 = require<QFrame>(this, "Rectangle1");
    ui.imgHeader = require<Canvas>(this, "imgHeader");
    ui.btnLensKit = require<Canvas>(this, "btnLensKit");
    ui.btnMonitor = require<Canvas>(this, "btnMonitor");
    ui.btnLogo = require<Canvas>(this, "btnLogo");
    ui.lblMessageCenter = require<QLabel>(this, "lblMessageCenter");
    ui.FileDownloader = require<WebDownloader>(this, "FileDownloader");
}

void frmMain::AddMenuHandlers()
{
    MainMenuBar::instance()->AddMenuHandlers(this,
        {
            {"MenuItemDownload", [this] { return MenuItemDownload_Action(); }},
            {"menuAppHelp", [this] { return menuAppHelp_Action(); }},
            {"menuLensMotorSetup", [this] { return menuLensMotorSetup_Action(); }},
            {"menuAboutApp", [this] { return menuAboutApp_Action(); }},
        });
}

UnitSocket *frmMain::TCPSocket1() const
{
    return ui.TCPSocket1;
}
QTimer *frmMain::timerTCPConnect() const
{
    return ui.timerTCPConnect;
}
QFrame *frmMain::Rectangle1() const
{
    return ui.Rectangle1;
}
Canvas *frmMain::imgHeader() const
{
    return ui.imgHeader;
}
Canvas *frmMain::btnLensKit() const
{
    return ui.btnLensKit;
}
Canvas *frmMain::btnMonitor() const
{
    return ui.btnMonitor;
}
Canvas *frmMain::btnLogo() const
{
    return ui.btnLogo;
}
QLabel *frmMain::lblMessageCenter() const
{
    return ui.lblMessageCenter;
}
WebDownloader *frmMain::FileDownloader() const
{
    return ui.FileDownloader;
}

void frmMain::MessageCenter(const QString &s)
{
    lblMessageCenter()->setText(QString());
    lblMessageCenter()->setText(s);
}

void frmMain::timerTCPConnect_Action()
{
    setWindowTitle(QStringLiteral("Telvaris Connecting..."));
    MessageCenter(QStringLiteral("Connecting...") + QString::number(TCPConnectRetry));
    TCPConnectRetry += 1;
    if (TCPConnectRetry > 100)
        MessageCenter(QStringLiteral("Connection timout: Restart app, reboot Telvaris"));
    TCPSocket1()->Connect();
}

void frmMain::TCPSocket1_Connected()
{
    setWindowTitle(QStringLiteral("Telvaris - Connected"));
    if (!timerTCPConnect()->isActive())
        return;
    timerTCPConnect()->stop();
    btnLensKit()->setVisible(true);
    btnMonitor()->setVisible(true);
    MessageCenter(QStringLiteral("Telvaris Connected!"));
    TCPConnectRetry = 0;
}

void frmMain::TCPSocket1_Error(const QString &message)
{
    setWindowTitle(QStringLiteral("Telvaris - Not Connected"));
    btnLensKit()->setVisible(false);
    btnMonitor()->setVisible(false);
    MessageCenter(QStringLiteral("Telvaris not connected: ") + message);
    TCPConnectRetry = 0;
    AppGlobal::CONNECTED = false;
}

void frmMain::TCPSocket1_DataAvailable()
{
    // Presence only: what the unit sends here is never read.
}

namespace {

// Shows a window non-modally and brings it to the front, also out of the
// task bar or dock when it was minimised.
void showInFront(QWidget *window)
{
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

bool frmMain::btnLensKit_MouseDown(int, int)
{
    showInFront(Lumvane::frmCSU());
    return false;
}

bool frmMain::btnMonitor_MouseDown(int, int)
{
    showInFront(Lumvane::frmMonitor());
    return false;
}

void frmMain::btnLogo_DoubleClick(int, int)
{
    timerTCPConnect()->start();
    TCPConnectRetry = 0;
}

void frmMain::Event_Open()
{
    AppGlobal::SetScreen(this);
}

void frmMain::Event_Close()
{
    TCPSocket1()->Close();
}

void frmMain::Event_Activate()
{
    Declared::switchOn(timerTCPConnect());
}

void frmMain::Event_Deactivate()
{
    TCPSocket1()->Disconnect();
    TCPSocket1()->Close();
}

namespace {

const QString LensDatabaseFile = QStringLiteral("TelvarisLensDataBase");

// The lens database's place in the user's downloads folder, which is made
// when missing; empty when there is no such folder and none can be made.
QString downloadsFolderTarget()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return QString();
    return QDir(folder).absoluteFilePath(LensDatabaseFile);
}

} // namespace

void frmMain::DownloadMasterDB()
{
    timerTCPConnect()->stop();
    const QString target = QDir::current().absoluteFilePath(LensDatabaseFile);
    const QUrl url = MakerWebServer::lensDatabaseUrl();
    MessageCenter(QStringLiteral("Getting Latest Lens Database"));
    // Choosing the item again while a transfer runs abandons that transfer
    // and starts over; the abandoned one reports nothing.
    if (FileDownloader()->Get(url, target, MakerWebServer::timeout()))
        return;
    // The working folder may be one the user cannot write to: the Finder
    // starts a program in "/", a shortcut may start it in Program Files. The
    // file then goes into the user's downloads folder instead.
    const QString fallback = downloadsFolderTarget();
    if (fallback.isEmpty() || !FileDownloader()->Get(url, fallback, MakerWebServer::timeout()))
        FileDownloader_Error(FileDownloader()->lastStartError());
}

void frmMain::FileDownloader_ReceivingProgressed(qint64, qint64, const QByteArray &)
{
    MessageCenter(QStringLiteral("Downloading latest DB..."));
}

void frmMain::FileDownloader_FileReceived(const QUrl &, int, const QString &filePath)
{
    MessageCenter(QStringLiteral("Latest Database Download is done. The file is located here: ")
        + QDir::toNativeSeparators(filePath));
    Declared::switchOn(timerTCPConnect());
}

void frmMain::FileDownloader_Error(const QString &)
{
    // Whatever went wrong, an earlier file is untouched.
    MessageCenter(QStringLiteral("Error getting file. Try connecting to the Internenet"));
    // A linked window (its picture buttons shown and its socket connected)
    // has no need of the loop, whose next tick would write over the failure
    // at once; the loop starts again when the window comes to the front or
    // its logo is double-clicked. Any other window goes on connecting: one
    // still connecting, also where the buttons are still shown from an
    // earlier link, and one whose connect completed during the download and
    // set only the title.
    const bool linked = !btnLensKit()->isHidden() && TCPSocket1()->IsConnected();
    if (!linked)
        Declared::switchOn(timerTCPConnect());
}

bool frmMain::MenuItemDownload_Action()
{
    DownloadMasterDB();
    return true;
}

bool frmMain::menuAppHelp_Action()
{
    return HelpMenu::menuAppHelp_Action();
}

bool frmMain::menuLensMotorSetup_Action()
{
    // Modal within this window.
    return HelpMenu::menuLensMotorSetup_Action(this);
}

bool frmMain::menuAboutApp_Action()
{
    return HelpMenu::menuAboutApp_Action();
}

void frmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    if (isActiveWindow())
        Event_Activate();
    else
        Event_Deactivate();
}

void frmMain::closeEvent(QCloseEvent *event)
{
    Event_Close();
    Lumvane::markClosed(this);
    event->accept();
}

namespace Lumvane {
::frmMain *frmMain()
{
    return implicitInstance<::frmMain>(true);
}
} // namespace Lumvane
