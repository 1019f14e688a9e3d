#pragma once

#include <QListWidget>

#include <functional>

// A one-column list box: one row per line of its declared text, at most one
// row selected, and the selection may be empty.
class ListBox : public QListWidget
{
    Q_OBJECT

public:
    explicit ListBox(QWidget *parent = nullptr);

    // One row per line of `text` (lines end in CR LF, CR or LF).
    void setInitialValue(const QString &text);

    // The selected row, -1 when none is.
    int ListIndex() const;
    // The text of row `row`; empty for a row that does not exist (-1 too).
    QString CellTextAt(int row) const;

    // Whether the text of every row, drawn in `font`, lies whole in the
    // width a row has for it in the viewport, so that none is elided.
    bool rowsLieWhole(const QFont &font) const;

    // Runs first on a mouse press, with the click's position; returning true
    // takes the click from the list, which then neither selects nor focuses.
    void setMouseDownHandler(std::function<bool(int x, int y)> handler);

signals:
    // The selection changed, also to no row.
    void Change();
    void DoubleClick();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    // The width a row's text has when the rows are drawn in `font`: the
    // viewport's width as the list lays it out, less the item's text margins.
    int rowTextWidth(const QFont &font) const;
    // Whether the vertical scroll bar shows, and takes room from the rows,
    // when they are drawn in `font`.
    bool scrollBarTakesRoom(const QFont &font) const;

    std::function<bool(int, int)> m_mouseDown;
};
