#pragma once

#include "HelpWindow.h"

class Canvas;
class QLabel;

// The about window: the program's name and version text, the logo and the
// maker's notice. Declared data only; nothing in it changes once it is built.
class frmAboutApp : public HelpWindow
{
    Q_OBJECT

public:
    frmAboutApp();

    QLabel *lblAbout1() const { return ui.lblAbout1; }
    QLabel *lblAbout2() const { return ui.lblAbout2; }
    Canvas *Canvas1() const { return ui.Canvas1; }

    // The texts as the labels declare them: the version text's two lines are
    // separated by the platform's line end; the notice is one paragraph.
    static const char *VersionText();
    static const char *Notice();

private:
    void controlsCreated() override;

    struct Ui {
        QLabel *lblAbout1;
        QLabel *lblAbout2;
        Canvas *Canvas1;
    } ui {};
};

namespace Lumvane {
::frmAboutApp *frmAboutApp();
} // namespace Lumvane
