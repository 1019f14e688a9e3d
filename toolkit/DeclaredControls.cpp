/*
 * Builds window widgets from declared rows and timers from timer rows. create makes the widget for
 * a row's kind under its declared parent, turns the row's position within the content widget into
 * the parent's coordinates, and then applies label, rectangle, colour, font, anchoring, enabled
 * and visibility settings in a fixed order, since later steps can override earlier ones. createAll
 * creates the rows in order and then chains the keyboard tab order by each control's nested tab
 * indexes. colour decodes the packed declared colour, and timers start as soon as they are
 * created.
 */
#include "DeclaredControls.h"

#include "Canvas.h"
#include "LineEnd.h"
#include "ListBox.h"
#include "MoviePlayer.h"

#include <QComboBox>
#include <QEvent>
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
    // Row text is read as UTF-8.
    const QString text = QString::fromUtf8(row.text);
    switch (kind) {
    case Kind::Label: {
        // Labels show their text as it is: a file name or a value from the
        // unit is never read as markup.
        auto *label = new QLabel(parent);
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
        return label;
    }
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
        return new CaptionGroupBox(text, parent);
    case Kind::Canvas:
        return new Canvas(parent);
    case Kind::Rectangle: {
        auto *frame = new QFrame(parent);
        frame->setAutoFillBackground(true);
        return frame;
    }
    case Kind::ListBox: {
        auto *list = new ListBox(parent);
        // The row's text becomes the list's initial value.
        list->setInitialValue(text);
        return list;
    }
    case Kind::MoviePlayer:
        return new MoviePlayer(parent);
    }
    return nullptr;
}

// Sets a role for the enabled look: the active and the inactive window.
void setEnabledColour(QPalette &palette, QPalette::ColorRole role, const QColor &colour)
{
    if (!colour.isValid())
        return;
    palette.setColor(QPalette::Active, role, colour);
    palette.setColor(QPalette::Inactive, role, colour);
}

// A control whose window declares no colours for its kind is left alone.
void applyColours(QWidget *control, const Colours &colours)
{
    // Only labels and line edits take window colours; every other control returns before its
    // palette is set.
    QPalette palette = control->palette();
    if (qobject_cast<QLabel *>(control)) {
        // An opaque setting alone is enough: the label then gets a filled background even without
        // a text colour.
        if (!colours.labelText.isValid() && !colours.labelsOpaque)
            return;
        setEnabledColour(palette, QPalette::WindowText, colours.labelText);
        if (colours.labelsOpaque)
            control->setAutoFillBackground(true);
    } else if (qobject_cast<QLineEdit *>(control)) {
        if (!colours.fieldBackground.isValid() && !colours.fieldText.isValid())
            return;
        setEnabledColour(palette, QPalette::Base, colours.fieldBackground);
        setEnabledColour(palette, QPalette::Text, colours.fieldText);
    } else {
        return;
    }
    control->setPalette(palette);
}

void applyLabelSettings(QLabel *label, const Control &row)
{
    // Only the horizontal part of the declared alignment is kept; vertical alignment follows
    // multiline, top for wrapped text and centre for a single line.
    const Qt::Alignment horizontal = row.alignment & Qt::AlignHorizontal_Mask;
    if (row.multiline) {
        label->setText(LineEnd::forDisplay(label->text()));
        label->setWordWrap(true);
        label->setAlignment(horizontal | Qt::AlignTop);
    } else {
        label->setAlignment(horizontal | Qt::AlignVCenter);
    }
    // This runs before applyColours, which can turn the fill back on when the window declares
    // labels opaque.
    label->setAutoFillBackground(!row.transparent);
}

void applyRectangleSettings(QFrame *frame, const Control &row)
{
    QPalette palette = frame->palette();
    // Fill goes to Window, painted because makeControl turned on autofill; border goes to
    // WindowText, the colour a plain box draws its line in.
    if (row.fillColour)
        palette.setColor(QPalette::Window, colour(*row.fillColour));
    if (row.borderColour)
        palette.setColor(QPalette::WindowText, colour(*row.borderColour));
    frame->setPalette(palette);
    if (row.borderWidth > 0) {
        frame->setFrameStyle(QFrame::Box | QFrame::Plain);
        frame->setLineWidth(row.borderWidth);
    } else {
        // Said even though a new frame has none: it makes the rectangle a
        // frame for layouts too, bordered or not.
        frame->setFrameShape(QFrame::NoFrame);
    }
}

// Texts in the platform's font are kept whole whatever size it has.
void keepWhole(QWidget *control, const Control &row)
{
    if (auto *label = qobject_cast<QLabel *>(control))
        keepTextWhole(label, row.elide);
    else if (auto *button = qobject_cast<QPushButton *>(control))
        keepTextWhole(button);
    else if (auto *field = qobject_cast<QLineEdit *>(control))
        keepTextWhole(field);
    else if (auto *popup = qobject_cast<QComboBox *>(control))
        keepTextWhole(popup);
    else if (auto *list = qobject_cast<ListBox *>(control))
        keepTextWhole(list);
}

bool isPlatformFont(const Font &declared)
{
    // A declaration matches the platform font only when it names the default family with size 0
    // and no bold, italic or underline.
    const Font system;
    return qstrcmp(declared.name, system.name) == 0 && declared.size == 0 && !declared.bold && !declared.italic
        && !declared.underline;
}

void applyFont(QWidget *control, const Font &declared)
{
    const Font system;
    if (isPlatformFont(declared))
        return;
    QFont font = control->font();
    // The family changes only when it differs from the default; size 0 keeps the control's current
    // point size.
    if (qstrcmp(declared.name, system.name) != 0)
        font.setFamily(QString::fromUtf8(declared.name));
    if (declared.size > 0)
        font.setPointSize(declared.size);
    // Once any part differs, all three styles are set from the declaration.
    font.setBold(declared.bold);
    font.setItalic(declared.italic);
    font.setUnderline(declared.underline);
    control->setFont(font);
}

// Keeps a control's distances to the edges of its parent that it is anchored
// to while the parent is resized, as they were when it was created.
class AnchorKeeper : public QObject
{
public:
    // Parented to the control, so it is deleted with it; it needs the control's geometry already
    // set, which create does first.
    AnchorKeeper(QWidget *control, unsigned anchors)
        : QObject(control)
        , m_control(control)
        , m_anchors(anchors)
    {
        const QWidget *parent = control->parentWidget();
        const QRect at = control->geometry();
        // QRect::right() is left + width - 1, hence the -1: a control at x 10, 100 wide, in a
        // 400-wide parent has right() 109 and a right margin of 290.
        m_margins = QMargins(at.left(), at.top(), parent->width() - at.right() - 1, parent->height() - at.bottom() - 1);
        control->parentWidget()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Returns false so the parent still handles its own resize.
        if (event->type() == QEvent::Resize && watched == m_control->parentWidget())
            follow(m_control->parentWidget()->size());
        return false;
    }

private:
    void follow(QSize parent)
    {
        QRect at = m_control->geometry();
        const bool left = m_anchors & AnchorLeft, right = m_anchors & AnchorRight;
        const bool top = m_anchors & AnchorTop, bottom = m_anchors & AnchorBottom;
        // Anchored on both sides the control stretches; on the right only it moves, e.g. the
        // control above in a parent widened to 500 moves to 500 - 290 - 100 = 110; anchored left
        // only it stays put. The vertical case works the same way.
        if (left && right)
            at.setWidth(parent.width() - m_margins.left() - m_margins.right());
        else if (right)
            at.moveLeft(parent.width() - m_margins.right() - at.width());
        if (top && bottom)
            at.setHeight(parent.height() - m_margins.top() - m_margins.bottom());
        else if (bottom)
            at.moveTop(parent.height() - m_margins.bottom() - at.height());
        m_control->setGeometry(at);
    }

    QWidget *m_control;
    unsigned m_anchors;
    QMargins m_margins;
};

// Tab indexes from the outermost declared parent down to the control itself.
std::vector<int> tabPath(QWidget *content, QWidget *control)
{
    std::vector<int> path;
    // A widget without the property counts as 0; content itself is not part of the path, e.g. a
    // field with index 2 inside a group with index 5 gives {5, 2}.
    for (QWidget *w = control; w && w != content; w = w->parentWidget())
        path.insert(path.begin(), w->property("declaredTabIndex").toInt());
    return path;
}

} // namespace

void useLightPalette(QWidget *content)
{
    // The style's standard palette with a filled background.
    content->setPalette(content->style()->standardPalette());
    content->setAutoFillBackground(true);
}

QWidget *create(QWidget *content, const Control &row, const Colours &colours)
{
    QWidget *parent = content;
    if (row.parent)
        parent = require<QWidget>(content, row.parent);

    QWidget *control = makeControl(row.kind, parent, row);
    control->setObjectName(QString::fromLatin1(row.name));
    if (row.picture)
        if (auto *canvas = qobject_cast<Canvas *>(control))
            canvas->setBackdrop(row.picture());
    if (row.movie)
        if (auto *player = qobject_cast<MoviePlayer *>(control))
            player->setMovie(row.movie());

    // Rows place controls within content: a parent at (20, 30) in content and a row left of 50
    // give a local x of 30.
    const QPoint origin = parent == content ? QPoint() : parent->mapTo(content, QPoint());
    control->setGeometry(row.left - origin.x(), row.top - origin.y(), row.width, row.height);
    // An empty tooltip text sets no tooltip.
    if (*row.tooltip)
        control->setToolTip(QString::fromUtf8(row.tooltip));
    if (auto *label = qobject_cast<QLabel *>(control))
        applyLabelSettings(label, row);
    if (row.kind == Kind::Rectangle)
        applyRectangleSettings(static_cast<QFrame *>(control), row);
    if (auto *player = qobject_cast<MoviePlayer *>(control))
        player->setRepeat(row.repeat);
    if (row.textColour) {
        QPalette palette = control->palette();
        // The row's own text colour goes to the control's foreground role in every colour group.
        palette.setColor(control->foregroundRole(), colour(*row.textColour));
        control->setPalette(palette);
    }
    applyFont(control, row.font);
    // The default left and top anchors need no keeper, since the position already stays fixed
    // then.
    if (row.anchors != (AnchorLeft | AnchorTop))
        new AnchorKeeper(control, row.anchors);
    // Read back by tabPath once all controls exist.
    control->setProperty("declaredTabIndex", row.tabIndex);
    // Applied after the row's text colour, so a window label or field colour replaces it in the
    // active and inactive groups.
    applyColours(control, colours);
    control->setEnabled(row.enabled);
    control->setVisible(row.visible);
    // Only controls in the platform font are kept whole.
    if (isPlatformFont(row.font))
        keepWhole(control, row);
    return control;
}

void createAll(QWidget *content, std::span<const Control> rows, const Colours &colours)
{
    std::vector<std::pair<std::vector<int>, QWidget *>> stops;
    for (const Control &row : rows) {
        QWidget *control = create(content, row, colours);
        // Only controls with a tab index of 0 or more that take Tab focus become stops; a Canvas,
        // with no focus, never does.
        if (row.tabIndex >= 0 && control->focusPolicy() & Qt::TabFocus)
            stops.emplace_back(std::vector<int> {}, control);
    }
    for (auto &stop : stops)
        stop.first = tabPath(content, stop.second);
    // Paths compare element by element, so {1} comes before {1, 0}, which comes before {2}; equal
    // paths keep row order because the sort is stable.
    std::stable_sort(stops.begin(), stops.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    // Each stop is chained after the one before it, giving the whole order.
    for (size_t i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1].second, stops[i].second);
}

QColor colour(DeclaredColour declared)
{
    // The low 24 bits hold the RGB value; the top byte is transparency, so 0 gives alpha 255 and
    // 0x80 gives 127.
    QColor c = QColor::fromRgb(declared & 0xFFFFFFu);
    c.setAlpha(255 - int(declared >> 24));
    return c;
}

void missingControl(const QObject *window, const char *kind, const QString &name)
{
    // qFatal ends the program with the window's class, the kind and the name.
    qFatal("%s has no %s named \"%s\"", window->metaObject()->className(), kind, qPrintable(name));
}

// Declared timers repeat and run from the moment they are created.
QTimer *create(QObject *owner, const Timer &row)
{
    auto *timer = new QTimer(owner);
    timer->setObjectName(QString::fromLatin1(row.name));
    timer->setInterval(row.periodMs);
    timer->setSingleShot(false);
    timer->start();
    return timer;
}

void switchOn(QTimer *timer)
{
    // QTimer::start on a running timer restarts its interval, so a running timer is left as it is.
    if (!timer->isActive())
        timer->start();
}

} // namespace Declared
