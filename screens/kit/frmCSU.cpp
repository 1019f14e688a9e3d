/*
 * Builds the lens kit window and covers its whole life from opening to closing. A table lists
 * every control and a second table lists every timer with its tick handler. Build turns them into
 * widgets, finds them again by name, wires the slot buttons, labels and menu items to their
 * handlers, fills the smoothing popups and then opens the window. Closing shuts the unit socket,
 * stops every timer and marks the window closed, so the next call to Lumvane::frmCSU builds a
 * fresh window. All later work reaches the controls through the pointers that FindControls stores
 * in ui.
 */
#include "frmCSU.h"

#include "AppGlobal.h"
#include "DeclaredControls.h"
#include "HelpWindow.h"
#include "ImplicitInstance.h"
#include "LensKit.h"
#include "MainMenuBar.h"
#include "SetScreen.h"
#include "UnitSocket.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QToolTip>

#include <functional>

namespace {

using Declared::Kind;

// The size of the content area. The status line ends at 462 + 20 = 482, inside the 502 height. The
// AD and motor-direction holders start at left 877 or more, which is past the 866 width, so they
// fall outside the area.
constexpr QSize WindowSize(866, 502);
// The parent name that places a row inside the lens group. It must equal the group row's own name,
// "gbLenses", or the rows that use it would have no parent to find.
constexpr char Group[] = "gbLenses";

// Every widget of the window in the order it is created. Positions are window
// content coordinates, also inside the group. Creating the per-slot holders
// after the group keeps them above it when calibration moves them over a row.
// clang-format off
const Declared::Control Controls[] = {
    // kind             name               parent  left top  width height text             tooltip                                             hint               tab visible enabled
    {Kind::GroupBox,   "gbLenses",         nullptr, 20,  20, 810, 406, "Lens Database",  "Enter lens name 16 characters max",                "",                 0, true,  false},
    {Kind::Label,      "Label1",           Group,   40,  86,  49,  20, "Lens 1",         "",                                                 "",                 6},
    {Kind::TextField,  "txtLensName1",     Group,   94,  85, 210,  22, "",               "Select lens name or enter new 16 characters max",  "Enter Lens Name",  7},
    {Kind::Label,      "Label2",           Group,   40, 119,  49,  20, "Lens 2",         "",                                                 "",                13},
    {Kind::Label,      "Label3",           Group,   40, 152,  49,  20, "Lens 3",         "",                                                 "",                20},
    {Kind::Label,      "Label4",           Group,   40, 186,  49,  20, "Lens 4",         "",                                                 "",                27},
    {Kind::Label,      "Label5",           Group,   40, 218,  49,  20, "Lens 5",         "",                                                 "",                34},
    {Kind::Label,      "Label6",           Group,   40, 252,  49,  20, "Lens 6",         "",                                                 "",                41},
    {Kind::Label,      "Label7",           Group,   40, 286,  49,  20, "Lens 7",         "",                                                 "",                48},
    {Kind::Label,      "Label8",           Group,   40, 320,  49,  20, "Lens 8",         "",                                                 "",                55},
    {Kind::Label,      "Label9",           Group,   94,  59,  82,  20, "Lens Name",      "",                                                 "",                 1},
    {Kind::Label,      "Label10",          Group,  316,  59,  82,  20, "Focal Length",   "",                                                 "",                 2},
    {Kind::Label,      "Label11",          Group,  410,  59,  59,  20, "F/T Stop",       "",                                                 "",                 3},
    {Kind::Label,      "lblMinFocus",      Group,  498,  59,  96,  20, "Min Focus",      "",                                                 "",                 4},
    {Kind::TextField,  "txtFocalLength1",  Group,  315,  85,  80,  22, "",               "Enter Lens Focal Length",                          "mm",               8},
    {Kind::TextField,  "txtFStop1",        Group,  410,  85,  80,  22, "",               "Enter Lens F Stop",                                "",                 9},
    {Kind::TextField,  "txtMinFocus1",     Group,  498,  85,  80,  22, "",               "Enter Lens Minimum Focus in inches",               "inches",          10},
    {Kind::PopupMenu,  "txtSmoothing1",    Group,  607,  85,  80,  22, "",               "Select Smoothing",                                 "",                11},
    {Kind::Label,      "lblSmoothing",     Group,  607,  59, 105,  20, "Smoothing",      "",                                                 "",                 5},
    {Kind::TextField,  "txtFocalLength2",  Group,  315, 118,  80,  22, "",               "Enter Lens Focal Length",                          "mm",              15},
    {Kind::TextField,  "txtFStop2",        Group,  410, 118,  80,  22, "",               "Enter Lens F Stop",                                "",                16},
    {Kind::TextField,  "txtMinFocus2",     Group,  498, 118,  80,  22, "",               "Enter Lens Minimum Focus in inches",               "inches",          17},
    {Kind::PopupMenu,  "txtSmoothing2",    Group,  607, 118,  80,  22, "",               "Select Smoothing",                                 "",                18},
    {Kind::TextField,  "txtFocalLength3",  Group,  315, 151,  80,  22, "",               "Enter Lens Focal Length",                          "mm",              22},
    {Kind::TextField,  "txtFStop3",        Group,  410, 151,  80,  22, "",               "Enter Lens F Stop",                                "",                23},
    {Kind::TextField,  "txtMinFocus3",     Group,  498, 151,  80,  22, "",               "Enter Lens Minimum Focus in inches",               "inches",          24},
    {Kind::PopupMenu,  "txtSmoothing3",    Group,  607, 151,  80,  22, "",               "Select Smoothing",                                 "",                25},
    {Kind::TextField,  "txtFocalLength4",  Group,  315, 184,  80,  22, "",               "Enter Lens Focal Length",                          "mm",              29},
    {Kind::TextField,  "txtFStop4",        Group,  410, 184,  80,  22, "",               "Enter Lens F Stop",                                "",                30},
    {Kind::TextField,  "txtMinFocus4",     Group,  498, 184,  80,  22, "",               "Enter Lens Minimum Focus in inches",               "inches",          31},
    {Kind::PopupMenu,  "txtSmoothing4",    Group,  607, 184,  80,  22, "",               "Select Smoothing",                                 "",                32},
    {Kind::TextField,  "txtFocalLength5",  Group,  315, 218,  80,  22, "",               "Enter Lens Focal Length",                          "mm",              36},
    {Kind::TextField,  "txtFStop5",        Group,  410, 218,  80,  22, "",               "Enter Lens F Stop",                                "",                37},
    {Kind::TextField,  "txtMinFocus5",     Group,  498, 218,  80,  22, "",               "Enter Lens Minimum Focus in inches",               "inches",          38},
    {Kind::PopupMenu,  "txtSmoothing5",    Group,  607, 218,  80,  22, "",               "Select Smoothing",                                 "",                39},
    {Kind::TextField,  "txtFocalLength6",  Group,  315, 252,  80,  22, "",               "Enter Lens Focal Length",                          "mm",              43},
    {Kind::TextField,  "txtFStop6",        Group,  410, 252,  80,  22, "",               "Enter Lens F Stop",                                "",                44},
    {Kind::TextField,  "txtMinFocus6",     Group,  498, 252,  80,  22, "",               "Enter Lens Minimum Focus in inches",               "inches",          45},
    {Kind::PopupMenu,  "txtSmoothing6",    Group,  607, 252,  80,  22, "",               "Select Smoothing",                                 "",                46},
    {Kind::TextField,  "txtFocalLength7",  Group,  315, 286,  80,  22, "",               "Enter Lens Focal Length",                          "mm",              50},
    {Kind::TextField,  "txtFStop7",        Group,  410, 286,  80,  22, "",               "Enter Lens F Stop",                                "",                51},
    {Kind::TextField,  "txtMinFocus7",     Group,  498, 286,  80,  22, "",               "Enter Lens Minimum Focus in inches",               "inches",          52},
    {Kind::PopupMenu,  "txtSmoothing7",    Group,  607, 286,  80,  22, "",               "Select Smoothing",                                 "",                53},
    {Kind::TextField,  "txtFocalLength8",  Group,  315, 320,  80,  22, "",               "Enter Lens Focal Length",                          "mm",              57},
    {Kind::TextField,  "txtFStop8",        Group,  409, 320,  80,  22, "",               "Enter Lens F Stop",                                "",                58},
    {Kind::TextField,  "txtMinFocus8",     Group,  497, 320,  80,  22, "",               "Enter Lens Minimum Focus in inches",               "inches",          59},
    {Kind::PopupMenu,  "txtSmoothing8",    Group,  606, 320,  80,  22, "",               "Select Smoothing",                                 "",                60},
    {Kind::PushButton, "btnInit1",         Group,  700,  85,  80,  22, "INIT",           "",                                                 "",                12},
    {Kind::TextField,  "txtLensName2",     Group,   94, 118, 210,  22, "",               "Select lens name or enter new",                    "",                14},
    {Kind::TextField,  "txtLensName3",     Group,   94, 151, 210,  22, "",               "Select lens name or enter new",                    "",                21},
    {Kind::TextField,  "txtLensName4",     Group,   94, 185, 210,  22, "",               "Select lens name or enter new",                    "",                28},
    {Kind::TextField,  "txtLensName5",     Group,   94, 218, 210,  22, "",               "Select lens name or enter new",                    "",                35},
    {Kind::TextField,  "txtLensName6",     Group,   94, 252, 210,  22, "",               "Select lens name or enter new",                    "",                42},
    {Kind::TextField,  "txtLensName7",     Group,   94, 286, 210,  22, "",               "Select lens name or enter new",                    "",                49},
    {Kind::TextField,  "txtLensName8",     Group,   93, 320, 210,  22, "",               "Select lens name or enter new",                    "",                56},
    {Kind::PushButton, "btnInit2",         Group,  700, 118,  80,  22, "INIT",           "",                                                 "",                19},
    {Kind::PushButton, "btnInit3",         Group,  700, 151,  80,  22, "INIT",           "",                                                 "",                26},
    {Kind::PushButton, "btnInit4",         Group,  700, 184,  80,  22, "INIT",           "",                                                 "",                33},
    {Kind::PushButton, "btnInit5",         Group,  700, 218,  80,  22, "INIT",           "",                                                 "",                40},
    {Kind::PushButton, "btnInit6",         Group,  700, 252,  80,  22, "INIT",           "",                                                 "",                47},
    {Kind::PushButton, "btnInit7",         Group,  700, 286,  80,  22, "INIT",           "",                                                 "",                54},
    {Kind::PushButton, "btnInit8",         Group,  700, 320,  80,  22, "INIT",           "",                                                 "",                61},
    {Kind::PushButton, "btnRead1",         Group,  488, 373, 106,  22, "Read &Lenses",   "Read in lenes stored in Telvaris",                 "",                62},
    {Kind::PushButton, "btnSaveToLocal",   Group,  700, 373,  80,  22, "Save Kit",       "",                                                 "",                64},
    {Kind::PushButton, "btnLoadKit",       Group,  608, 373,  80,  22, "Load &Kit",      "",                                                 "",                63},
    {Kind::Label,      "lblKitName",       Group,   32,  41, 155,  20, "",               "",                                                 "",                 0},
    // The holders of each slot's AD readings and motor direction lie right of
    // the visible area; the motor directions are never shown.
    {Kind::Label,      "lblMaxADFocus1",   nullptr, 964, 86,  75,  20, "62000"},
    // The status line keeps a long message's start and end.
    {.kind = Kind::Label, .name = "lblMessageCenter", .parent = nullptr, .left = 20, .top = 462, .width = 801, .height = 20,
        .elide = Qt::ElideMiddle},
    {Kind::Label,      "txtMotorDirection1", nullptr, 1051, 86, 100, 20, "0", "", "", -1, false},
    {Kind::Label,      "txtMotorDirection2", nullptr, 1051, 119, 100, 20, "0", "", "", -1, false},
    {Kind::Label,      "txtMotorDirection3", nullptr, 1051, 152, 100, 20, "0", "", "", -1, false},
    {Kind::Label,      "txtMotorDirection4", nullptr, 1051, 185, 100, 20, "0", "", "", -1, false},
    {Kind::Label,      "txtMotorDirection5", nullptr, 1051, 219, 100, 20, "0", "", "", -1, false},
    {Kind::Label,      "txtMotorDirection6", nullptr, 1051, 253, 100, 20, "0", "", "", -1, false},
    {Kind::Label,      "txtMotorDirection7", nullptr, 1051, 287, 100, 20, "0", "", "", -1, false},
    {Kind::Label,      "txtMotorDirection8", nullptr, 1051, 321, 100, 20, "0", "", "", -1, false},
    {Kind::Label,      "lblMaxADFocus2",   nullptr, 964, 119, 75,  20, "62000"},
    {Kind::Label,      "lblMaxADFocus3",   nullptr, 964, 152, 75,  20, "62000"},
    {Kind::Label,      "lblMaxADFocus4",   nullptr, 964, 185, 75,  20, "62000"},
    {Kind::Label,      "lblMaxADFocus5",   nullptr, 964, 219, 75,  20, "62000"},
    {Kind::Label,      "lblMaxADFocus6",   nullptr, 964, 253, 75,  20, "62000"},
    {Kind::Label,      "lblMaxADFocus7",   nullptr, 964, 287, 75,  20, "62000"},
    {Kind::Label,      "lblMaxADFocus8",   nullptr, 964, 321, 75,  20, "62000"},
    {Kind::Label,      "lblMinADFocus8",   nullptr, 877, 321, 75,  20, "3200"},
    {Kind::Label,      "lblMinADFocus7",   nullptr, 877, 287, 75,  20, "3200"},
    {Kind::Label,      "lblMinADFocus6",   nullptr, 877, 253, 75,  20, "3200"},
    {Kind::Label,      "lblMinADFocus5",   nullptr, 877, 219, 75,  20, "3200"},
    {Kind::Label,      "lblMinADFocus4",   nullptr, 877, 185, 75,  20, "3200"},
    {Kind::Label,      "lblMinADFocus3",   nullptr, 877, 152, 75,  20, "3200"},
    {Kind::Label,      "lblMinADFocus2",   nullptr, 877, 119, 75,  20, "3200"},
    {Kind::Label,      "lblMinADFocus1",   nullptr, 877, 86,  75,  20, "3200"},
    {Kind::PushButton, "btnClose",         nullptr, 750, 438, 80,  22, "&Close",         "",                                                 "",                 1},
};

// Labels: opaque black text, drawing their own background; text fields: black
// text on opaque white.
const Declared::Colours ControlColours {
    Declared::colour(0x00000000), true, Declared::colour(0x00FFFFFF), Declared::colour(0x00000000)};

// The timers, in the order they are created, with the handler of their tick.
struct TimerDecl {
    // The timer's name, which FindControls later looks up with require<QTimer>, and the number the
    // table gives it.
    Declared::Timer timer;
    // The member that CreateControls connects to this timer's timeout signal.
    void (frmCSU::*handler)();
};
// Each name here must match a require<QTimer> call in FindControls, and all eight timers are
// stopped by name in closeEvent. Renaming one here means renaming it in both places.
const TimerDecl Timers[] = {
    {{"timerGetDB",         1000}, &frmCSU::timerGetDB_Action},
    {{"timerTCPConnect",    1000}, &frmCSU::timerTCPConnect_Action},
    {{"timerGetVersion",    1000}, &frmCSU::timerGetVersion_Action},
    {{"timerSendLenses",     500}, &frmCSU::timerSendLenses_Action},
    {{"timerToggleDiag",     100}, &frmCSU::timerToggleDiag_Action},
    {{"timerGetMinADFocus",   10}, &frmCSU::timerGetMinADFocus_Action},
    {{"timerGetMaxADFocus",   10}, &frmCSU::timerGetMaxADFocus_Action},
    {{"timerInitLens",        10}, &frmCSU::timerInitLens_Action},
};
// clang-format on

// Passes presses on a control to a handler with the press position; the
// press itself goes on to the control. A disabled control takes no press.
class MouseDownFilter : public QObject
{
public:
    // The filter is parented to the control it watches, so it is deleted along with that control.
    // The handler is moved in and called on each press that passes the checks below.
    MouseDownFilter(QWidget *parent, std::function<void(int x, int y)> handler)
        : QObject(parent)
        , m_handler(std::move(handler))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Yields null when the watched object is not a widget, and then no handler call can
        // happen.
        const auto *control = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::MouseButtonPress && control && control->isEnabled()) {
            // The event is addressed to the watched control, so this position is in that control's
            // own coordinates. For example, a click 5 pixels in from the left of Label3 gives x =
            // 5.
            const QPoint p = static_cast<QMouseEvent *>(event)->position().toPoint();
            m_handler(p.x(), p.y());
        }
        // Returning false lets the press go on to the label as usual; the filter only observes it.
        return false;
    }

private:
    std::function<void(int, int)> m_handler;
};

// A control without a tooltip of its own shows none, rather than its
// group's.
class NoTooltipFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    // One instance of this filter is shared by every watched control, so it ignores which control
    // is watched.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip)
            return false;
        // Hides any tooltip already on screen. Eating the event below then stops it from going on
        // to gbLenses, whose own tooltip would otherwise appear.
        QToolTip::hideText();
        return true;
    }
};

} // namespace

// The object is deleted after a close is accepted. That is why closeEvent must stop the timers and
// call markClosed before it accepts.
frmCSU::frmCSU()
{
    setAttribute(Qt::WA_DeleteOnClose);
}

void frmCSU::Build()
{
    // Built and opened in one go: no timer ticks before Event_Open has run.
    Layout();
    // Creates the widgets, timers and socket, finds them all and wires them. Every later step uses
    // the accessors this call fills in.
    CreateControls();
    AddMenuHandlers();
    // Runs before Event_Open, so the smoothing popups already hold their rows when ResetKit writes
    // the default kit into the slots.
    OpenControls();
    // Stops the timers and writes the default kit; see Event_Open and InitForm.
    Event_Open();
}

void frmCSU::Layout()
{
    MainMenuBar::instance()->showIn(this);
    setWindowTitle(QStringLiteral("Untitled"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Owned by the window, and then made its central widget, which createAll uses as the parent of
    // the top-level rows.
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("content"));
    // The declared black texts need a light window behind them, also under a
    // dark desktop theme.
    Declared::useLightPalette(content);
    setCentralWidget(content);
    Lumvane::setContentSize(this, WindowSize, false);
}

void frmCSU::CreateControls()
{
    // Builds the widgets row by row in table order. The first row is gbLenses, so it already
    // exists when later rows name Group as their parent.
    Declared::createAll(centralWidget(), Controls, ControlColours);

    // Each timer is a child of the window, so it lives as long as the window does.
    for (const TimerDecl &t : Timers)
        connect(Declared::create(this, t.timer), &QTimer::timeout, this, t.handler);

    // Registers the socket's connected, error and data handlers under the name that FindControls
    // looks up next.
    UnitSocket::create(this, "TCPSocket1", &frmCSU::TCPSocket1_Connected, &frmCSU::TCPSocket1_Error,
        &frmCSU::TCPSocket1_DataAvailable);
    // Must run after everything above has been created, since each control is looked up by name.
    // It must also run before the loops below, which go through the accessors.
    FindControls();

    // Only Label1 to Label8 are the "Lens n" row labels. Label9 to Label11 are column headers and
    // get no press handler.
    for (int slot = 1; slot <= Kit::SlotCount; ++slot) {
        Label(slot)->installEventFilter(
            new MouseDownFilter(Label(slot), [this, slot](int x, int y) { Label_MouseDown(slot, x, y); }));
        // The slot is captured by value, so each INIT button reports its own slot number. For
        // example, btnInit5 calls btnInit_Action(5).
        connect(btnInit(slot), &QPushButton::clicked, this, [this, slot] { btnInit_Action(slot); });
    }
    connect(btnRead1(), &QPushButton::clicked, this, &frmCSU::btnRead1_Action);
    connect(btnSaveToLocal(), &QPushButton::clicked, this, &frmCSU::btnSaveToLocal_Action);
    connect(btnLoadKit(), &QPushButton::clicked, this, &frmCSU::btnLoadKit_Action);
    connect(btnClose(), &QPushButton::clicked, this, &frmCSU::btnClose_Action);

    // btnClose is the window's cancel button.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // QAbstractButton::click does nothing on a disabled button, so Escape is as blocked as a mouse
    // click would be while Close is disabled.
    connect(escape, &QShortcut::activated, btnClose(), &QPushButton::click);

    auto *noTooltip = new NoTooltipFilter(this);
    // Only direct children of the group are checked, and every row whose parent is Group is one of
    // them. The row labels, column headers, INIT buttons, Save Kit, Load Kit and lblKitName have
    // no tooltip of their own, so they get the filter.
    for (QWidget *child : gbLenses()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child->toolTip().isEmpty())
            child->installEventFilter(noTooltip);
}

// Each pointer here is looked up by the name that its table row, timer row or socket creation gave
// it. Because the accessors index families with slot minus one, slot 3 maps to index 2.
void frmCSU::FindControls()
{
    using Declared::require;
    using Declared::requireFamily;
    ui.gbLenses = require<QGroupBox>(this, "gbLenses");
    // Eleven labels: Label1 to Label8 head the slot rows, and Label9 to Label11 are the "Lens
    // Name", "Focal Length" and "F/T Stop" headers.
    ui.Label = requireFamily<QLabel, 11>(this, "Label");
    ui.txtLensName = requireFamily<QLineEdit, Kit::SlotCount>(this, "txtLensName");
    ui.lblMinFocus = require<QLabel>(this, "lblMinFocus");
    ui.txtFocalLength = requireFamily<QLineEdit, Kit::SlotCount>(this, "txtFocalLength");
    ui.txtFStop = requireFamily<QLineEdit, Kit::SlotCount>(this, "txtFStop");
    ui.txtMinFocus = requireFamily<QLineEdit, Kit::SlotCount>(this, "txtMinFocus");
    ui.txtSmoothing = requireFamily<QComboBox, Kit::SlotCount>(this, "txtSmoothing");
    ui.lblSmoothing = require<QLabel>(this, "lblSmoothing");
    ui.btnInit = requireFamily<QPushButton, Kit::SlotCount>(this, "btnInit");
    ui.btnRead1 = require<QPushButton>(this, "btnRead1");
    ui.btnSaveToLocal = require<QPushButton>(this, "btnSaveToLocal");
    ui.btnLoadKit = require<QPushButton>(this, "btnLoadKit");
    ui.lblKitName = require<QLabel>(this, "lblKitName");
    ui.timerGetDB = require<QTimer>(this, "timerGetDB");
    ui.lblMaxADFocus = requireFamily<QLabel, Kit::SlotCount>(this, "lblMaxADFocus");
    ui.TCPSocket1 = require<UnitSocket>(this, "TCPSocket1");
    ui.timerTCPConnect = require<QTimer>(this, "timerTCPConnect");
    ui.timerGetVersion = require<QTimer>(this, "timerGetVersion");
    ui.timerSendLenses = require<QTimer>(this, "timerSendLenses");
    ui.timerToggleDiag = require<QTimer>(this, "timerToggleDiag");
    ui.timerGetMinADFocus = require<QTimer>(this, "timerGetMinADFocus");
    ui.timerGetMaxADFocus = require<QTimer>(this, "timerGetMaxADFocus");
    ui.lblMessageCenter = require<QLabel>(this, "lblMessageCenter");
    ui.txtMotorDirection = requireFamily<QLabel, Kit::SlotCount>(this, "txtMotorDirection");
    ui.timerInitLens = require<QTimer>(this, "timerInitLens");
    ui.lblMinADFocus = requireFamily<QLabel, Kit::SlotCount>(this, "lblMinADFocus");
    ui.btnClose = require<QPushButton>(this, "btnClose");
}

// A linear search of the control table by object name. For example, btnInit3 gives "INIT" and
// lblMinFocus gives "Min Focus". That lets captions changed at run time be put back as built.
QString frmCSU::DeclaredText(const QWidget *control)
{
    const QString name = control->objectName();
    for (const Declared::Control &row : Controls)
        if (name == QLatin1String(row.name))
            return QString::fromUtf8(row.text);
    // Stops the program for any widget that has no row in Controls, such as a timer, the socket or
    // the content widget. Only table controls may be passed here.
    qFatal("frmCSU declares no control named \"%s\"", qPrintable(name));
}

void frmCSU::AddMenuHandlers()
{
    // Binds each named menu item to its handler for this window. A handler's bool return reports
    // whether it handled the item.
    MainMenuBar::instance()->AddMenuHandlers(this,
        {
            {"menuAboutApp", [this] { return menuAboutApp_Action(); }},
            {"menuLensMotorSetup", [this] { return menuLensMotorSetup_Action(); }},
            {"menuAppHelp", [this] { return menuAppHelp_Action(); }},
            {"ResetLenses", [this] { return ResetLenses_Action(); }},
            {"SendAllLenses", [this] { return SendAllLenses_Action(); }},
        });
}

// The controls' own opening, before the window's.
void frmCSU::OpenControls()
{
    // Slots 1 to 8, the same range the accessors accept.
    for (int slot = 1; slot <= Kit::SlotCount; ++slot)
        txtSmoothing_Open(txtSmoothing(slot));
}

void frmCSU::txtSmoothing_Open(QComboBox *popup)
{
    // Appends rows to the popup, so a second call on the same popup would list each row twice.
    // Build calls this once per popup.
    popup->addItems(Kit::Smoothing::rowTexts());
}

// Stops seven of the eight timers. timerTCPConnect is left in whatever state its creation gave it.
void frmCSU::Event_Open()
{
    timerGetDB()->stop();
    timerSendLenses()->stop();
    timerToggleDiag()->stop();
    timerGetVersion()->stop();
    timerGetMinADFocus()->stop();
    timerGetMaxADFocus()->stop();
    timerInitLens()->stop();
    // Runs after the timers are stopped, so no tick can interleave with the default kit being
    // written.
    InitForm();
}

void frmCSU::InitForm()
{
    AppGlobal::SetScreen(this);
    ResetKit();
}

bool frmCSU::Event_CancelClose()
{
    // Closes the socket and then disconnects it, so nothing keeps talking to the unit after the
    // window has gone.
    TCPSocket1()->Close();
    TCPSocket1()->Disconnect();
    // Always false, so closeEvent never keeps the window open on its account.
    return false;
}

void frmCSU::closeEvent(QCloseEvent *event)
{
    // The branch is there for a true result, which Event_CancelClose never returns today.
    if (Event_CancelClose()) {
        event->ignore();
        return;
    }
    // The window is deleted on the next pass of the event loop; nothing of it
    // may run, or connect again, in between.
    for (QTimer *timer : {timerGetDB(), timerTCPConnect(), timerGetVersion(), timerSendLenses(), timerToggleDiag(),
             timerGetMinADFocus(), timerGetMaxADFocus(), timerInitLens()})
        timer->stop();
    // Tells the instance accessor that this window is gone, so a later Lumvane::frmCSU call builds
    // a new one rather than returning this one.
    Lumvane::markClosed(this);
    // Accepting lets Qt close the window, and WA_DeleteOnClose then schedules its deletion.
    event->accept();
}

void frmCSU::btnClose_Action()
{
    // This window: once it is closed the accessor would build a new one.
    close();
}

void frmCSU::MessageCenter(const QString &text)
{
    // The label was declared with middle elision, so a long message shows its start and end with
    // the centre cut out.
    lblMessageCenter()->setText(text);
}

bool frmCSU::menuAboutApp_Action()
{
    // Hands the About item to the shared help menu and passes on its result.
    return HelpMenu::menuAboutApp_Action();
}

bool frmCSU::menuLensMotorSetup_Action()
{
    // Plainly modal, not within this window.
    return HelpMenu::menuLensMotorSetup_Action(nullptr);
}

bool frmCSU::menuAppHelp_Action()
{
    // Hands the app help item to the shared help menu and passes on its result.
    return HelpMenu::menuAppHelp_Action();
}

bool frmCSU::SendAllLenses_Action()
{
    // PrepLenses sends only when CONNECTED is set or this window is linked. The item reports
    // itself handled either way.
    PrepLenses();
    return true;
}

namespace Lumvane {
::frmCSU *frmCSU()
{
    // Returns the open lens kit window, or builds and opens a new one.
    return implicitInstance<::frmCSU>(true);
}
} // namespace Lumvane
