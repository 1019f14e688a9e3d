// Lumvane's side of the range stream benchmark: the range monitor window, built
// from the application's own window library exactly as the home window's
// monitor button opens it, connecting to the unit's declared address (the
// benchmark puts the fake unit there inside a private network namespace).
//   monitor_stream [SECONDS]
#include "Resources.h"
#include "UnitSocket.h"
#include "frmMonitor.h"
#include "stream_probe.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10;

    // The header picture from the source tree, as the shipped program finds
    // it beside itself.
    Resources::setFolderForTests(QStringLiteral(LUMVANE_SOURCE_DIR "/resources"));
    frmMonitor *monitor = Lumvane::frmMonitor();
    StreamProbe probe("lumvane", seconds, [monitor] {
        // Closing switches the stream off and closes the socket; the last
        // window closed ends the program.
        monitor->close();
    });
    probe.watch(monitor->txtFeet(), monitor->txtInches());
    // After the window's own handler: what the readouts show once it has run.
    QObject::connect(monitor->TCPSocket1(), &UnitSocket::DataAvailable, &probe, [&] { probe.read(); });
    return app.exec();
}
