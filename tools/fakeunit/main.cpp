// The fake unit as a program: listens on the given address and port, answers
// like the unit does (UnitBehaviour) and logs what happens, one line per
// event, on standard output. Options set the range stream (its period, the
// distance it starts at and how far the distance moves after each sample),
// the AD focus reading that every sample carries, and time stamps on the log.
#include "FakeUnit.h"
#include "UnitBehaviour.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Two ends of a socket pair: the signal handler writes into [0], and the notifier below reads [1].
// Both stay -1 until socketpair succeeds.
int signalPipe[2] = {-1, -1};

// Runs in signal context, so it only calls write() with one byte, a call POSIX allows there; its
// result is not used.
void onStopSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(signalPipe[0], &byte, 1);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A stand-in for the unit on ADDRESS:PORT."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("ADDRESS"), QStringLiteral("address to listen on"));
    parser.addPositionalArgument(QStringLiteral("PORT"), QStringLiteral("port to listen on"));
    const QCommandLineOption streamPeriod(QStringLiteral("stream-period"),
        QStringLiteral("milliseconds between range samples (1 to 60000; default 100)"), QStringLiteral("MS"),
        QStringLiteral("100"));
    const QCommandLineOption distance(QStringLiteral("distance"),
        QStringLiteral("distance of the first sample, feet and inches (default 12:06)"), QStringLiteral("FEET:INCHES"),
        QStringLiteral("12:06"));
    const QCommandLineOption step(QStringLiteral("step"),
        QStringLiteral("inches the distance moves after each sample, negative to come nearer (default 0)"),
        QStringLiteral("INCHES"), QStringLiteral("0"));
    const QCommandLineOption adReading(QStringLiteral("ad-reading"),
        QStringLiteral("AD focus reading every range sample carries (0 to 99999; default 31500)"), QStringLiteral("N"));
    const QCommandLineOption adStep(QStringLiteral("ad-step"),
        QStringLiteral("how much the AD focus reading moves after each sample, wrapping within 0 to 99999 (default 0)"),
        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption timestamps(QStringLiteral("timestamps"),
        QStringLiteral("start each log line with the seconds since the program started, to the microsecond"));
    parser.addOptions({streamPeriod, distance, step, adReading, adStep, timestamps});
    // process() ends the program on --help or an option error, so the checks below only see parsed
    // input.
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    // Usage errors exit with 2, and failures to set up the network exit with 1.
    if (args.size() != 2) {
        QTextStream(stderr) << parser.helpText();
        return 2;
    }
    bool portOk = false;
    // Read as unsigned and checked against 65535 before it is narrowed for listen. Port 0 lets the
    // system choose, and the log line after listening shows the real port.
    const uint port = args.at(1).toUInt(&portOk);
    // A string that does not parse as an address leaves it null, which is refused below.
    const QHostAddress address(args.at(0));
    if (address.isNull() || !portOk || port > 65535) {
        QTextStream(stderr) << "fakeunit: bad address or port\n";
        return 2;
    }
    bool periodOk = false;
    const int period = parser.value(streamPeriod).toInt(&periodOk);
    // Example: "12:06" splits into "12" and "06", giving 12 ft 6 in; "12" alone has no second
    // part, so its inches fail to parse.
    const QStringList feetInches = parser.value(distance).split(QLatin1Char(':'));
    bool feetOk = false;
    bool inchesOk = false;
    const int feet = feetInches.value(0).toInt(&feetOk);
    const int inches = feetInches.value(1).toInt(&inchesOk);
    bool stepOk = false;
    const int stepInches = parser.value(step).toInt(&stepOk);
    if (!periodOk || period < 1 || period > 60000) {
        QTextStream(stderr) << "fakeunit: --stream-period takes 1 to 60000 milliseconds\n";
        return 2;
    }
    // This is the same range that the stream's distance wraps within.
    if (feetInches.size() != 2 || !feetOk || !inchesOk || feet < 0 || feet > 99 || inches < 0 || inches > 11) {
        QTextStream(stderr) << "fakeunit: --distance takes FEET:INCHES, 0:00 to 99:11\n";
        return 2;
    }
    if (!stepOk) {
        QTextStream(stderr) << "fakeunit: --step takes a whole number of inches\n";
        return 2;
    }
    // When the option is absent, readingOk starts true and reading is -1, so the check passes and
    // the behaviour keeps its own default reading.
    bool readingOk = true;
    const int reading = parser.isSet(adReading) ? parser.value(adReading).toInt(&readingOk) : -1;
    // A negative value is refused only when it was actually given, since -1 marks the absent
    // option.
    if (!readingOk || reading > 99999 || (parser.isSet(adReading) && reading < 0)) {
        QTextStream(stderr) << "fakeunit: the AD reading is a number from 0 to 99999\n";
        return 2;
    }
    bool adStepOk = false;
    const int readingStep = parser.value(adStep).toInt(&adStepOk);
    if (!adStepOk) {
        QTextStream(stderr) << "fakeunit: --ad-step takes a whole number\n";
        return 2;
    }

    // The log outlives the unit: closing the unit's connections at the end
    // still logs.
    QTextStream out(stdout);
    QElapsedTimer clock;
    // Stamps measure from here, before the unit starts listening.
    clock.start();
    const bool stamped = parser.isSet(timestamps);
    // Writes the optional stamp, in seconds with six decimals, and returns the stream for the rest
    // of the line. It captures by reference, which holds because every user lives inside main.
    const auto line = [&out, &clock, stamped]() -> QTextStream & {
        if (stamped)
            out << QString::number(double(clock.nsecsElapsed()) / 1e9, 'f', 6) << ' ';
        return out;
    };

    FakeUnit unit;
    // Constructed after the unit and destroyed before it; it installs itself as the unit's
    // responder.
    UnitBehaviour behaviour(unit);
    behaviour.setStreamPeriod(period);
    behaviour.setDistance(feet, inches);
    behaviour.setDistanceStep(stepInches);
    if (reading >= 0)
        behaviour.setAdReading(reading);
    behaviour.setAdReadingStep(readingStep);
    QObject::connect(&unit, &FakeUnit::connectionAccepted, [&line](int i) { line() << "accepted " << i << Qt::endl; });
    QObject::connect(&unit, &FakeUnit::bytesReceived,
        [&line](int i, const QByteArray &bytes) { line() << "received " << i << ' ' << bytes.toHex() << Qt::endl; });
    QObject::connect(&unit, &FakeUnit::frameReceived, [&line](int i, const QByteArray &payload) {
        QString text;
        // Bytes below space, and DEL, are logged as \xNN, so a payload with control bytes stays on
        // one line.
        for (const char c : payload)
            text += c >= ' ' && c != '\x7f' ? QString(QLatin1Char(c))
                                            : QStringLiteral("\\x%1").arg(uchar(c), 2, 16, QLatin1Char('0'));
        line() << "frame " << i << " \"" << text << '"' << Qt::endl;
    });
    QObject::connect(&unit, &FakeUnit::connectionClosed, [&line](int i) { line() << "closed " << i << Qt::endl; });
    QObject::connect(&behaviour, &UnitBehaviour::streamSwitched, [&line](int i, bool on, qint64 samples) {
        if (on)
            line() << "stream on " << i << Qt::endl;
        else
            line() << "stream off " << i << " after " << samples << " samples" << Qt::endl;
    });

    // The port was checked above to fit in 16 bits.
    if (!unit.listen(address, static_cast<quint16>(port))) {
        QTextStream(stderr) << "fakeunit: cannot listen on " << args.at(0) << ':' << port << '\n';
        return 1;
    }
    // Logs the address and port actually bound.
    line() << "listening " << unit.address().toString() << ':' << unit.port() << Qt::endl;

    // SIGTERM and SIGINT end the event loop from the loop itself: the handler
    // only writes a byte to a socket pair, and a notifier on the other end
    // quits. Nothing but write() runs inside the handler.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) {
        QTextStream(stderr) << "fakeunit: cannot create the signal socket pair\n";
        return 1;
    }
    // Watches the read end; a byte there means a stop signal arrived.
    QSocketNotifier stopNotifier(signalPipe[1], QSocketNotifier::Read);
    QObject::connect(&stopNotifier, &QSocketNotifier::activated, &app, [&stopNotifier] {
        // Disabled first, so that a second signal cannot fire it again before the loop ends. The
        // byte is then read off, and quit() makes exec() return 0, after which main's objects are
        // destroyed and the unit aborts its connections.
        stopNotifier.setEnabled(false);
        char byte = 0;
        [[maybe_unused]] const auto n = ::read(signalPipe[1], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action {
    };
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes system calls that the signal interrupts, instead of failing them with
    // EINTR.
    action.sa_flags = SA_RESTART;
    // Installed only once the notifier is in place, so a signal always finds a reader; before
    // this, the default action ends the program.
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    return app.exec();
}
