#pragma once

#include "Movie.h"

#include <QPointer>
#include <QWidget>

class QResizeEvent;
namespace Media {
class Factory;
class Player;
} // namespace Media

// A movie player: shows the movie it holds in its own box, without any
// controller, volume or step controls. It starts only when told to play.
// A movie that fails leaves the player empty, playing nothing. The video
// itself is shown by a widget of the movie code (MediaLoader.h) that fills
// the box; without the movie code the player stays empty.
class MoviePlayer : public QWidget
{
    Q_OBJECT

public:
    explicit MoviePlayer(QWidget *parent = nullptr);
    ~MoviePlayer() override;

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

signals:
    // Playback has stopped.
    void Stop();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Makes `player` the one that plays into this widget.
    void use(Media::Player *player);
    void becomeEmpty();

    Media::Factory *m_media = nullptr;
    QWidget *m_video = nullptr;
    Media::Player *m_player = nullptr;
    QPointer<Movie> m_movie;
    bool m_repeat = false;
};
