#include "frmMonitor.h"

#include "AppGlobal.h"
#include "ImplicitInstance.h"
#include "SetScreen.h"

#include <QCloseEvent>

frmMonitor::frmMonitor()
{
    setAttribute(Qt::WA_DeleteOnClose);
}

void frmMonitor::Build()
{
    setWindowTitle(QStringLiteral("Range Monitor"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
        | Qt::WindowMinimizeButtonHint);
    setFixedSize(1106, 644);
    InitForm();
}

void frmMonitor::InitForm()
{
    AppGlobal::SetScreen(this);
}

void frmMonitor::closeEvent(QCloseEvent *event)
{
    Lumvane::markClosed(this);
    event->accept();
}

namespace Lumvane {
::frmMonitor *frmMonitor()
{
    return implicitInstance<::frmMonitor>(true);
}
} // namespace Lumvane
