#include "frmAboutApp.h"

#include "Canvas.h"
#include "DeclaredControls.h"
#include "ImplicitInstance.h"
#include "LineEnd.h"
#include "Resources.h"

#include <QLabel>

const char *frmAboutApp::VersionText()
{
    // Fixed: it is not the program's version number.
    return "Vesk Telvaris Lens Utility v 0.4 Beta" LUMVANE_EOL //
           "Last update January 2020";
}

const char *frmAboutApp::Notice()
{
    return "Vesk Telvaris Lens Utility is the set-up program for the Telvaris rangefinder made by Korrund. Telvaris "
           "is a trademark of Korrund, which reserves all rights to the program.";
}

namespace {

using Declared::Kind;

// The declared width lies below the width limits; the window opens at them.
const HelpWindow::Settings Window {
    .title = "About This App",
    .size = {300, 425},
    .minimum = {600, 425},
    .maximum = {600, 425},
    .resizable = false,
    .minimiseButton = false,
    .maximiseButton = false,
};

constexpr Declared::DeclaredColour Black = 0x00000000;

// In creation order, which is also the tab order. From top to bottom the
// window shows the version text, the logo and the notice.
// clang-format off
const Declared::Control Controls[] = {
    {.kind = Kind::Label, .name = "lblAbout1", .parent = nullptr,
        .left = 35, .top = 295, .width = 226, .height = 110,
        .text = frmAboutApp::Notice(), .tabIndex = 0,
        .multiline = true, .alignment = Qt::AlignHCenter, .transparent = true, .textColour = Black},
    {.kind = Kind::Label, .name = "lblAbout2", .parent = nullptr,
        .left = 20, .top = 29, .width = 260, .height = 39,
        .text = frmAboutApp::VersionText(), .tabIndex = 1,
        .multiline = true, .alignment = Qt::AlignHCenter, .transparent = true, .textColour = Black},
    {.kind = Kind::Canvas, .name = "Canvas1", .parent = nullptr,
        .left = 50, .top = 83, .width = 200, .height = 200,
        .tabIndex = 2, .picture = &Resources::mlogostroke},
};
// clang-format on

} // namespace

frmAboutApp::frmAboutApp()
    : HelpWindow(Window, Controls)
{
}

void frmAboutApp::controlsCreated()
{
    using Declared::require;
    ui.lblAbout1 = require<QLabel>(this, "lblAbout1");
    ui.lblAbout2 = require<QLabel>(this, "lblAbout2");
    ui.Canvas1 = require<Canvas>(this, "Canvas1");
}

namespace Lumvane {
::frmAboutApp *frmAboutApp()
{
    return implicitInstance<::frmAboutApp>(false);
}
} // namespace Lumvane
