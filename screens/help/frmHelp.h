#pragma once

#include "HelpWindow.h"

class frmHelp : public HelpWindow
{
    Q_OBJECT

public:
    frmHelp();
};

namespace Lumvane {
::frmHelp *frmHelp();
} // namespace Lumvane
