#include "MoviePlayer.h"

#include "MediaInterface.h"
#include "MediaLoader.h"
#include "Movie.h"

#include <QResizeEvent>

MoviePlayer::MoviePlayer(QWidget *parent)
    : QWidget(parent)
    , m_media(Media::factory())
{
    if (!m_media)
        return;
    m_video = m_media->createVideo(this);
    m_video->setGeometry(rect());
    use(m_media->createPlayer(this));
}

MoviePlayer::~MoviePlayer()
{
    // The media player, one of the widget's children, outlives this body: it
    // reports nothing to a widget that is being destroyed.
    if (m_player)
        m_player->unwatch(this);
}

void MoviePlayer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_video)
        m_video->setGeometry(rect());
}

void MoviePlayer::use(Media::Player *player)
{
    if (m_player) {
        m_player->unwatch(this);
        m_player->stop();
        m_player->setVideo(nullptr);
        m_player->object()->deleteLater();
    }
    m_player = player;
    player->object()->setParent(this);
    player->setVideo(m_video);
    player->setRepeat(m_repeat);

    Media::Events events;
    events.stopped = [this] { emit Stop(); };
    events.loaded = [this] {
        if (m_movie && m_player->source() == m_movie->file())
            m_movie->markPlayable();
    };
    // A movie that cannot be played after all: nothing plays, and the movie
    // is known as failed from now on. The player is not changed from within
    // its own signal, and a failure that arrives after the player has moved
    // on to another movie concerns that movie no longer.
    events.failed = [this] {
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
    };
    player->watch(this, events);
}

void MoviePlayer::setMovie(Movie *movie)
{
    if (movie && movie == m_movie)
        return;
    if (m_movie)
        m_movie->disconnect(this);
    m_movie = movie;
    if (!movie || movie->hasFailed() || !m_player) {
        becomeEmpty();
        return;
    }
    connect(movie, &Movie::failed, this, &MoviePlayer::becomeEmpty);
    // The media player that opened the movie plays it: the file is not
    // opened a second time.
    if (Media::Player *opened = movie->takeOpened())
        use(opened);
    else
        m_player->setSource(movie->file());
}

void MoviePlayer::play()
{
    if (m_player && !m_player->source().isEmpty())
        m_player->play();
}

void MoviePlayer::stop()
{
    if (m_player)
        m_player->stop();
}

bool MoviePlayer::isPlaying() const
{
    return m_player && m_player->isPlaying();
}

void MoviePlayer::setRepeat(bool repeat)
{
    m_repeat = repeat;
    if (m_player)
        m_player->setRepeat(repeat);
}

void MoviePlayer::becomeEmpty()
{
    if (m_movie)
        m_movie->disconnect(this);
    m_movie = nullptr;
    if (!m_player)
        return;
    m_player->stop();
    m_player->setSource(QUrl());
    // No frame of an earlier movie stays on show.
    m_media->clearVideo(m_video);
}
