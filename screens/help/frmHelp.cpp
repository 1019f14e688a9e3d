#include "frmHelp.h"

#include "ImplicitInstance.h"

frmHelp::frmHelp()
    : HelpWindow(QStringLiteral("Help"), QSize(600, 200), false)
{
}

namespace Lumvane {
::frmHelp *frmHelp()
{
    return implicitInstance<::frmHelp>(false);
}
} // namespace Lumvane
