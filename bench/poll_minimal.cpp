// The calibration benchmark's yardstick: the least a Qt Widgets program does
// to poll the unit's AD focus reading the way Lumvane's lens kit window does
// while a slot is held at INIT. Three 10 ms timers, as Lumvane declares them:
// the poll writes STX "S1" ETX, the minimum copy puts the last reading into a
// shown label, and the maximum copy stays off, as it does at INIT.
//   poll_minimal ADDRESS PORT
#include <QApplication>
#include <QLabel>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        QTextStream(stderr) << "usage: poll_minimal ADDRESS PORT\n";
        return 2;
    }

    QLabel label(QStringLiteral("3200"));
    label.resize(200, 40);
    label.show();

    QString reading;
    QTcpSocket socket;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&socket, &reading] {
        // The first frame of the read, as Lumvane takes it: the reading is
        // payload positions 7 to 11 of a "D" frame.
        const QByteArray read = socket.readAll();
        const qsizetype stx = read.indexOf('\x02');
        const qsizetype etx = read.indexOf('\x03', stx + 1);
        if (stx < 0 || etx < 0)
            return;
        const QByteArray payload = read.mid(stx + 1, etx - stx - 1);
        if (payload.startsWith('D'))
            reading = QString::fromLatin1(payload.mid(7, 5));
    });

    QTimer poll;
    QTimer copyMin;
    QTimer copyMax;
    for (QTimer *timer : {&poll, &copyMin, &copyMax})
        timer->setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&socket] { socket.write("\x02S1\x03"); });
    QObject::connect(&copyMin, &QTimer::timeout, [&label, &reading] { label.setText(reading); });
    QObject::connect(&copyMax, &QTimer::timeout, [&label, &reading] { label.setText(reading); });
    QObject::connect(&socket, &QTcpSocket::connected, [&poll, &copyMin] {
        poll.start();
        copyMin.start();
    });
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &app, [&socket] {
        QTextStream(stderr) << "poll_minimal: " << socket.errorString() << '\n';
        QCoreApplication::exit(1);
    });
    socket.connectToHost(args.at(1), args.at(2).toUShort());
    return app.exec();
}
