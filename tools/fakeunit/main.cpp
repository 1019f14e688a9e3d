// The fake unit as a program: listens on the given address and port, answers
// like the unit does (UnitBehaviour) and logs what happens, one line per
// event, on standard output.
//   fakeunit [--ad-reading=N] [--timestamps] ADDRESS PORT
// --ad-reading=N  the AD focus reading (0 to 99999) that every range sample
//                 carries (31500 unless given)
// --timestamps    each log line starts with the seconds since the program
//                 started, to the microsecond
#include "FakeUnit.h"
#include "UnitBehaviour.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onStopSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(signalPipe[0], &byte, 1);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    int adReading = -1;
    bool timestamps = false;
    for (qsizetype i = args.size() - 1; i >= 1; --i) {
        const QString &arg = args.at(i);
        if (arg.startsWith(QLatin1String("--ad-reading="))) {
            bool ok = false;
            adReading = arg.mid(13).toInt(&ok);
            if (!ok || adReading < 0 || adReading > 99999) {
                QTextStream(stderr) << "fakeunit: the AD reading is a number from 0 to 99999\n";
                return 2;
            }
            args.removeAt(i);
        } else if (arg == QLatin1String("--timestamps")) {
            timestamps = true;
            args.removeAt(i);
        }
    }
    if (args.size() != 3) {
        QTextStream(stderr) << "usage: fakeunit [--ad-reading=N] [--timestamps] ADDRESS PORT\n";
        return 2;
    }
    bool portOk = false;
    const uint port = args.at(2).toUInt(&portOk);
    const QHostAddress address(args.at(1));
    if (address.isNull() || !portOk || port > 65535) {
        QTextStream(stderr) << "fakeunit: bad address or port\n";
        return 2;
    }

    // The log outlives the unit: closing the unit's connections at the end
    // still logs.
    QTextStream out(stdout);
    QElapsedTimer clock;
    clock.start();
    const auto line = [&out, &clock, timestamps]() -> QTextStream & {
        if (timestamps)
            out << QString::number(double(clock.nsecsElapsed()) / 1e9, 'f', 6) << ' ';
        return out;
    };
    FakeUnit unit;
    UnitBehaviour behaviour(unit);
    if (adReading >= 0)
        behaviour.setAdReading(adReading);
    QObject::connect(&unit, &FakeUnit::connectionAccepted, [&line](int i) { line() << "accepted " << i << Qt::endl; });
    QObject::connect(&unit, &FakeUnit::bytesReceived,
        [&line](int i, const QByteArray &bytes) { line() << "received " << i << ' ' << bytes.toHex() << Qt::endl; });
    QObject::connect(&unit, &FakeUnit::frameReceived, [&line](int i, const QByteArray &payload) {
        QString text;
        for (const char c : payload)
            text += c >= ' ' && c != '\x7f' ? QString(QLatin1Char(c))
                                            : QStringLiteral("\\x%1").arg(uchar(c), 2, 16, QLatin1Char('0'));
        line() << "frame " << i << " \"" << text << '"' << Qt::endl;
    });
    QObject::connect(&unit, &FakeUnit::connectionClosed, [&line](int i) { line() << "closed " << i << Qt::endl; });

    if (!unit.listen(address, static_cast<quint16>(port))) {
        QTextStream(stderr) << "fakeunit: cannot listen on " << args.at(1) << ':' << port << '\n';
        return 1;
    }
    line() << "listening " << unit.address().toString() << ':' << unit.port() << Qt::endl;

    // SIGTERM and SIGINT end the event loop from the loop itself: the handler
    // only writes a byte to a socket pair, and a notifier on the other end
    // quits. Nothing but write() runs inside the handler.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) {
        QTextStream(stderr) << "fakeunit: cannot create the signal socket pair\n";
        return 1;
    }
    QSocketNotifier stopNotifier(signalPipe[1], QSocketNotifier::Read);
    QObject::connect(&stopNotifier, &QSocketNotifier::activated, &app, [&stopNotifier] {
        stopNotifier.setEnabled(false);
        char byte = 0;
        [[maybe_unused]] const auto n = ::read(signalPipe[1], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action {
    };
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    return app.exec();
}
