#include "HelpWindow.h"

#include "Blocking.h"
#include "ImplicitInstance.h"
#include "frmAboutApp.h"
#include "frmHelp.h"
#include "frmLensMotorSetupHelp.h"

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
