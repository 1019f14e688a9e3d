#include "frmLensMotorSetupHelp.h"

#include "ImplicitInstance.h"

frmLensMotorSetupHelp::frmLensMotorSetupHelp()
    : HelpWindow(QStringLiteral("Lens Motor Setup"), QSize(600, 328), true)
{
}

namespace Lumvane {
::frmLensMotorSetupHelp *frmLensMotorSetupHelp()
{
    return implicitInstance<::frmLensMotorSetupHelp>(false);
}
} // namespace Lumvane
