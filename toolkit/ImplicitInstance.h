#pragma once

#include <QPointer>
#include <QSize>
#include <QWidget>

#include <functional>

class QMainWindow;

// Windows are single instances reached by their class name: asking for one
// returns the open window or builds a new one.
namespace Lumvane {

// Runs before any window is built. Empty in the shipped program; the test
// support uses it to refuse building a window that could reach a real unit.
void setWindowBuildGuard(std::function<void(const char *className)> guard);
void runWindowBuildGuard(const char *className);

// A window calls this when it has accepted a close, so that the next request
// builds a new one even before the closed one is deleted.
void markClosed(QWidget *window);
bool isClosed(const QWidget *window);

// Sizes a main window so that its content area, below any menu bar, has the
// declared size; a fixed window keeps that size.
void setContentSize(QMainWindow *window, QSize content, bool resizable);

// The window is known as the instance before it is built: a handler that
// runs while it is built and asks for its class gets this window, not a
// second one. W's constructor only creates the object; W::Build() builds and
// opens it.
template <class W> W *implicitInstance(bool showWhenBuilt)
{
    static QPointer<W> instance;
    if (!instance || isClosed(instance)) {
        runWindowBuildGuard(W::staticMetaObject.className());
        W *window = new W();
        instance = window;
        window->Build();
        if (showWhenBuilt && instance == window)
            window->show();
    }
    return instance;
}

} // namespace Lumvane
