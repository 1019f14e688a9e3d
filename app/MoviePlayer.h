#pragma once

#include "Movie.h"

#include <QPointer>
#include <QVideoWidget>

class QMediaPlayer;

// A movie player: shows the movie it holds in its own box, without any
// controller, volume or step controls. It starts only when told to play.
// A movie that fails leaves the player empty, playing nothing.
class MoviePlayer : public QVideoWidget
{
    Q_OBJECT

public:
    explicit MoviePlayer(QWidget *parent = nullptr);

    // The movie it holds; nothing leaves it empty. Holding another movie
    // stops the one before.
    void setMovie(Movie *movie);
    Movie *movie() const { return m_movie; }

    // Starts the movie it holds (from the start when stopped); nothing when it
    // holds none.
    void play();
    void stop();
    bool isPlaying() const;

    // Plays the movie again from its start each time it reaches its end.
    void setRepeat(bool repeat);
    bool repeats() const { return m_repeat; }

    // The media player behind it, for those who need its position or frames.
    QMediaPlayer *mediaPlayer() const { return m_player; }

signals:
    // Playback has stopped.
    void Stop();

private:
    // Makes `player` the one that plays into this widget.
    void use(QMediaPlayer *player);
    void becomeEmpty();

    QMediaPlayer *m_player = nullptr;
    QPointer<Movie> m_movie;
    bool m_repeat = false;
};
