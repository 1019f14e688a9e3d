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
    std::function<bool(int, int)> m_mouseDown;
};
