/*
 * Keeps one shared build guard for every window, marks a window as closed through a dynamic
 * property on the widget itself, and sizes a main window around its content.
 */
#include "ImplicitInstance.h"

#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>

namespace {
std::function<void(const char *)> &buildGuard()
{
    static std::function<void(const char *)> guard;
    return guard;
}
constexpr char ClosedProperty[] = "lumvaneClosed";
} // namespace

namespace Lumvane {

void setWindowBuildGuard(std::function<void(const char *className)> guard)
{
    buildGuard() = std::move(guard);
}

void runWindowBuildGuard(const char *className)
{
    // An empty guard, which is the state until one is set, lets every build through.
    if (buildGuard())
        buildGuard()(className);
}

void markClosed(QWidget *window)
{
    window->setProperty(ClosedProperty, true);
}

bool isClosed(const QWidget *window)
{
    return window->property(ClosedProperty).toBool();
}

} // namespace Lumvane

namespace Lumvane {

void setContentSize(QMainWindow *window, QSize content, bool resizable)
{
    QWidget *central = window->centralWidget();
    if (resizable) {
        // resize() sizes the whole window, so the menu's height is added: content of 400×300 under
        // a 24-pixel menu gives 400×324.
        const int menuHeight = window->menuWidget() ? window->menuWidget()->sizeHint().height() : 0;
        window->resize(content.width(), content.height() + menuHeight);
    } else {
        central->setFixedSize(content);
        // With SetFixedSize the layout holds the window at its size hint, so adjustSize() fits it
        // around the fixed content.
        window->layout()->setSizeConstraint(QLayout::SetFixedSize);
        window->adjustSize();
    }
}

} // namespace Lumvane
