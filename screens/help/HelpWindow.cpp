#include "HelpWindow.h"

#include "Blocking.h"
#include "DeclaredControls.h"
#include "ImplicitInstance.h"
#include "frmAboutApp.h"
#include "frmHelp.h"
#include "frmLensMotorSetupHelp.h"

HelpWindow::HelpWindow()
{
    setAttribute(Qt::WA_DeleteOnClose);
}

void HelpWindow::applySettings(const Settings &settings)
{
    // The help texts are declared black on the window's own colour: the
    // window keeps the light colour behind them whatever the desktop theme.
    Declared::useLightPalette(this);
    setWindowTitle(QString::fromUtf8(settings.title));
    Qt::WindowFlags flags = Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    flags |= settings.resizable ? Qt::Window : Qt::Dialog;
    if (settings.minimiseButton)
        flags |= Qt::WindowMinimizeButtonHint;
    if (settings.maximiseButton)
        flags |= Qt::WindowMaximizeButtonHint;
    setWindowFlags(flags);
    setMinimumSize(settings.minimum);
    setMaximumSize(settings.maximum);
    const QSize size = settings.size.expandedTo(settings.minimum).boundedTo(settings.maximum);
    if (settings.resizable)
        resize(size);
    else
        setFixedSize(size);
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
    if (parent) {
        setParent(parent, windowFlags());
        setWindowModality(Qt::WindowModal);
    } else {
        setWindowModality(Qt::ApplicationModal);
    }
    Blocking::showModal(this);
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
