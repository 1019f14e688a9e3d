// The fake unit as a program: listens on the given address and port, answers
// like the unit does (UnitBehaviour) and logs what happens, one line per
// event, on standard output.
#include "FakeUnit.h"
#include "UnitBehaviour.h"

#include <QCoreApplication>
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
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        QTextStream(stderr) << "usage: fakeunit ADDRESS PORT\n";
        return 2;
    }
    bool portOk = false;
    const uint port = args.at(2).toUInt(&portOk);
    const QHostAddress address(args.at(1));
    if (address.isNull() || !portOk || port > 65535) {
        QTextStream(stderr) << "fakeunit: bad address or port\n";
        return 2;
    }

    FakeUnit unit;
    UnitBehaviour behaviour(unit);
    QTextStream out(stdout);
    QObject::connect(&unit, &FakeUnit::connectionAccepted, [&out](int i) { out << "accepted " << i << Qt::endl; });
    QObject::connect(&unit, &FakeUnit::bytesReceived,
        [&out](int i, const QByteArray &bytes) { out << "received " << i << ' ' << bytes.toHex() << Qt::endl; });
    QObject::connect(&unit, &FakeUnit::frameReceived, [&out](int i, const QByteArray &payload) {
        QString text;
        for (const char c : payload)
            text += c >= ' ' && c != '\x7f' ? QString(QLatin1Char(c))
                                            : QStringLiteral("\\x%1").arg(uchar(c), 2, 16, QLatin1Char('0'));
        out << "frame " << i << " \"" << text << '"' << Qt::endl;
    });
    QObject::connect(&unit, &FakeUnit::connectionClosed, [&out](int i) { out << "closed " << i << Qt::endl; });

    if (!unit.listen(address, static_cast<quint16>(port))) {
        QTextStream(stderr) << "fakeunit: cannot listen on " << args.at(1) << ':' << port << '\n';
        return 1;
    }
    out << "listening " << unit.address().toString() << ':' << unit.port() << Qt::endl;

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
