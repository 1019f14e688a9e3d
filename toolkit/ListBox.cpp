#include "ListBox.h"

#include "LineEnd.h"

#include <QMouseEvent>

ListBox::ListBox(QWidget *parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setDragEnabled(false);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    connect(this, &QListWidget::itemSelectionChanged, this, &ListBox::Change);
}

void ListBox::setInitialValue(const QString &text)
{
    clear();
    addItems(LineEnd::lines(text));
}

int ListBox::ListIndex() const
{
    const QModelIndexList selected = selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

QString ListBox::CellTextAt(int row) const
{
    if (row < 0 || row >= count())
        return QString();
    return item(row)->text();
}

void ListBox::setMouseDownHandler(std::function<bool(int x, int y)> handler)
{
    m_mouseDown = std::move(handler);
}

void ListBox::focusInEvent(QFocusEvent *event)
{
    // Qt makes the first row current when a list without a current row takes
    // the focus: framed as if selected, and the first Down key would then go
    // to row 2. Here no row is current until one is chosen, so the first
    // Down key selects row 1.
    const bool hadCurrent = currentIndex().isValid();
    QListWidget::focusInEvent(event);
    if (!hadCurrent)
        selectionModel()->clearCurrentIndex();
}

void ListBox::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (m_mouseDown && m_mouseDown(at.x(), at.y())) {
        event->accept();
        return;
    }
    QListWidget::mousePressEvent(event);
}

void ListBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    QListWidget::mouseDoubleClickEvent(event);
    emit DoubleClick();
}
