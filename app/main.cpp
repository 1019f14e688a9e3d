#include "App.h"
#include "DocumentType.h"
#include "MainMenuBar.h"
#include "MediaLoader.h"
#include "frmMain.h"

#include <QTimer>

int main(int argc, char *argv[])
{
    // High-resolution displays: Qt 6 scales by the screen's own factor, also
    // fractional ones.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);

    // Called for its effect alone: the kit file type is declared here, before
    // the application object, rather than first when a file dialog asks for it.
    LensDatabaseFile::TelvarisLensDatabase();

    App app(argc, argv);
    MainMenuBar::instance();

    // Late start-up: the home window is the first and default window.
    QTimer::singleShot(0, &app, [] { Lumvane::frmMain(); });
    const int code = app.exec();
    // Media players stop and end their threads while the application object
    // still exists.
    Media::endPlayback();
    return code;
}
