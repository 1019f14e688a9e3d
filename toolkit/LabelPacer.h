#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QLabel;
class QString;

// Draws a label at the pace of its screen, for a label whose text changes
// more often than a screen can show. A text set through the pacer is the
// label's text at once, as with QLabel::setText, but the label is drawn at
// most once a display frame: at once when it was last drawn a frame ago or
// more, else when that frame ends, with the newest text set by then. Any
// other drawing of the label (its window exposed, a text set on the label
// itself) draws its current text at once, as for any label; only one that
// draws all of the label's visible part counts as its drawing for the frame.
// A drawing of a part, such as the strip that a sibling drawn over it
// covers, leaves the rest as it was and the drawing at the frame's end due.
// Lives as long as the label.
class LabelPacer : public QObject
{
    Q_OBJECT

public:
    explicit LabelPacer(QLabel *label);

    void setText(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The length of a display frame in nanoseconds: the refresh period of
    // the label's screen, 60 a second where the screen gives none.
    qint64 frameNs() const;

    QLabel *m_label;
    QTimer m_frameEnd; // runs while the label holds a text it is not drawn with
    QElapsedTimer m_sinceDrawn; // invalid until the label is first drawn
};
