#pragma once

#include "HelpWindow.h"

class frmLensMotorSetupHelp : public HelpWindow
{
    Q_OBJECT

public:
    frmLensMotorSetupHelp();
};

namespace Lumvane {
::frmLensMotorSetupHelp *frmLensMotorSetupHelp();
} // namespace Lumvane
