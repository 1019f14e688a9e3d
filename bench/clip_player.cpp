// The yardstick for the help memory benchmark: the least a Qt program does to
// loop a clip in a video widget, built in the same tree and build type as
// Lumvane. Usage: clip_player CLIP
#include <QApplication>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QVideoWidget video;
    video.setWindowTitle(QStringLiteral("Clip player"));
    video.resize(162, 196);
    QMediaPlayer player;
    player.setVideoOutput(&video);
    player.setLoops(QMediaPlayer::Infinite);
    player.setSource(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
    video.show();
    player.play();
    return app.exec();
}
