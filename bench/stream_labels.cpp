// The yardstick for the range stream benchmark: the least a Qt Widgets program
// does to show the unit's range stream in two large labels of the range
// monitor's sizes. It connects to the unit's address, sends "D1", sets the
// two labels from the first frame of each read, and sends "D1" again at the
// end.
//   stream_labels [SECONDS]
// With --idle after SECONDS it only runs the probe timer, in an otherwise idle
// event loop: the stall that the machine alone causes, for comparison.
#include "stream_probe.h"

#include <QApplication>
#include <QLabel>
#include <QTcpSocket>
#include <QWidget>

namespace {

QLabel *bigLabel(QWidget *parent, const QRect &box, int pixelSize)
{
    auto *label = new QLabel(QStringLiteral("00"), parent);
    label->setGeometry(box);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10;
    if (argc > 2 && QByteArray(argv[2]) == "--idle") {
        StreamProbe idle("idle", seconds, [] { QCoreApplication::quit(); });
        idle.begin();
        return app.exec();
    }

    QWidget window;
    window.setWindowTitle(QStringLiteral("Stream labels"));
    window.setFixedSize(1106, 644);
    QPalette black = window.palette();
    black.setColor(QPalette::Window, Qt::black);
    window.setPalette(black);
    window.setAutoFillBackground(true);
    QLabel *feet = bigLabel(&window, {106, 209, 452, 346}, 350);
    QLabel *inches = bigLabel(&window, {632, 212, 347, 250}, 250);
    window.show();

    const QByteArray toggle("\x02"
                            "D1\x03");
    QTcpSocket socket;
    StreamProbe probe("minimal", seconds, [&] {
        socket.write(toggle);
        socket.flush();
        socket.abort();
        window.close();
    });
    probe.watch(feet, inches);
    QObject::connect(&socket, &QTcpSocket::connected, &socket, [&] { socket.write(toggle); });
    QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [&] {
        const QByteArray read = socket.readAll();
        const qsizetype stx = read.indexOf('\x02');
        if (stx >= 0 && read.size() > stx + 6) {
            feet->setText(QString::fromLatin1(read.mid(stx + 3, 2)));
            inches->setText(QString::fromLatin1(read.mid(stx + 5, 2)));
        }
        probe.read();
    });
    // The unit's address: the benchmark runs this only inside its private
    // namespace, where the fake unit listens on that address on loopback.
    socket.connectToHost(QStringLiteral("192.168.4.1"), 9999); // namespace only
    return app.exec();
}
