#include "HelpWindow.h"

#include "ImplicitInstance.h"

HelpWindow::HelpWindow(const QString &title, QSize size, bool resizable)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    if (resizable) {
        setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
            | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
        setMinimumSize(64, 64);
        resize(size);
    } else {
        setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        setFixedSize(size);
    }
}

void HelpWindow::done(int result)
{
    Lumvane::markClosed(this);
    QDialog::done(result);
}
