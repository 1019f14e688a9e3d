#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>

namespace Media {
class Player;
}

// A movie clip opened from a file. Opening reads the file in the background:
// the clip stays Opening until it has shown itself playable (Playable) or not
// (Failed), and a clip that failed stays failed. Without the movie code
// (MediaLoader.h) a clip fails at once.
class Movie : public QObject
{
    Q_OBJECT

public:
    enum class State { Opening, Playable, Failed };

    // Starts opening the file.
    explicit Movie(const QUrl &file, QObject *parent = nullptr);
    ~Movie() override;

    QUrl file() const { return m_file; }
    State state() const { return m_state; }
    bool hasFailed() const { return m_state == State::Failed; }

    // The media player that opened the clip, handed over once, so that the
    // first movie player to show the clip need not open the file again;
    // nothing once it has been handed over or given up (an opened clip that
    // nobody takes at once is not kept open).
    Media::Player *takeOpened();

    // What a movie player that opened the clip itself found.
    void markPlayable();
    void markFailed();

signals:
    void failed();

private:
    // The opener while it exists.
    Media::Player *opener() const;
    void stopWatchingOpener();

    QUrl m_file;
    State m_state = State::Opening;
    Media::Player *m_opener = nullptr;
    QPointer<QObject> m_openerObject;
    bool m_openerTaken = false;
};
