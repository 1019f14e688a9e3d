#pragma once

#include <QObject>
#include <QUrl>

class QMediaPlayer;

// A movie clip opened from a file. Opening reads the file in the background:
// the clip stays Opening until it has shown itself playable (Playable) or not
// (Failed), and a clip that failed stays failed.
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

    // The clip cannot be played after all (a player found so).
    void markFailed();

signals:
    void playable();
    void failed();

private:
    void finishOpening();

    QUrl m_file;
    State m_state = State::Opening;
    QMediaPlayer *m_opener = nullptr;
};
