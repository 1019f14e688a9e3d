/*
 * Puts the program's media player and video widget interfaces on top of QtMultimedia.
 * MultimediaPlayer passes playback calls to QMediaPlayer and turns its status, error and state
 * signals into the Media::Events callbacks that a watcher registers. VideoView owns a QVideoSink
 * and paints the latest frame it receives. MultimediaPlugin creates both. A player shows video
 * only after setVideo is given a widget made by createVideo, because only a VideoView supplies a
 * sink.
 */
#include "MultimediaPlugin.h"

#include <QPainter>
#include <QVideoFrame>
#include <QVideoSink>

MultimediaPlayer::MultimediaPlayer(QObject *parent)
    : QMediaPlayer(parent)
{
}

void MultimediaPlayer::watch(QObject *watcher, const Media::Events &events)
{
    // Each connection holds its own copy of the report, so a watcher that
    // unwatches from within a report does not destroy the one that runs.
    if (events.loaded) {
        // The watcher is the connection's context, so the callbacks stop by themselves once the
        // watcher is destroyed.
        connect(this, &QMediaPlayer::mediaStatusChanged, watcher, [loaded = events.loaded](MediaStatus status) {
            if (status == LoadedMedia)
                loaded();
        });
    }
    if (events.failed) {
        connect(this, &QMediaPlayer::mediaStatusChanged, watcher, [failed = events.failed](MediaStatus status) {
            if (status == InvalidMedia)
                failed();
        });
        // A load that both reaches InvalidMedia and raises an error reports failed twice.
        connect(this, &QMediaPlayer::errorOccurred, watcher, [failed = events.failed] { failed(); });
    }
    if (events.stopped) {
        connect(this, &QMediaPlayer::playbackStateChanged, watcher, [stopped = events.stopped](PlaybackState state) {
            if (state == StoppedState)
                stopped();
        });
    }
}

void MultimediaPlayer::unwatch(QObject *watcher)
{
    // Removes every connection from this player to this watcher, those of earlier watch calls
    // included; other watchers keep theirs.
    disconnect(this, nullptr, watcher, nullptr);
}

void MultimediaPlayer::setSource(const QUrl &file)
{
    QMediaPlayer::setSource(file);
}

QUrl MultimediaPlayer::source() const
{
    return QMediaPlayer::source();
}

void MultimediaPlayer::play()
{
    QMediaPlayer::play();
}

void MultimediaPlayer::stop()
{
    QMediaPlayer::stop();
}

bool MultimediaPlayer::isPlaying() const
{
    return playbackState() == PlayingState;
}

void MultimediaPlayer::setRepeat(bool repeat)
{
    setLoops(repeat ? Infinite : Once);
}

void MultimediaPlayer::setVideo(QWidget *video)
{
    auto *view = dynamic_cast<VideoView *>(video);
    // Null or any widget that is not a VideoView detaches the sink, so decoded frames are shown
    // nowhere.
    setVideoSink(view ? view->sink() : nullptr);
}

VideoView::VideoView(QWidget *parent)
    : QWidget(parent)
    , m_sink(new QVideoSink(this))
{
    // Frames may arrive from the media player's own threads: they are shown
    // from this widget's thread.
    connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
        // Only the newest frame is kept: frames that arrive before the next paint replace each
        // other, and update() merges the repaint requests.
        m_frame = frame;
        update();
    });
}

void VideoView::clear()
{
    m_frame = QVideoFrame();
    update();
}

void VideoView::paintEvent(QPaintEvent *)
{
    // Before the first frame or after clear(), nothing is drawn over the widget's background.
    if (!m_frame.isValid())
        return;
    QPainter painter(this);
    // The frame is scaled to fit the widget with its aspect ratio kept, and the spare margins are
    // left transparent.
    m_frame.paint(&painter, rect(), {Qt::transparent, Qt::KeepAspectRatio, {}});
}

Media::Player *MultimediaPlugin::createPlayer(QObject *parent)
{
    return new MultimediaPlayer(parent);
}

QWidget *MultimediaPlugin::createVideo(QWidget *parent)
{
    return new VideoView(parent);
}

void MultimediaPlugin::clearVideo(QWidget *video)
{
    // Widgets that are not a VideoView are left as they are.
    if (auto *view = dynamic_cast<VideoView *>(video))
        view->clear();
}
