#pragma once

#include "FittedText.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPixmap>
#include <QWidget>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

class Movie;
class QTimer;

// Windows declare their controls as tables of these rows; building a window
// creates each row's control in table order, names it, places it and applies
// its settings. Positions are window content coordinates, also for controls
// inside a group box or rectangle.
namespace Declared {

enum class Kind {
    Label, // QLabel
    TextField, // QLineEdit
    PushButton, // QPushButton
    PopupMenu, // QComboBox
    GroupBox, // CaptionGroupBox
    Canvas, // Canvas
    Rectangle, // QFrame, filled
    ListBox, // ListBox
    MoviePlayer, // MoviePlayer
};

// The window edges a control keeps its distance to when its parent is
// resized. Left and top: it stays where it is.
enum Anchor : unsigned {
    AnchorLeft = 1,
    AnchorTop = 2,
    AnchorRight = 4,
    AnchorBottom = 8,
};

// A declared font; "System" at size 0 is the platform's default font at its
// default size.
struct Font {
    const char *name = "System";
    int size = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

// Declared colours are written &hAARRGGBB, where alpha 00 means opaque.
using DeclaredColour = std::uint32_t;
QColor colour(DeclaredColour declared);

struct Control {
    Kind kind;
    const char *name;
    const char *parent; // nullptr: the window's content
    int left;
    int top;
    int width;
    int height;
    const char *text = ""; // label text, button caption, group title or list rows (one per line)
    const char *tooltip = "";
    const char *hint = ""; // shown in an empty text field
    int tabIndex = -1; // -1: no declared tab stop
    bool visible = true;
    bool enabled = true;
    // Canvases: the picture accessor whose result becomes the backdrop right
    // after the canvas is added, before its settings are applied.
    QPixmap (*picture)() = nullptr;
    // Movie players: the clip accessor whose result the player holds right
    // after it is added, before its settings are applied; and whether it
    // plays its movie again from the start each time it reaches the end.
    Movie *(*movie)() = nullptr;
    bool repeat = false;
    // Labels: text over several lines, each line end breaking a line and long
    // lines wrapping within the box; otherwise one line.
    bool multiline = false;
    // Labels: the text's horizontal alignment.
    Qt::Alignment alignment = Qt::AlignLeft;
    // One-line labels in the platform's font: where a text does not lie whole
    // in the box even at the smallest fitted size, the part of it left out
    // when it is drawn.
    Qt::TextElideMode elide = Qt::ElideRight;
    // Labels paint their own background unless transparent; rectangles and
    // list boxes always do.
    bool transparent = true;
    // None: the platform's colour.
    std::optional<DeclaredColour> textColour {};
    // Rectangles: the fill, and a border `borderWidth` wide.
    std::optional<DeclaredColour> fillColour {};
    std::optional<DeclaredColour> borderColour {};
    int borderWidth = 0;
    Font font {};
    unsigned anchors = AnchorLeft | AnchorTop;
};

struct Timer {
    const char *name;
    int periodMs;
};

// The colours a window declares for all its labels and text fields at once
// (a row's own textColour and transparency are applied first), applied to
// each one as it is created. An invalid colour leaves the palette's own.
// They hold for the enabled look (active and inactive window); a disabled
// control keeps the palette's disabled colours.
struct Colours {
    QColor labelText;
    bool labelsOpaque = false; // a label fills its background with the window colour
    QColor fieldBackground;
    QColor fieldText;
};

// Gives a window's content the style's standard (light) palette and has it
// draw its own background in it, so that declared dark text on it stays
// readable whatever palette the desktop theme gives the application, also
// when the theme changes while the window is open.
void useLightPalette(QWidget *content);

// Creates one control under `content` (or under the named parent control)
// and returns it. Labels, buttons, text fields, popup menus and list boxes
// declared in the platform's font, and group box captions, keep their texts
// whole (FittedText.h).
QWidget *create(QWidget *content, const Control &row, const Colours &colours = {});

// Creates every row in order, then chains the keyboard focus: within a
// parent by ascending tab index, a parent's children right after the parent.
void createAll(QWidget *content, std::span<const Control> rows, const Colours &colours = {});

// A repeating timer owned by `owner`, running from the moment it is created.
QTimer *create(QObject *owner, const Timer &row);

// Starts the timer unless it runs: timers are switched on, never restarted,
// so a running one keeps its phase.
void switchOn(QTimer *timer);

// The control of that name and kind under `window`. Windows find each of
// their controls once, right after building them, and keep the pointers; a
// name that finds nothing stops the program there, in every build type, with
// a message naming the window and the control.
[[noreturn]] void missingControl(const QObject *window, const char *kind, const QString &name);

template <class T> T *require(const QObject *window, const QString &name)
{
    T *control = window->findChild<T *>(name);
    if (!control)
        missingControl(window, T::staticMetaObject.className(), name);
    return control;
}
template <class T> T *require(const QObject *window, const char *name)
{
    return require<T>(window, QString::fromLatin1(name));
}

// The controls of a numbered family, name1 to nameN, in number order.
template <class T, std::size_t N> std::array<T *, N> requireFamily(const QObject *window, const char *family)
{
    std::array<T *, N> controls {};
    for (std::size_t i = 0; i < N; ++i)
        controls[i] = require<T>(window, QLatin1String(family) + QString::number(i + 1));
    return controls;
}

} // namespace Declared
