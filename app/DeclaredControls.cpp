/*
 * Builds widgets and timers from declared rows. create makes one control of the row's kind under
 * its named parent or the content widget, places it in content coordinates, and applies the
 * tooltip, tab index, colours, enabled state and visibility. createAll creates the rows in list
 * order, so a parent looked up by name has to come from an earlier row. It then sets the keyboard
 * focus order from tab paths that run through each control's parent chain. The Timer overload of
 * create makes a repeating timer that starts at once.
 */
#include "DeclaredControls.h"

#include "Canvas.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <vector>

namespace Declared {

namespace {

QWidget *makeControl(Kind kind, QWidget *parent, const Control &row)
{
    const QString text = QString::fromUtf8(row.text);
    switch (kind) {
    case Kind::Label:
        return new QLabel(text, parent);
    case Kind::TextField: {
        auto *field = new QLineEdit(parent);
        field->setPlaceholderText(QString::fromUtf8(row.hint));
        // Declared text fields take text of any length.
        field->setMaxLength(std::numeric_limits<int>::max());
        return field;
    }
    case Kind::PushButton:
        return new QPushButton(text, parent);
    case Kind::PopupMenu:
        return new QComboBox(parent);
    case Kind::GroupBox:
        return new QGroupBox(text, parent);
    case Kind::Canvas:
        return new Canvas(parent);
    case Kind::Rectangle: {
        auto *frame = new QFrame(parent);
        // Auto-fill makes the frame paint its palette's window colour, so a filled rectangle shows
        // as a solid panel.
        frame->setAutoFillBackground(true);
        return frame;
    }
    }
    return nullptr;
}

// Sets a role for the enabled look: the active and the inactive window.
void setEnabledColour(QPalette &palette, QPalette::ColorRole role, const QColor &colour)
{
    // An invalid colour means none was declared, so the role keeps its current value.
    if (!colour.isValid())
        return;
    // Only the Active and Inactive groups are set; the Disabled group keeps the style's colours,
    // so a disabled control still looks disabled.
    palette.setColor(QPalette::Active, role, colour);
    palette.setColor(QPalette::Inactive, role, colour);
}

// A control whose window declares no colours for its kind is left alone.
void applyColours(QWidget *control, const Colours &colours)
{
    QPalette palette = control->palette();
    if (qobject_cast<QLabel *>(control)) {
        if (!colours.labelText.isValid() && !colours.labelsOpaque)
            return;
        setEnabledColour(palette, QPalette::WindowText, colours.labelText);
        // Opaque labels paint their palette's window colour instead of letting the parent show
        // through.
        if (colours.labelsOpaque)
            control->setAutoFillBackground(true);
    } else if (qobject_cast<QLineEdit *>(control)) {
        if (!colours.fieldBackground.isValid() && !colours.fieldText.isValid())
            return;
        setEnabledColour(palette, QPalette::Base, colours.fieldBackground);
        setEnabledColour(palette, QPalette::Text, colours.fieldText);
    } else {
        // Other kinds take no declared colours.
        return;
    }
    control->setPalette(palette);
}

// Tab indexes from the outermost declared parent down to the control itself.
std::vector<int> tabPath(QWidget *content, QWidget *control)
{
    std::vector<int> path;
    // Walks up from the control to content, not including content, and puts each level's
    // declaredTabIndex in front; e.g. a field with index 2 inside a group box with index 1 gives
    // [1, 2]. A widget without the property counts as 0.
    for (QWidget *w = control; w && w != content; w = w->parentWidget())
        path.insert(path.begin(), w->property("declaredTabIndex").toInt());
    return path;
}

} // namespace

void useLightPalette(QWidget *content)
{
    // Sets the style's standard palette on content, and auto-fill paints its window colour behind
    // the controls that inherit it.
    content->setPalette(content->style()->standardPalette());
    content->setAutoFillBackground(true);
}

QWidget *create(QWidget *content, const Control &row, const Colours &colours)
{
    QWidget *parent = content;
    // A null parent name places the control directly on content.
    if (row.parent)
        parent = require<QWidget>(content, row.parent);

    QWidget *control = makeControl(row.kind, parent, row);
    control->setObjectName(QString::fromLatin1(row.name));
    if (row.picture)
        if (auto *canvas = qobject_cast<Canvas *>(control))
            canvas->setBackdrop(row.picture());
    // Rows give positions in content coordinates; subtracting the parent's offset turns them into
    // parent coordinates, e.g. left 63 on a panel at x 10 lands at x 53.
    const QPoint origin = parent == content ? QPoint() : parent->mapTo(content, QPoint());
    control->setGeometry(row.left - origin.x(), row.top - origin.y(), row.width, row.height);
    // The tooltip is read without a null check, so every row carries a string; an empty one sets
    // no tooltip.
    if (*row.tooltip)
        control->setToolTip(QString::fromUtf8(row.tooltip));
    // Kept as a property so that tabPath can later read the index of every declared ancestor.
    control->setProperty("declaredTabIndex", row.tabIndex);
    applyColours(control, colours);
    control->setEnabled(row.enabled);
    control->setVisible(row.visible);
    return control;
}

void createAll(QWidget *content, std::span<const Control> rows, const Colours &colours)
{
    std::vector<std::pair<std::vector<int>, QWidget *>> stops;
    for (const Control &row : rows) {
        QWidget *control = create(content, row, colours);
        // Only rows with a non-negative tab index whose widget accepts Tab focus become stops;
        // labels and frames, whose default policy is NoFocus, drop out.
        if (row.tabIndex >= 0 && control->focusPolicy() & Qt::TabFocus)
            stops.emplace_back(std::vector<int> {}, control);
    }
    for (auto &stop : stops)
        stop.first = tabPath(content, stop.second);
    // Paths compare lexicographically, so a group's members sort at the group's place; the stable
    // sort keeps row order for equal paths, e.g. [1,2] comes before [2], and two [3] stops stay in
    // list order.
    std::stable_sort(stops.begin(), stops.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    // Linking each neighbouring pair builds the whole focus chain.
    for (size_t i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1].second, stops[i].second);
}

void missingControl(const QObject *window, const char *kind, const QString &name)
{
    // qFatal ends the process; the message gives the window's class, the kind sought and the name.
    qFatal("%s has no %s named \"%s\"", window->metaObject()->className(), kind, qPrintable(name));
}

QTimer *create(QObject *owner, const Timer &row)
{
    // The owner, as parent, deletes the timer with itself.
    auto *timer = new QTimer(owner);
    timer->setObjectName(QString::fromLatin1(row.name));
    timer->setInterval(row.periodMs);
    timer->setSingleShot(false);
    timer->start();
    return timer;
}

} // namespace Declared
