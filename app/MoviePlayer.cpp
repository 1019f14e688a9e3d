#include "MoviePlayer.h"

#include "Movie.h"

#include <QMediaPlayer>
#include <QVideoFrame>
#include <QVideoSink>

MoviePlayer::MoviePlayer(QWidget *parent)
    : QVideoWidget(parent)
{
    use(new QMediaPlayer(this));
}

void MoviePlayer::use(QMediaPlayer *player)
{
    if (m_player) {
        m_player->disconnect(this);
        m_player->stop();
        m_player->setVideoOutput(nullptr);
        m_player->deleteLater();
    }
    m_player = player;
    player->setParent(this);
    player->setVideoOutput(this);
    player->setLoops(m_repeat ? QMediaPlayer::Infinite : QMediaPlayer::Once);

    connect(player, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
        if (state == QMediaPlayer::StoppedState)
            emit Stop();
    });
    connect(player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::LoadedMedia && m_movie && m_player->source() == m_movie->file())
            m_movie->markPlayable();
    });
    // A movie that cannot be played after all: nothing plays, and the movie
    // is known as failed from now on. The player is not changed from within
    // its own signal, and an error that arrives after the player has moved on
    // to another movie concerns that movie no longer.
    connect(player, &QMediaPlayer::errorOccurred, this, [this] {
        const QUrl failedSource = m_player->source();
        QMetaObject::invokeMethod(
            this,
            [this, failedSource] {
                if (failedSource.isEmpty() || m_player->source() != failedSource)
                    return;
                if (m_movie)
                    m_movie->markFailed();
                becomeEmpty();
            },
            Qt::QueuedConnection);
    });
}

void MoviePlayer::setMovie(Movie *movie)
{
    if (movie && movie == m_movie)
        return;
    if (m_movie)
        m_movie->disconnect(this);
    m_movie = movie;
    if (!movie || movie->hasFailed()) {
        becomeEmpty();
        return;
    }
    connect(movie, &Movie::failed, this, &MoviePlayer::becomeEmpty);
    // The media player that opened the movie plays it: the file is not
    // opened a second time.
    if (QMediaPlayer *opened = movie->takeOpened())
        use(opened);
    else
        m_player->setSource(movie->file());
}

void MoviePlayer::play()
{
    if (!m_player->source().isEmpty())
        m_player->play();
}

void MoviePlayer::stop()
{
    m_player->stop();
}

bool MoviePlayer::isPlaying() const
{
    return m_player->playbackState() == QMediaPlayer::PlayingState;
}

void MoviePlayer::setRepeat(bool repeat)
{
    m_repeat = repeat;
    m_player->setLoops(repeat ? QMediaPlayer::Infinite : QMediaPlayer::Once);
}

void MoviePlayer::becomeEmpty()
{
    if (m_movie)
        m_movie->disconnect(this);
    m_movie = nullptr;
    m_player->stop();
    m_player->setSource(QUrl());
    // No frame of an earlier movie stays on show.
    videoSink()->setVideoFrame(QVideoFrame());
}
