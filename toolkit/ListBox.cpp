#include "ListBox.h"

#include "LineEnd.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>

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

bool ListBox::rowsLieWhole(const QFont &font) const
{
    const int width = rowTextWidth(font);
    const QFontMetricsF metrics(font);
    for (int row = 0; row < count(); ++row)
        if (metrics.horizontalAdvance(item(row)->text()) > width)
            return false;
    return true;
}

int ListBox::rowTextWidth(const QFont &font) const
{
    // Measured from the list's own box, not from the viewport, which is laid
    // out only later (and again when the rows' font changes the scroll bar's
    // need), nor from a row's rectangle, which a long row widens to its text.
    const QMargins margins = viewportMargins();
    int width = contentsRect().width() - margins.left() - margins.right();
    if (scrollBarTakesRoom(font))
        width -= verticalScrollBar()->sizeHint().width();
    // A row is drawn no wider than the viewport, less the spacing on either
    // side; its text keeps a margin from both edges.
    width -= 2 * spacing();
    width -= 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    return width;
}

bool ListBox::scrollBarTakesRoom(const QFont &font) const
{
    const QScrollBar *bar = verticalScrollBar();
    QStyleOption option;
    option.initFrom(this);
    if (bar->style()->pixelMetric(QStyle::PM_ScrollView_ScrollBarOverlap, &option, bar) != 0)
        return false; // drawn over the rows
    const Qt::ScrollBarPolicy policy = verticalScrollBarPolicy();
    if (policy == Qt::ScrollBarAlwaysOff)
        return false;
    const bool transient = bar->style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, bar);
    if (policy == Qt::ScrollBarAlwaysOn && !transient)
        return true;
    // Shown as needed: when the rows are taller together than the viewport.
    QStyleOptionViewItem rowOption;
    initViewItemOption(&rowOption);
    rowOption.font = font;
    rowOption.fontMetrics = QFontMetrics(font);
    const QMargins margins = viewportMargins();
    const int room = contentsRect().height() - margins.top() - margins.bottom();
    int rows = 2 * spacing();
    for (int row = 0; row < count() && rows <= room; ++row) {
        const QModelIndex index = model()->index(row, 0);
        rows += itemDelegateForIndex(index)->sizeHint(rowOption, index).height() + spacing();
    }
    return rows > room;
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
