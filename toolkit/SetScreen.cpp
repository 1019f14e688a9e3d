#include "SetScreen.h"

#include "Centring.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace AppGlobal {

void SetScreen(QWidget *w)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QPoint topLeft = centredTopLeft(screen->availableGeometry().size(), w->size());
    // The content area is placed, as the window's size is the content's size.
    w->setGeometry(QRect(topLeft, w->size()));
}

} // namespace AppGlobal
