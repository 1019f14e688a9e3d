/*
 * A widget that paints its backdrop picture unscaled at its top left corner, or nothing while that
 * picture is null, and reports presses and double clicks as integer widget coordinates.
 */
#include "Canvas.h"

#include <QMouseEvent>
#include <QPainter>

Canvas::Canvas(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    // Areas the picture does not cover show what lies behind the widget.
    setAttribute(Qt::WA_TranslucentBackground);
}

void Canvas::setBackdrop(const QPixmap &picture)
{
    m_backdrop = picture;
    update();
}

void Canvas::paintEvent(QPaintEvent *)
{
    if (m_backdrop.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_backdrop);
}

void Canvas::mousePressEvent(QMouseEvent *event)
{
    // The floating point position is rounded to whole pixels.
    emit MouseDown(event->position().toPoint().x(), event->position().toPoint().y());
}

void Canvas::mouseDoubleClickEvent(QMouseEvent *event)
{
    emit DoubleClick(event->position().toPoint().x(), event->position().toPoint().y());
}
