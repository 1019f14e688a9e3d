#pragma once

#include "HelpWindow.h"

class frmAboutApp : public HelpWindow
{
    Q_OBJECT

public:
    frmAboutApp();
};

namespace Lumvane {
::frmAboutApp *frmAboutApp();
} // namespace Lumvane
