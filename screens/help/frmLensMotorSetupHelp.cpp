/*
 * Builds the lens motor set-up help: a topic list on top and, below it, a black panel holding a
 * looping clip player, the help text and the calibrate picture. The Topics table drives both
 * sides: its row texts are joined at compile time into the list's declared text, and
 * Listbox1_Change maps the chosen row back to its topic to show the title, the text, and the
 * topic's clip or the picture. The handlers reach the controls through the ui pointers that
 * controlsCreated fills, so they rely on it having run. Unlike the other help windows this one can
 * be resized, and the panel is anchored left, right and bottom.
 */
#include "frmLensMotorSetupHelp.h"

#include "Canvas.h"
#include "DeclaredControls.h"
#include "ImplicitInstance.h"
#include "LineEnd.h"
#include "ListBox.h"
#include "MoviePlayer.h"
#include "Resources.h"

#include <QFrame>
#include <QLabel>

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>

namespace {

using Declared::Kind;

// The declared 600 by 328 lies within the limits, so the window opens at that size, and the wide
// limits leave resizing free.
const HelpWindow::Settings Window {
    .title = "Lens Motor Setup",
    .size = {600, 328},
    .minimum = {64, 64},
    .maximum = {32000, 32000},
    .resizable = true,
    .minimiseButton = true,
    .maximiseButton = true,
};

// Where the calibrate picture stands: its declared place, or within the
// area of the hidden player, centred across the player's width.
constexpr int CalibrateDeclaredLeft = 175;
// The 78-wide picture centred across the 162-wide player, which stands at x 0: (162 − 78) / 2 =
// 42.
constexpr int CalibrateInPlayerLeft = 42;

// What a topic shows beside its text: a looping clip, the calibrate picture,
// or neither.
enum class TopicKind { Clip, Picture, Text };

struct Topic {
    const char *row; // the text of the list row that chooses it
    const char *title;
    TopicKind kind;
    // Null for picture and text topics; Listbox1_Change calls it only for clip topics.
    Movie *(*clip)(); // clip topics
    std::initializer_list<const char *> lines; // joined with the platform's line end
};

// In list order: the list's rows are these topics' row texts, so a row and
// its topic cannot part.
// clang-format off
constexpr Topic Topics[] = {
    {"LENS INIT - SET MIN", "Set Minimum Distance", TopicKind::Clip, &Resources::MINcropped, {
        "Connect the system: for a Halvik camera system, connect the Steervo to the Halvik system, then connect "
        "and calibrate the focus motor.",
        "Use the Steervo to move the focus motor and lens to the close-focus mark, without going past the mark.",
        "Press the \"Set MIN\" button to store the value.",
    }},
    {"LENS INIT - SET MAX", "Set Maximum Distance", TopicKind::Clip, &Resources::MAXcropped, {
        "Once the minimum (close-focus) value is set, move the focus motor and lens to the infinity mark, without "
        "going past the mark.",
        "Press the \"Set MAX\" button to store the value.",
        "Once the Max Value is set the initilization is complete and the lens can be stored.",
    }},
    {"LASER ALIGNMENT", "Laser Alignement", TopicKind::Picture, nullptr, {
        "Set a subject at the furthest focus point of the scene that will have to be focused on, switch on the red "
        "laser and aim it at the subject at about the height you want to capture.",
        "Place the cling rectical on your field monitor at the location of the laser.",
    }},
    {"TELVARIS OFFSET", "Set Offset Distance", TopicKind::Picture, nullptr, {
        "Depnding on Telvaris placement, the offset may need to be adjusted. ",
        "Set a subject at the nearest whole-number distance mark of the lens (3 feet, for example), then turn the "
        "(SELECT/SET) wheel on the side of the Steervo until the lens and the Telvaris readout match.",
    }},
    {"READ LENSES", "Read Lenses from Telvaris", TopicKind::Text, nullptr, {
        "The lenses stored in the Telvaris can be read back, but not all data is stored in the Telvaris: the F-stop "
        "will not be filled in and is there only as your own reference.",
    }},
    {"LOAD KIT", "Load a saved kit from a local database", TopicKind::Text, nullptr, {
        "You can load a lens kit from local file on your computer. The file will be saved as a .qvd file.",
    }},
    {"SAVE KIT", "Save a kit to a local database", TopicKind::Text, nullptr, {
        "You can save a lens kit to a local file on your computer. The file will be saved as a .qvd file.",
    }},
    {"UTILITIES MENU", "Utilities Menu", TopicKind::Text, nullptr, {
        "MAIN SCREEN/Download Latest Lenses - A master database holds a number of lenses that come already "
        "configured. Downloading it is not necessary, but it may help.",
        "",
        "LENS DATABASE SCREEN/Reset Lenses - Loads a default set of lens data.",
        "",
        "LENS DATABASE SCREEN/Send Lenses - Sends the lenses shown on the screen. Use this option with caution: "
        "the minimum and maximum lens values are not verified when it is used.",
    }},
    {"TROUBLESHOOTING", "Troubleshooting", TopicKind::Text, nullptr, {
        "Most set-up problems are solved by rebooting the Telvaris and restarting this application. With "
        "communication problems, check the WiFi settings of your computer.",
    }},
};
// clang-format on

// The list's rows declared as one text, one row per line: the topics' row
// texts separated by the platform's line end, none after the last.
constexpr std::string_view RowSeparator = LUMVANE_EOL;

// Adds each row and one separator per row, then trades the extra separator for the terminating
// zero. With a two-byte line end and rows of 19, 19 and 15 characters: 21 + 21 + 17 = 59, minus 2
// plus 1 gives 58, which is 53 characters, two separators of two bytes and the zero.
constexpr std::size_t topicRowLinesSize()
{
    std::size_t size = 0;
    for (const Topic &topic : Topics)
        size += std::string_view(topic.row).size() + RowSeparator.size();
    return size - RowSeparator.size() + 1; // the last row's separator gives way to the terminating zero
}

// Runs at compile time: the separator goes before every row but the first, and the
// zero-initialised array leaves its last byte as the terminator that topicRowLinesSize counted.
constexpr auto TopicRowLines = [] {
    std::array<char, topicRowLinesSize()> text {};
    std::size_t at = 0;
    for (const Topic &topic : Topics) {
        if (at > 0)
            for (char c : RowSeparator)
                text[at++] = c;
        for (char c : std::string_view(topic.row))
            text[at++] = c;
    }
    return text;
}();

constexpr Declared::DeclaredColour Black = 0x00000000;
constexpr Declared::DeclaredColour White = 0x00FFFFFF;
// The parent name of the three panel controls; it must match Rectangle1's declared name.
constexpr char Panel[] = "Rectangle1";

// In creation order. Rectangle1, the black panel, carries the next three;
// their places are window coordinates too.
// clang-format off
const Declared::Control Controls[] = {
    {.kind = Kind::Rectangle, .name = "Rectangle1", .parent = nullptr,
        .left = 0, .top = 112, .width = 600, .height = 216, .tabIndex = 2,
        .fillColour = Black, .borderColour = Black, .borderWidth = 1,
        .anchors = Declared::AnchorLeft | Declared::AnchorRight | Declared::AnchorBottom},
    {.kind = Kind::MoviePlayer, .name = "MoviePlayer1", .parent = Panel,
        .left = 0, .top = 112, .width = 162, .height = 196, .tabIndex = 0,
        .movie = &Resources::MINcropped, .repeat = true},
    {.kind = Kind::Label, .name = "txtHelpText", .parent = Panel,
        .left = 250, .top = 132, .width = 330, .height = 176, .tabIndex = 1,
        .multiline = true, .transparent = true, .textColour = White},
    {.kind = Kind::Canvas, .name = "imgCalibrate", .parent = Panel,
        .left = 175, .top = 166, .width = 78, .height = 76, .tabIndex = 2, .visible = false,
        .picture = &Resources::calibrateiconsmall},
    {.kind = Kind::ListBox, .name = "Listbox1", .parent = nullptr,
        .left = 11, .top = 9, .width = 229, .height = 77,
        .text = frmLensMotorSetupHelp::TopicRows(), .tabIndex = 3, .transparent = false},
    {.kind = Kind::Label, .name = "lblTopic", .parent = nullptr,
        .left = 262, .top = 38, .width = 318, .height = 20,
        .text = "Select a help topic", .tabIndex = 4,
        .transparent = false, .textColour = Black},
};
// clang-format on

const Topic *topicOfRow(const QString &rowText)
{
    // Compares exactly with each topic's row text; text that matches no row gives nullptr, and
    // Listbox1_Change then leaves the window as it is.
    for (const Topic &topic : Topics)
        if (rowText == QLatin1String(topic.row))
            return &topic;
    return nullptr;
}

QString helpText(const Topic &topic)
{
    QStringList lines;
    for (const char *line : topic.lines)
        lines.append(QString::fromUtf8(line));
    // Empty strings among a topic's lines come out as blank lines between its paragraphs.
    return LineEnd::joined(lines);
}

// The mouse handlers look for a row named "LENS INIT", in any letter case;
// no row is named so, so they never act.
bool namesLensInit(const ListBox *list)
{
    return list->CellTextAt(list->ListIndex()).compare(QLatin1String("LENS INIT"), Qt::CaseInsensitive) == 0;
}

} // namespace

frmLensMotorSetupHelp::frmLensMotorSetupHelp()
    : HelpWindow(Window, Controls)
{
}

// TopicRowLines ends in its zero byte, so its data can be handed out as a C string.
const char *frmLensMotorSetupHelp::TopicRows()
{
    return TopicRowLines.data();
}

void frmLensMotorSetupHelp::controlsCreated()
{
    using Declared::require;
    ui.Rectangle1 = require<QFrame>(this, "Rectangle1");
    ui.MoviePlayer1 = require<MoviePlayer>(this, "MoviePlayer1");
    ui.txtHelpText = require<QLabel>(this, "txtHelpText");
    ui.imgCalibrate = require<Canvas>(this, "imgCalibrate");
    ui.Listbox1 = require<ListBox>(this, "Listbox1");
    ui.lblTopic = require<QLabel>(this, "lblTopic");

    connect(MoviePlayer1(), &MoviePlayer::Stop, this, [this] { MoviePlayer1_Stop(MoviePlayer1()); });
    ListBox *list = Listbox1();
    connect(list, &ListBox::DoubleClick, this, [this, list] { Listbox1_DoubleClick(list); });
    list->setMouseDownHandler([this, list](int x, int y) { return Listbox1_MouseDown(list, x, y); });
    connect(list, &ListBox::Change, this, [this, list] { Listbox1_Change(list); });
    // Build raises Open only after controlsCreated has returned, so this connection is in place
    // before Open fires.
    connect(this, &HelpWindow::Open, this, &frmLensMotorSetupHelp::Event_Open);
}

// Left empty: a stopping clip changes nothing in the window.
void frmLensMotorSetupHelp::MoviePlayer1_Stop(MoviePlayer *)
{
}

void frmLensMotorSetupHelp::Event_Open()
{
}

void frmLensMotorSetupHelp::Listbox1_DoubleClick(ListBox *list)
{
    if (namesLensInit(list))
        PlayVID(Resources::MINcropped());
}

bool frmLensMotorSetupHelp::Listbox1_MouseDown(ListBox *list, int, int)
{
    if (namesLensInit(list))
        PlayVID(Resources::MINcropped());
    return false;
}

void frmLensMotorSetupHelp::Listbox1_Change(ListBox *list)
{
    const int index = list->ListIndex();
    const Topic *topic = topicOfRow(list->CellTextAt(index));
    if (!topic)
        return;

    const QString title = QString::fromUtf8(topic->title);
    // Clip topics put the picture back at its declared place and play their clip; picture topics
    // stop and hide the player and move the picture into the player's area; text topics hide both.
    switch (topic->kind) {
    case TopicKind::Clip:
        lblTopic()->setText(title);
        imgCalibrate()->hide();
        setCalibrateLeft(CalibrateDeclaredLeft);
        PlayVID(topic->clip());
        break;
    case TopicKind::Picture:
        lblTopic()->setText(title);
        putPlayerAway();
        setCalibrateLeft(CalibrateInPlayerLeft);
        imgCalibrate()->show();
        break;
    case TopicKind::Text:
        putPlayerAway();
        lblTopic()->setText(title);
        imgCalibrate()->hide();
        setCalibrateLeft(CalibrateDeclaredLeft);
        break;
    }
    // Set last, for every kind, so the help text always belongs to the chosen topic.
    txtHelpText()->setText(LineEnd::forDisplay(helpText(*topic)));
}

// A clip that could not be opened arrives as null and is passed to the player as it is.
void frmLensMotorSetupHelp::PlayVID(Movie *movie)
{
    MoviePlayer1()->setMovie(movie);
    if (MoviePlayer1()->isHidden())
        MoviePlayer1()->show();
    MoviePlayer1()->play();
}

// Stops before hiding so that a hidden player is not left playing; a player already hidden is
// taken as stopped, and both calls are skipped.
void frmLensMotorSetupHelp::putPlayerAway()
{
    if (MoviePlayer1()->isHidden())
        return;
    MoviePlayer1()->stop();
    MoviePlayer1()->hide();
}

void frmLensMotorSetupHelp::setCalibrateLeft(int left)
{
    Canvas *picture = imgCalibrate();
    // The picture's parent is the panel, so move() takes panel coordinates; subtracting the
    // panel's left edge in window coordinates turns the window x into one. With the panel at its
    // declared window x of 0, a left of 42 moves the picture to x 42 within the panel.
    const int parentLeft = picture->parentWidget()->mapTo(this, QPoint()).x();
    picture->move(left - parentLeft, picture->y());
}

namespace Lumvane {
::frmLensMotorSetupHelp *frmLensMotorSetupHelp()
{
    return implicitInstance<::frmLensMotorSetupHelp>(false);
}
} // namespace Lumvane
