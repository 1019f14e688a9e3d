#include "LabelPacer.h"

#include <QEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QRegion>
#include <QScreen>

LabelPacer::LabelPacer(QLabel *label)
    : QObject(label)
    , m_label(label)
{
    m_frameEnd.setSingleShot(true);
    m_frameEnd.setTimerType(Qt::PreciseTimer);
    connect(&m_frameEnd, &QTimer::timeout, m_label, qOverload<>(&QWidget::update));
    label->installEventFilter(this);
}

void LabelPacer::setText(const QString &text)
{
    if (text == m_label->text())
        return; // nothing new to draw
    // QLabel::setText asks for the label to be drawn through update(), which
    // does nothing while the label's updates are disabled. The attribute is
    // the one setUpdatesEnabled() keeps, set here directly because
    // setUpdatesEnabled(true) would ask for the drawing itself; it is
    // restored as it was, so a label whose window holds its updates stays
    // held.
    const bool held = m_label->testAttribute(Qt::WA_UpdatesDisabled);
    m_label->setAttribute(Qt::WA_UpdatesDisabled, true);
    m_label->setText(text);
    m_label->setAttribute(Qt::WA_UpdatesDisabled, held);

    if (m_frameEnd.isActive())
        return; // the end of the frame draws the newest text
    const qint64 wait = m_sinceDrawn.isValid() ? frameNs() - m_sinceDrawn.nsecsElapsed() : 0;
    if (wait <= 0) {
        // Drawn on the next pass of the event loop, once for every text set
        // before then.
        m_label->update();
    } else {
        m_frameEnd.start(int((wait + 999'999) / 1'000'000));
    }
}

qint64 LabelPacer::frameNs() const
{
    const QScreen *screen = m_label->screen();
    const qreal hertz = screen ? screen->refreshRate() : 0;
    return qint64(1e9 / (hertz >= 1 ? hertz : 60));
}

bool LabelPacer::eventFilter(QObject *, QEvent *event)
{
    // Drawn whole with its current text, whatever asked for it: a text set from
    // now on waits for the end of the frame that starts here. A drawing of
    // part of the label (a sibling drawn over its edge) leaves the rest with
    // the text it had; the drawing due at the frame's end still comes.
    if (event->type() == QEvent::Paint
        && (m_label->visibleRegion() - static_cast<QPaintEvent *>(event)->region()).isEmpty()) {
        m_sinceDrawn.start();
        m_frameEnd.stop();
    }
    return false;
}
