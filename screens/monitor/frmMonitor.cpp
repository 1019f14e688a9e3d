#include "frmMonitor.h"

#include "AppGlobal.h"
#include "Canvas.h"
#include "DeclaredControls.h"
#include "ImplicitInstance.h"
#include "LabelPacer.h"
#include "Resources.h"
#include "SetScreen.h"
#include "UnitProtocol.h"
#include "UnitSocket.h"

#include <QCloseEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QLabel>
#include <QTimer>

#include <span>

namespace {

using Declared::Kind;

constexpr QSize WindowSize(1106, 644);

constexpr Declared::DeclaredColour Black = 0x00000000;
constexpr Declared::DeclaredColour White = 0x00FFFFFF;

// What the readouts show before the first sample of a link.
constexpr const char *NoReading = "00";

// The visual controls in the order they are created; the socket and the two
// timers are created between the readouts and the header picture. The texts
// are white on the window's black; the bar between the readouts is white with
// a one-pixel black border.
// clang-format off
const Declared::Control Controls[] = {
    {.kind = Kind::Label, .name = "txtFeet", .parent = nullptr,
        .left = 106, .top = 209, .width = 452, .height = 346,
        .text = NoReading, .tabIndex = 0, .textColour = White},
    {.kind = Kind::Label, .name = "txtInches", .parent = nullptr,
        .left = 632, .top = 212, .width = 347, .height = 250,
        .text = NoReading, .tabIndex = 1, .textColour = White},
    {.kind = Kind::Canvas, .name = "Canvas1", .parent = nullptr,
        .left = 245, .top = 10, .width = 615, .height = 203, .tabIndex = 2,
        .picture = &Resources::vesktelvarisheader},
    {.kind = Kind::Label, .name = "Label1", .parent = nullptr,
        .left = 632, .top = 500, .width = 454, .height = 124,
        .text = "FT - IN", .tabIndex = 3, .textColour = White},
    {.kind = Kind::Rectangle, .name = "Rectangle1", .parent = nullptr,
        .left = 562, .top = 269, .width = 8, .height = 346, .tabIndex = 4,
        .fillColour = White, .borderColour = Black, .borderWidth = 1},
};
// clang-format on
constexpr std::size_t ReadoutCount = 2; // txtFeet and txtInches come first

const Declared::Timer timerTCPConnectDecl {"timerTCPConnect", 1000};
const Declared::Timer timerToggleDiagDecl {"timerToggleDiag", 500};

// Declared text sizes, set by the labels' Open handlers.
constexpr int FeetSize = 350;
constexpr int InchesSize = 250;
constexpr int CaptionSize = 115;

// Every reading of two digits, "00" to "99": what a readout must show whole.
const QStringList &twoDigitTexts()
{
    static const QStringList texts = [] {
        QStringList all;
        for (char tens = '0'; tens <= '9'; ++tens)
            for (char ones = '0'; ones <= '9'; ++ones)
                all << QString(QLatin1Char(tens)) + QLatin1Char(ones);
        return all;
    }();
    return texts;
}

// Whether the glyphs of each sample, drawn as a label draws one line with its
// default alignment (left, vertically centred), lie inside `box` with a pixel
// to spare on every side.
bool inkFits(const QFont &font, const QRect &box, const QStringList &samples)
{
    const QFontMetricsF metrics(font);
    const qreal baseline = box.top() + (box.height() - (metrics.ascent() + metrics.descent())) / 2 + metrics.ascent();
    const QRectF inside = QRectF(box).adjusted(1, 1, -1, -1);
    for (const QString &sample : samples)
        if (!inside.contains(metrics.tightBoundingRect(sample).translated(box.left(), baseline)))
            return false;
    return true;
}

// Gives the label a text size of `size` pixels, or less where the font's
// glyphs for any of `samples` would not lie whole inside the label's box at
// that size. Sizes are in the window's own pixels, whatever the screen's
// density.
void setTextSize(QLabel *label, int size, const QStringList &samples)
{
    QFont font = label->font();
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
    const QRect box = label->contentsRect();
    label->setFont(Declared::steppedDown(font, size, [&](const QFont &f) { return inkFits(f, box, samples); }));
}

} // namespace

frmMonitor::frmMonitor()
{
    setAttribute(Qt::WA_DeleteOnClose);
}

void frmMonitor::Build()
{
    // Built and opened in one go: no timer ticks before Event_Open has run.
    Layout();
    CreateControls();
    OpenControls();
    Event_Open();
}

void frmMonitor::Layout()
{
    setWindowTitle(QStringLiteral("Range Monitor"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
        | Qt::WindowMinimizeButtonHint);
    setFixedSize(WindowSize);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
}

void frmMonitor::CreateControls()
{
    const std::span<const Declared::Control> rows(Controls);
    for (const Declared::Control &row : rows.first(ReadoutCount))
        Declared::create(this, row);

    UnitSocket::create(this, "TCPSocket1", &frmMonitor::TCPSocket1_Connected, &frmMonitor::TCPSocket1_Error,
        &frmMonitor::TCPSocket1_DataAvailable);
    connect(Declared::create(this, timerTCPConnectDecl), &QTimer::timeout, this, &frmMonitor::timerTCPConnect_Action);
    connect(Declared::create(this, timerToggleDiagDecl), &QTimer::timeout, this, &frmMonitor::timerToggleDiag_Action);

    for (const Declared::Control &row : rows.subspan(ReadoutCount))
        Declared::create(this, row);
    FindControls();
    m_feetPacer = new LabelPacer(txtFeet());
    m_inchesPacer = new LabelPacer(txtInches());

    // The texts are not selectable.
    for (QLabel *label : {txtFeet(), txtInches(), Label1()})
        label->setTextInteractionFlags(Qt::NoTextInteraction);
}

void frmMonitor::FindControls()
{
    using Declared::require;
    ui.txtFeet = require<QLabel>(this, "txtFeet");
    ui.txtInches = require<QLabel>(this, "txtInches");
    ui.TCPSocket1 = require<UnitSocket>(this, "TCPSocket1");
    ui.timerTCPConnect = require<QTimer>(this, "timerTCPConnect");
    ui.timerToggleDiag = require<QTimer>(this, "timerToggleDiag");
    ui.Canvas1 = require<Canvas>(this, "Canvas1");
    ui.Label1 = require<QLabel>(this, "Label1");
    ui.Rectangle1 = require<QFrame>(this, "Rectangle1");
}

// The controls' own opening, before the window's.
void frmMonitor::OpenControls()
{
    txtFeet_Open(txtFeet());
    txtInches_Open(txtInches());
    Label1_Open(Label1());
}

void frmMonitor::txtFeet_Open(QLabel *label)
{
    setTextSize(label, FeetSize, twoDigitTexts());
}

void frmMonitor::txtInches_Open(QLabel *label)
{
    setTextSize(label, InchesSize, twoDigitTexts());
}

void frmMonitor::Label1_Open(QLabel *label)
{
    setTextSize(label, CaptionSize, {label->text()});
}

void frmMonitor::Event_Open()
{
    timerToggleDiag()->stop();
    InitForm();
}

void frmMonitor::InitForm()
{
    AppGlobal::SetScreen(this);
}

// --- The link ----------------------------------------------------------------

void frmMonitor::timerTCPConnect_Action()
{
    // The socket decides what a request does while a connect is under way.
    TCPSocket1()->Connect();
}

void frmMonitor::TCPSocket1_Connected()
{
    // A connect that completes after the loop has stopped changes nothing.
    if (!timerTCPConnect()->isActive())
        return;
    timerTCPConnect()->stop();
    AppGlobal::CONNECTED = true;
    Declared::switchOn(timerToggleDiag());
    setWindowTitle(QStringLiteral("Telvaris - Connected"));
    // A new link starts as the first one did: until its first sample, the
    // distance measured before the link was lost is not shown as the unit's.
    showReadouts(QString::fromLatin1(NoReading), QString::fromLatin1(NoReading));
}

void frmMonitor::TCPSocket1_Error(const QString &)
{
    AppGlobal::CONNECTED = false;
    // Whether the unit's stream outlived the link is not known: the next link
    // asks for it as a fresh one does, its first "D1" one period after it is
    // made. A stream that did outlive it sends samples before then, and
    // those stop the asking.
    AppGlobal::DIAGENABLED = false;
    timerToggleDiag()->stop();
    setWindowTitle(QStringLiteral("Telvaris - Not Connected!"));
    Declared::switchOn(timerTCPConnect());
}

// --- The range stream --------------------------------------------------------

void frmMonitor::timerToggleDiag_Action()
{
    if (!AppGlobal::DIAGENABLED)
        ToggleDiag();
    else
        timerToggleDiag()->stop();
}

void frmMonitor::ToggleDiag()
{
    TCPSocket1()->Write(UnitProtocol::DiagToggle());
}

void frmMonitor::TCPSocket1_DataAvailable()
{
    // One reading at most per read; nothing is kept for the next read.
    const std::optional<UnitProtocol::DiagReading> reading = UnitProtocol::monitorReading(TCPSocket1()->ReadAll());
    if (!reading) {
        AppGlobal::DIAGENABLED = false;
        return;
    }
    AppGlobal::DIAGENABLED = true;
    timerToggleDiag()->stop();
    showReadouts(reading->feet, reading->inches);
}

// The readouts hold each reading as it comes, but a stream brings up to a
// thousand a second, far more than a screen shows: they are drawn at the
// screen's pace, each frame with the newest reading.
void frmMonitor::showReadouts(const QString &feet, const QString &inches)
{
    m_feetPacer->setText(feet);
    m_inchesPacer->setText(inches);
}

void frmMonitor::Event_Close()
{
    // One more "D1" switches a running stream off.
    if (AppGlobal::DIAGENABLED) {
        AppGlobal::DIAGENABLED = false;
        ToggleDiag();
    }
    TCPSocket1()->Close();
}

void frmMonitor::closeEvent(QCloseEvent *event)
{
    Event_Close();
    // The window is deleted on the next pass of the event loop; nothing of it
    // may run, or connect again, in between.
    timerTCPConnect()->stop();
    timerToggleDiag()->stop();
    TCPSocket1()->disconnect(this);
    Lumvane::markClosed(this);
    event->accept();
}

namespace Lumvane {
::frmMonitor *frmMonitor()
{
    return implicitInstance<::frmMonitor>(true);
}
} // namespace Lumvane
