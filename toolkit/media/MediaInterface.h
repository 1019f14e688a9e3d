#pragma once

#include <QUrl>
#include <QtPlugin>

#include <functional>

class QObject;
class QWidget;

// What the movie plugin offers the program. The program links no multimedia
// library: it loads the plugin the first time a clip or a movie player is
// needed and reaches everything in it through these classes, which hold no
// multimedia type.
namespace Media {

// What a media player reports. Each is called from the player's own signals;
// one left empty is not reported.
struct Events {
    // The source has been read far enough to be played.
    std::function<void()> loaded;
    // The source cannot be played (not found, not a movie, an error while
    // playing).
    std::function<void()> failed;
    // Playback has stopped.
    std::function<void()> stopped;
};

// A media player. It is a QObject (`object()`): it ends with its parent or
// when deleted through that object.
class Player
{
public:
    virtual ~Player() = default;

    virtual QObject *object() = 0;

    // Reports to `watcher` until it is unwatched or destroyed; a watcher can
    // be unwatched from within a report.
    virtual void watch(QObject *watcher, const Events &events) = 0;
    virtual void unwatch(QObject *watcher) = 0;

    // An empty source leaves the player with nothing to play.
    virtual void setSource(const QUrl &file) = 0;
    virtual QUrl source() const = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
    // Plays again from the start each time it reaches the end.
    virtual void setRepeat(bool repeat) = 0;
    // Plays into `video`, a video widget made by the same plugin; into
    // nothing when it is null.
    virtual void setVideo(QWidget *video) = 0;
};

class Factory
{
public:
    virtual ~Factory() = default;

    virtual Player *createPlayer(QObject *parent) = 0;
    // A widget that shows the frames of the player that plays into it.
    virtual QWidget *createVideo(QWidget *parent) = 0;
    // `video` shows no frame any more, also not the last one it was given.
    virtual void clearVideo(QWidget *video) = 0;
    // For the end of a run: every media player made that still exists
    // stops and lets go of its source, and by the time this returns no
    // thread it played with is still at work or about to end.
    virtual void endPlayback() = 0;
};

} // namespace Media

#define LumvaneMediaFactory_iid "com.korrund.lumvane.MediaFactory/1.1"
Q_DECLARE_INTERFACE(Media::Factory, LumvaneMediaFactory_iid)
