#include "frmAboutApp.h"

#include "ImplicitInstance.h"

frmAboutApp::frmAboutApp()
    : HelpWindow(QStringLiteral("About This App"), QSize(600, 425), false)
{
}

namespace Lumvane {
::frmAboutApp *frmAboutApp()
{
    return implicitInstance<::frmAboutApp>(false);
}
} // namespace Lumvane
