#include "MultimediaPlugin.h"

#include <QPainter>
#include <QVideoFrame>
#include <QVideoSink>

#include <utility>

#if defined(LUMVANE_GLIB_THREADS)
#include <glib.h>
#endif

MultimediaPlayer::MultimediaPlayer(QObject *parent)
    : QMediaPlayer(parent)
{
}

void MultimediaPlayer::watch(QObject *watcher, const Media::Events &events)
{
    // Each connection holds its own copy of the report, so a watcher that
    // unwatches from within a report does not destroy the one that runs.
    if (events.loaded) {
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
    setVideoSink(view ? view->sink() : nullptr);
}

VideoView::VideoView(QWidget *parent)
    : QWidget(parent)
    , m_sink(new QVideoSink(this))
    , m_latest(std::make_shared<Latest>())
{
    m_latest->view = this;
    // Frames arrive in the media player's own threads. Only the latest one
    // is kept, and one redraw at a time is asked for: a slow redraw leaves
    // frames behind instead of holding up the player.
    connect(
        m_sink, &QVideoSink::videoFrameChanged, m_sink,
        [latest = m_latest](const QVideoFrame &frame) {
            QMutexLocker lock(&latest->mutex);
            latest->frame = frame;
            if (!latest->view || latest->updatePending)
                return;
            latest->updatePending = true;
            QMetaObject::invokeMethod(
                latest->view,
                [latest] {
                    QMutexLocker lock(&latest->mutex);
                    latest->updatePending = false;
                    if (latest->view)
                        latest->view->update();
                },
                Qt::QueuedConnection);
        },
        Qt::DirectConnection);
}

VideoView::~VideoView()
{
    QMutexLocker lock(&m_latest->mutex);
    m_latest->view = nullptr;
    m_latest->frame = QVideoFrame();
}

void VideoView::clear()
{
    {
        QMutexLocker lock(&m_latest->mutex);
        m_latest->frame = QVideoFrame();
    }
    update();
}

void VideoView::paintEvent(QPaintEvent *)
{
    QVideoFrame frame;
    {
        QMutexLocker lock(&m_latest->mutex);
        frame = m_latest->frame;
    }
    if (!frame.isValid())
        return;
    QPainter painter(this);
    frame.paint(&painter, rect(), {Qt::transparent, Qt::KeepAspectRatio, {}});
}

Media::Player *MultimediaPlugin::createPlayer(QObject *parent)
{
    m_players.removeAll(nullptr);
    auto *player = new MultimediaPlayer(parent);
    m_players.append(player);
    return player;
}

QWidget *MultimediaPlugin::createVideo(QWidget *parent)
{
    return new VideoView(parent);
}

void MultimediaPlugin::clearVideo(QWidget *video)
{
    if (auto *view = dynamic_cast<VideoView *>(video))
        view->clear();
}

void MultimediaPlugin::endPlayback()
{
#if defined(LUMVANE_GLIB_THREADS)
    // Qt's GStreamer back end plays in GStreamer's streaming threads, which
    // come from GLib's shared thread pool: a thread no longer needed ends on
    // its own a little later, at once or after idling for a while, and so
    // also while the process is ending. From here on such threads wait in
    // the pool instead, and end with the process.
    g_thread_pool_set_max_unused_threads(-1);
    g_thread_pool_set_max_idle_time(0);
#endif
    // Without a source a player has no pipeline running: its streaming
    // threads have stopped by the time this returns.
    for (const QPointer<MultimediaPlayer> &player : std::as_const(m_players)) {
        if (!player)
            continue;
        player->stop();
        player->setSource(QUrl());
    }
    m_players.removeAll(nullptr);
}
