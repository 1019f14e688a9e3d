#include "Movie.h"

#include <QMediaPlayer>

Movie::Movie(const QUrl &file, QObject *parent)
    : QObject(parent)
    , m_file(file)
    , m_opener(new QMediaPlayer(this))
{
    // A media player reads the file far enough to know whether it holds
    // something it can play.
    connect(m_opener, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::LoadedMedia)
            markPlayable();
        else if (status == QMediaPlayer::InvalidMedia)
            markFailed();
    });
    connect(m_opener, &QMediaPlayer::errorOccurred, this, &Movie::markFailed);
    m_opener->setSource(m_file);
}

Movie::~Movie() = default;

QMediaPlayer *Movie::takeOpened()
{
    if (!m_opener || m_openerTaken || m_state == State::Failed)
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
    if (!m_opener)
        return;
    m_opener->disconnect(this);
    // Called from the opener's own signals: it goes once they have returned.
    if (!m_openerTaken)
        m_opener->deleteLater();
    m_opener = nullptr;
}
