#include "screens/kit/frmCSU.h"

#include "app/AppGlobal.h"
#include "app/ImplicitInstance.h"
#include "app/MainMenuBar.h"

#include <QCloseEvent>

frmCSU::frmCSU()
{
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    InitForm();
}

void frmCSU::Layout()
{
    MainMenuBar::instance()->showIn(this);
    setWindowTitle(QStringLiteral("Untitled"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("content"));
    setCentralWidget(content);
    Lumvane::setContentSize(this, QSize(866, 502), false);
}

void frmCSU::InitForm()
{
    AppGlobal::SetScreen(this);
}

void frmCSU::closeEvent(QCloseEvent *event)
{
    Lumvane::markClosed(this);
    event->accept();
}

namespace Lumvane {
::frmCSU *frmCSU()
{
    return implicitInstance<::frmCSU>(true);
}
} // namespace Lumvane
