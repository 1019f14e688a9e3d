#include "Movie.h"

#include "MediaInterface.h"
#include "MediaLoader.h"

Movie::Movie(const QUrl &file, QObject *parent)
    : QObject(parent)
    , m_file(file)
{
    Media::Factory *media = Media::factory();
    if (!media) {
        m_state = State::Failed;
        return;
    }
    m_opener = media->createPlayer(this);
    m_openerObject = m_opener->object();
    // A media player reads the file far enough to know whether it holds
    // something it can play.
    Media::Events events;
    events.loaded = [this] { markPlayable(); };
    events.failed = [this] { markFailed(); };
    m_opener->watch(this, events);
    m_opener->setSource(m_file);
}

Movie::~Movie() = default;

Media::Player *Movie::opener() const
{
    return m_openerObject ? m_opener : nullptr;
}

Media::Player *Movie::takeOpened()
{
    if (!opener() || m_openerTaken || m_state == State::Failed)
        return nullptr;
    m_openerTaken = true;
    return m_opener;
}

void Movie::markPlayable()
{
    if (m_state != State::Opening)
        return;
    m_state = State::Playable;
    stopWatchingOpener();
}

void Movie::markFailed()
{
    if (m_state == State::Failed)
        return;
    m_state = State::Failed;
    stopWatchingOpener();
    emit failed();
}

void Movie::stopWatchingOpener()
{
    Media::Player *player = opener();
    m_opener = nullptr;
    m_openerObject = nullptr;
    if (!player)
        return;
    player->unwatch(this);
    // Called from the opener's own signals: it goes once they have returned.
    if (!m_openerTaken)
        player->object()->deleteLater();
}
