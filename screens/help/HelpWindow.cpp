#include "HelpWindow.h"

#include "DeclaredControls.h"
#include "Dialogs.h"
#include "ImplicitInstance.h"
#include "frmAboutApp.h"
#include "frmHelp.h"
#include "frmLensMotorSetupHelp.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QWindow>

HelpWindow::HelpWindow(const Settings &settings, std::span<const Declared::Control> controls)
    : m_settings(settings)
    , m_controls(controls)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

void HelpWindow::Build()
{
    Layout();
    CreateControls();
    emit Open();
}

void HelpWindow::Layout()
{
    // The help texts are declared black on the window's own colour: the
    // window keeps the light colour behind them whatever the desktop theme.
    Declared::useLightPalette(this);
    setWindowTitle(QString::fromUtf8(m_settings.title));
    // A dialog, also when it is a resizable document window with minimise and
    // maximise buttons: only a dialog is made transient for its parent (on X11
    // the window manager is given WM_TRANSIENT_FOR), and a window manager
    // keeps a transient window in front of the window it belongs to.
    Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (m_settings.minimiseButton)
        flags |= Qt::WindowMinimizeButtonHint;
    if (m_settings.maximiseButton)
        flags |= Qt::WindowMaximizeButtonHint;
    setWindowFlags(flags);
    setMinimumSize(m_settings.minimum);
    setMaximumSize(m_settings.maximum);
    const QSize size = m_settings.size.expandedTo(m_settings.minimum).boundedTo(m_settings.maximum);
    if (m_settings.resizable)
        resize(size);
    else
        setFixedSize(size);
}

void HelpWindow::CreateControls()
{
    CreateControls0();
}

void HelpWindow::CreateControls0()
{
    Declared::createAll(this, m_controls);
    controlsCreated();
}

void HelpWindow::done(int result)
{
    Lumvane::markClosed(this);
    QDialog::done(result);
}

void HelpWindow::closeEvent(QCloseEvent *event)
{
    // Closed also when it never ran (or was closed without done()): the next
    // request builds a fresh window.
    Lumvane::markClosed(this);
    QDialog::closeEvent(event);
}

void HelpWindow::ShowModal(QWidget *parent)
{
    if (isVisible()) {
        bringForward();
        return;
    }
    // It belongs to its parent, or without one to the window it was opened
    // from (the active one, read before anything is shown).
    QWidget *owner = parent ? parent->window() : QApplication::activeWindow();
    if (parent) {
        setParent(parent, windowFlags());
        setWindowModality(Qt::WindowModal);
    } else {
        setWindowModality(Qt::ApplicationModal);
    }
    if (owner && owner != this && owner->windowHandle()) {
        winId();
        windowHandle()->setTransientParent(owner->windowHandle());
    }
    // Not every window manager keeps a transient window in front of its
    // parent (evilwm does not): while the window is shown, a blocked window
    // that comes to the front anyway sends it back in front.
    qApp->installEventFilter(this);
    // Closing deletes the window before the modal show returns; nothing of it
    // may be used after that, and a deleted filter is already gone.
    const QPointer<HelpWindow> self(this);
    const auto stopWatching = qScopeGuard([self] {
        if (self)
            qApp->removeEventFilter(self);
    });
    Dialogs::showModal(this);
}

bool HelpWindow::blocks(const QWindow *window) const
{
    const QWindow *self = windowHandle();
    if (!window || !self || !isVisible() || !window->isTopLevel())
        return false;
    // Windows that belong to this one are not blocked by it.
    for (const QWindow *w = window; w; w = w->transientParent())
        if (w == self)
            return false;
    if (windowModality() == Qt::ApplicationModal)
        return true;
    if (windowModality() == Qt::WindowModal)
        for (const QWindow *w = self->transientParent(); w; w = w->transientParent())
            if (w == window)
                return true;
    return false;
}

bool HelpWindow::eventFilter(QObject *watched, QEvent *event)
{
    // A blocked window that the window system uncovers (an expose, or the
    // paint Qt makes of it) or activates has come in front of this one.
    const QWindow *window = nullptr;
    switch (event->type()) {
    case QEvent::Expose:
    case QEvent::Paint:
        window = qobject_cast<QWindow *>(watched);
        break;
    case QEvent::WindowActivate:
        if (auto *widget = qobject_cast<QWidget *>(watched); widget && widget->isWindow())
            window = widget->windowHandle();
        break;
    default:
        break;
    }
    if (window && blocks(window) && !isMinimized())
        bringForwardSoon();
    return false;
}

void HelpWindow::bringForwardSoon()
{
    if (m_forwardPending)
        return;
    m_forwardPending = true;
    QTimer::singleShot(0, this, [this] {
        m_forwardPending = false;
        if (isVisible())
            bringForward();
    });
}

void HelpWindow::bringForward()
{
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

namespace HelpMenu {

bool menuAboutApp_Action()
{
    Lumvane::frmAboutApp()->ShowModal(nullptr);
    return true;
}

bool menuAppHelp_Action()
{
    Lumvane::frmHelp()->ShowModal(nullptr);
    return true;
}

bool menuLensMotorSetup_Action(QWidget *motorSetupParent)
{
    Lumvane::frmLensMotorSetupHelp()->ShowModal(motorSetupParent);
    return true;
}

} // namespace HelpMenu
