#pragma once

#include <QPixmap>
#include <QWidget>

// A picture canvas: draws its backdrop picture at its top left corner on a
// transparent background, takes no keyboard focus and reports clicks.
class Canvas : public QWidget
{
    Q_OBJECT

public:
    explicit Canvas(QWidget *parent = nullptr);

    void setBackdrop(const QPixmap &picture);
    QPixmap backdrop() const { return m_backdrop; }

signals:
    void MouseDown(int x, int y);
    void DoubleClick(int x, int y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QPixmap m_backdrop;
};
