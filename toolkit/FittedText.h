#pragma once

#include <QFont>
#include <QGroupBox>
#include <QString>

#include <functional>

class ListBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Texts in the platform's font kept whole in the space their control has for
// them, whatever size the platform's default font has (accessibility settings
// make it large): where the text at the default size does not lie whole in
// that space, the control's font steps down until it does, but never below
// SmallestFittedPixels, nor below the default's own size where that is
// smaller. At the default the boxes were laid out for, nothing changes.
//
// Whatever the window sets on the control's font besides its size (bold, say)
// stays through any fitting and any new text; once the window sets the size
// itself, that size stays and the control is no longer fitted. A new text
// that fits at the size in use changes no font, and a fitting never asks for
// a drawing of its own: it happens as the control is drawn.
namespace Declared {

// 9 pt at 96 dots per inch, the size the declared boxes were laid out for:
// smaller text would be hard to read.
inline constexpr int SmallestFittedPixels = 12;

// `font` at `pixels` pixels, or the largest size below that for which `fits`
// holds, stepping down by about 2 % at a time but not below `smallest`
// pixels; `smallest` itself when none fits.
QFont steppedDown(QFont font, int pixels, const std::function<bool(const QFont &)> &fits, int smallest = 2);

// A label's space is its box. A one-line label whose text does not lie whole
// in it even at the smallest size is drawn elided, `elide` saying where the
// "…" stands; its text, as code reads it back, stays whole. A label that
// wraps its text is only fitted.
void keepTextWhole(QLabel *label, Qt::TextElideMode elide);
// A button's space is the style's contents rectangle; "&" is not counted.
void keepTextWhole(QPushButton *button);
// A text field or popup menu is fitted for height only: the font's line
// height within the style's text rectangle (a field scrolls its own text, a
// popup shows one short row).
void keepTextWhole(QLineEdit *field);
void keepTextWhole(QComboBox *popup);
// A list's space is the width a row has in its viewport, and every row's text
// must lie whole in it; the rows' height follows the font. A row still too
// long at the smallest size keeps the list's own elision. A list draws its
// rows in its viewport, which is laid out only once the list is shown: it is
// fitted when shown, resized or given another font.
void keepTextWhole(ListBox *list);

// The text a label draws now: its own, or that text elided where it is kept
// whole by eliding and does not lie whole in its box at the font in use.
QString drawnText(const QLabel *label);

} // namespace Declared

// A group box whose caption lies whole in the band above its topmost control,
// with the same rule for its font as the controls above. Only the caption's
// font steps down: the controls inside keep the font they have from the
// group.
class CaptionGroupBox : public QGroupBox
{
    Q_OBJECT

public:
    CaptionGroupBox(const QString &title, QWidget *parent);

    // The font the caption is drawn in.
    QFont captionFont() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Where the caption must lie: from the group's top down to the top of its
    // topmost control; -1 when it holds none.
    int band() const;
    bool captionFits(const QFont &font, int band) const;

    mutable QFont m_caption;
    mutable QString m_title;
    mutable QSize m_size;
    mutable QFont m_around;
    mutable int m_band = -2;
};
