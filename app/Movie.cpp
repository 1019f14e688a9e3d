#include "Movie.h"

#include <QMediaPlayer>

Movie::Movie(const QUrl &file, QObject *parent)
    : QObject(parent)
    , m_file(file)
    , m_opener(new QMediaPlayer(this))
{
    // A player without any output reads the file far enough to know whether
    // it holds something it can play.
    connect(m_opener, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::LoadedMedia && m_state == State::Opening) {
            m_state = State::Playable;
            finishOpening();
            emit playable();
        } else if (status == QMediaPlayer::InvalidMedia) {
            markFailed();
        }
    });
    connect(m_opener, &QMediaPlayer::errorOccurred, this, [this] { markFailed(); });
    m_opener->setSource(m_file);
}

Movie::~Movie() = default;

void Movie::markFailed()
{
    if (m_state == State::Failed)
        return;
    m_state = State::Failed;
    finishOpening();
    emit failed();
}

void Movie::finishOpening()
{
    if (!m_opener)
        return;
    // Called from the opener's own signals: let them return first.
    m_opener->disconnect(this);
    m_opener->deleteLater();
    m_opener = nullptr;
}
