/*
 * Declares the connection help window as data: fixed settings and a table of three controls that
 * HelpWindow::Build creates in order, after which controlsCreated looks each one up by name. The
 * declared width of 350 is raised to the 600 minimum and capped by the 600 maximum, so the window
 * opens fixed at 600 by 200.
 */
#include "frmHelp.h"

#include "Canvas.h"
#include "DeclaredControls.h"
#include "ImplicitInstance.h"
#include "LineEnd.h"
#include "Resources.h"

#include <QLabel>

const char *frmHelp::ConnectionText()
{
    // clang-format off
    return
        "Connect computer to Telvaris WiFi Portal" LUMVANE_EOL
        LUMVANE_EOL
        "Method: WiFi" LUMVANE_EOL
        "SSID: Telvr_###### " LUMVANE_EOL
        "Password: 39029039" LUMVANE_EOL;
    // clang-format on
}

namespace {

using Declared::Kind;

// The declared width lies below the width limits; the window opens at them.
const HelpWindow::Settings Window {
    .title = "Help",
    .size = {350, 200},
    .minimum = {600, 200},
    .maximum = {600, 200},
    .resizable = false,
    .minimiseButton = false,
    .maximiseButton = false,
};

constexpr Declared::DeclaredColour Black = 0x00000000;

// In creation order, which is also the tab order.
// clang-format off
const Declared::Control Controls[] = {
    {.kind = Kind::Label, .name = "TextArea1", .parent = nullptr,
        .left = 20, .top = 42, .width = 209, .height = 93,
        .text = frmHelp::ConnectionText(), .tabIndex = 0,
        .multiline = true, .transparent = false, .textColour = Black},
    {.kind = Kind::Label, .name = "lblConnection", .parent = nullptr,
        .left = 20, .top = 10, .width = 188, .height = 20,
        .text = "Connection Methods", .tabIndex = 1,
        .transparent = true, .textColour = Black},
    {.kind = Kind::Canvas, .name = "Canvas1", .parent = nullptr,
        .left = 241, .top = 20, .width = 77, .height = 75,
        .tabIndex = 2, .picture = &Resources::homescreeniconvesklogosmall},
};
// clang-format on

} // namespace

// Window and Controls live for the whole program, which the base class needs because it keeps a
// reference to the settings and a span over the table.
frmHelp::frmHelp()
    : HelpWindow(Window, Controls)
{
}

void frmHelp::controlsCreated()
{
    using Declared::require;
    // require finds each control by its declared name, so these names must match the Controls
    // table above.
    ui.TextArea1 = require<QLabel>(this, "TextArea1");
    ui.lblConnection = require<QLabel>(this, "lblConnection");
    ui.Canvas1 = require<Canvas>(this, "Canvas1");
}

namespace Lumvane {
::frmHelp *frmHelp()
{
    return implicitInstance<::frmHelp>(false);
}
} // namespace Lumvane
