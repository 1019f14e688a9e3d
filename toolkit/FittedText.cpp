#include "FittedText.h"

#include "ListBox.h"

#include <QComboBox>
#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOption>
#include <QStylePainter>

#include <algorithm>
#include <utility>

namespace Declared {

namespace {

// The label's elide mode, for a one-line label kept whole by eliding.
constexpr char ElideProperty[] = "declaredElide";

// Whether the label's text, as the label lays it out, lies whole inside its
// box when drawn in `font`. A final line end adds no line of text.
bool labelFits(const QLabel *label, const QFont &font)
{
    QString text = label->text();
    if (text.endsWith(u'\n'))
        text.chop(1);
    if (text.isEmpty())
        return true;
    const QRect box = label->contentsRect();
    int flags = int(QStyle::visualAlignment(label->layoutDirection(), label->alignment()));
    if (label->wordWrap())
        flags |= Qt::TextWordWrap;
    return box.contains(QFontMetrics(font).boundingRect(box, flags, text));
}

bool captionFits(const QPushButton *button, const QFont &font)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    if (button->isFlat())
        option.features |= QStyleOptionButton::Flat;
    if (button->isDefault())
        option.features |= QStyleOptionButton::DefaultButton;
    if (button->autoDefault())
        option.features |= QStyleOptionButton::AutoDefaultButton;
    const QRect space = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const QSize text = QFontMetrics(font).size(Qt::TextShowMnemonic, button->text());
    return text.width() <= space.width() && text.height() <= space.height();
}

bool lineFits(const QLineEdit *field, const QFont &font)
{
    QStyleOptionFrame option;
    option.initFrom(field);
    option.lineWidth
        = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QRect space = field->style()
                            ->subElementRect(QStyle::SE_LineEditContents, &option, field)
                            .marginsRemoved(field->textMargins());
    return QFontMetrics(font).height() <= space.height();
}

bool lineFits(const QComboBox *popup, const QFont &font)
{
    QStyleOptionComboBox option;
    option.initFrom(popup);
    option.editable = popup->isEditable();
    option.frame = popup->hasFrame();
    option.subControls = QStyle::SC_All;
    const QRect space
        = popup->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, popup);
    return QFontMetrics(font).height() <= space.height();
}

// Sets a control's font while it is being drawn: the drawing under way
// takes the new font, so the control asks for no drawing of its own.
void setFontWhileDrawn(QWidget *control, const QFont &font)
{
    const bool held = control->testAttribute(Qt::WA_UpdatesDisabled);
    control->setAttribute(Qt::WA_UpdatesDisabled, true);
    control->setFont(font);
    control->setAttribute(Qt::WA_UpdatesDisabled, held);
}

// Steps a control's font down while its text would not lie whole in its
// space. Looks again whenever the control is about to be drawn with another
// text, size or surrounding font, or after the window changed its font; lives
// as long as the control, unless the window sets the control's size itself.
//
// A control that draws its text in a child (a list in its viewport) is
// looked at when it is shown, resized or given another font instead.
class FontKeeper : public QObject
{
public:
    using Fits = std::function<bool(const QFont &)>;
    using Text = std::function<QString()>; // what the control shows; none for a field's height
    enum class When { Drawn, LaidOut };

    FontKeeper(QWidget *control, Fits fits, Text text, When when = When::Drawn)
        : QObject(control)
        , m_control(control)
        , m_fits(std::move(fits))
        , m_text(std::move(text))
        , m_when(when)
    {
        control->installEventFilter(this);
        // Laid out, the control has its space only once it is shown. It
        // hears of a new font around it from its parent: its own font, whose
        // size it sets, may then stay as it was and tell it nothing.
        if (m_when == When::Drawn)
            fit();
        else if (QWidget *parent = control->parentWidget())
            parent->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_control) {
            if (event->type() == QEvent::FontChange && m_control->isVisible())
                fit();
            return false;
        }
        switch (event->type()) {
        case QEvent::Paint:
            if (m_when == When::LaidOut)
                break;
            fit();
            return drawn();
        case QEvent::Show:
        case QEvent::Resize:
            if (m_when == When::LaidOut && m_control->isVisible())
                fit();
            break;
        case QEvent::FontChange:
            if (m_applying)
                break;
            if (sizeSetByWindow()) {
                standDown();
                break;
            }
            m_stale = true; // bold text, say, is wider
            if (m_when == When::LaidOut && m_control->isVisible())
                fit();
            break;
        default:
            break;
        }
        return false;
    }

    // Draws the control itself, after the fitting, instead of the control;
    // false leaves the drawing to the control.
    virtual bool drawn() { return false; }

    bool fits(const QFont &font) const { return m_fits(font); }

private:
    // The control's size is neither the one this keeper gave it nor the one
    // it takes from around it: the window chose it.
    bool sizeSetByWindow() const
    {
        const int pixels = QFontInfo(m_control->font()).pixelSize();
        if (m_ownPixels > 0)
            return pixels != m_ownPixels;
        const QWidget *parent = m_control->parentWidget();
        return pixels != QFontInfo(parent ? parent->font() : QFont()).pixelSize();
    }

    void standDown()
    {
        m_control->removeEventFilter(this);
        if (QWidget *parent = m_control->parentWidget())
            parent->removeEventFilter(this);
        deleteLater();
    }

    void fit()
    {
        const QWidget *parent = m_control->parentWidget();
        const QFont around = parent ? parent->font() : QFont();
        const QString text = m_text ? m_text() : QString();
        const bool sameSpace = !m_stale && m_naturalPixels > 0 && m_control->size() == m_size && around == m_around;
        if (sameSpace && text == m_shown)
            return;
        m_shown = text;
        m_size = m_control->size();
        m_around = around;
        m_stale = false;

        const QScopedValueRollback applying(m_applying, true);
        if (sameSpace)
            followNewText();
        else
            fitAnew();
    }

    // Only the text is new: it keeps the size in use when it fits there and
    // would not fit a size larger, which is the case for a new reading.
    void followNewText()
    {
        if (!fits(m_control->font())) {
            settle((m_ownPixels > 0 ? m_ownPixels : m_naturalPixels) - 1);
            return;
        }
        if (m_ownPixels == 0)
            return;
        QFont larger = m_natural;
        if (m_ownPixels + 1 < m_naturalPixels)
            larger.setPixelSize(m_ownPixels + 1);
        if (fits(larger))
            settle(m_naturalPixels);
    }

    // From the size the control would have, with all else the window set.
    void fitAnew()
    {
        useNatural();
        m_natural = m_control->font();
        m_naturalPixels = QFontInfo(m_natural).pixelSize();
        settle(m_naturalPixels);
    }

    // Gives the control the largest size, `largest` pixels or less, at which
    // its text fits, or the smallest allowed where none does.
    void settle(int largest)
    {
        const int smallest = std::min(SmallestFittedPixels, m_naturalPixels);
        if (m_naturalPixels <= smallest || (largest >= m_naturalPixels && fits(m_natural))) {
            useNatural();
            return;
        }
        largest = std::clamp(largest, smallest, m_naturalPixels - 1);
        const int pixels = steppedDown(m_natural, largest, m_fits, smallest).pixelSize();
        if (pixels == m_ownPixels)
            return;
        QFont own = m_control->font();
        own.setPixelSize(pixels);
        apply(own);
        m_ownPixels = pixels;
    }

    // Back to the size the control would have, keeping all else the window
    // set.
    void useNatural()
    {
        if (m_ownPixels == 0)
            return;
        QFont font = m_control->font();
        font.setResolveMask(font.resolveMask() & ~QFont::SizeResolved);
        apply(font);
        m_ownPixels = 0;
    }

    // Drawn, the control takes the font in the drawing under way; laid out,
    // it lays out and draws anew as it does for any new font.
    void apply(const QFont &font)
    {
        if (m_when == When::Drawn)
            setFontWhileDrawn(m_control, font);
        else
            m_control->setFont(font);
    }

    QWidget *m_control;
    Fits m_fits;
    Text m_text;
    When m_when;
    bool m_applying = false;
    bool m_stale = false; // the window changed the control's font
    int m_ownPixels = 0; // the size this keeper gave the control; 0: none
    QFont m_natural; // the font the control would have
    int m_naturalPixels = 0; // its size; 0 until first fitted
    QString m_shown;
    QSize m_size;
    QFont m_around;
};

// A label's keeper, which also draws a one-line text that does not fit even
// at the smallest size elided.
class LabelKeeper : public FontKeeper
{
public:
    explicit LabelKeeper(QLabel *label)
        : FontKeeper(
            label, [label](const QFont &font) { return labelFits(label, font); }, [label] { return label->text(); })
        , m_label(label)
    {
    }

protected:
    bool drawn() override
    {
        const QString shown = drawnText(m_label);
        if (shown == m_label->text())
            return false;
        // As the label draws a plain text, with the text elided.
        QPainter painter(m_label);
        QStyleOption option;
        option.initFrom(m_label);
        const int flags = int(QStyle::visualAlignment(m_label->layoutDirection(), m_label->alignment()));
        m_label->style()->drawItemText(&painter, m_label->contentsRect(), flags, option.palette, m_label->isEnabled(),
            shown, m_label->foregroundRole());
        return true;
    }

private:
    QLabel *m_label;
};

} // namespace

QFont steppedDown(QFont font, int pixels, const std::function<bool(const QFont &)> &fits, int smallest)
{
    for (;;) {
        font.setPixelSize(pixels);
        if (pixels <= smallest || fits(font))
            return font;
        pixels = std::max(smallest, pixels - std::max(1, pixels / 50));
    }
}

void keepTextWhole(QLabel *label, Qt::TextElideMode elide)
{
    label->setProperty(ElideProperty, int(elide));
    new LabelKeeper(label);
}

void keepTextWhole(QPushButton *button)
{
    new FontKeeper(
        button, [button](const QFont &font) { return captionFits(button, font); }, [button] { return button->text(); });
}

void keepTextWhole(ListBox *list)
{
    new FontKeeper(
        list, [list](const QFont &font) { return list->rowsLieWhole(font); },
        [list] {
            QString rows;
            for (int row = 0; row < list->count(); ++row)
                rows += list->CellTextAt(row) + u'\n';
            return rows;
        },
        FontKeeper::When::LaidOut);
}

void keepTextWhole(QLineEdit *field)
{
    new FontKeeper(
        field, [field](const QFont &font) { return lineFits(field, font); }, nullptr);
}

void keepTextWhole(QComboBox *popup)
{
    new FontKeeper(
        popup, [popup](const QFont &font) { return lineFits(popup, font); }, nullptr);
}

QString drawnText(const QLabel *label)
{
    const QVariant elide = label->property(ElideProperty);
    if (!elide.isValid() || label->wordWrap() || labelFits(label, label->font()))
        return label->text();
    return QFontMetrics(label->font())
        .elidedText(label->text(), Qt::TextElideMode(elide.toInt()), label->contentsRect().width());
}

} // namespace Declared

CaptionGroupBox::CaptionGroupBox(const QString &title, QWidget *parent)
    : QGroupBox(title, parent)
{
}

int CaptionGroupBox::band() const
{
    int top = -1;
    for (const QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (top < 0 || child->y() < top)
            top = child->y();
    return top;
}

bool CaptionGroupBox::captionFits(const QFont &font, int band) const
{
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    option.fontMetrics = QFontMetrics(font);
    const QRect caption = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
    return caption.top() >= 0 && caption.bottom() < band && caption.left() >= 0 && caption.right() < width();
}

QFont CaptionGroupBox::captionFont() const
{
    const int top = band();
    if (title() == m_title && size() == m_size && font() == m_around && top == m_band)
        return m_caption;
    m_title = title();
    m_size = size();
    m_around = font();
    m_band = top;

    m_caption = font();
    if (top < 0 || title().isEmpty() || captionFits(m_caption, top))
        return m_caption;
    const int pixels = QFontInfo(m_caption).pixelSize();
    const int smallest = std::min(Declared::SmallestFittedPixels, pixels);
    if (pixels > smallest)
        m_caption = Declared::steppedDown(
            m_caption, pixels - 1, [this, top](const QFont &f) { return captionFits(f, top); }, smallest);
    return m_caption;
}

void CaptionGroupBox::paintEvent(QPaintEvent *event)
{
    const QFont caption = captionFont();
    if (caption == font()) {
        QGroupBox::paintEvent(event);
        return;
    }
    // As the group draws itself, with the caption in its own font; the frame
    // follows the caption's height.
    QStylePainter painter(this);
    painter.setFont(caption);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    option.fontMetrics = QFontMetrics(caption);
    painter.drawComplexControl(QStyle::CC_GroupBox, option);
}
