#pragma once

#include "MediaInterface.h"

#include <QList>
#include <QMediaPlayer>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QVideoFrame>
#include <QWidget>

#include <memory>

class QVideoSink;

// QtMultimedia's media player, driven by the program through Media::Player.
class MultimediaPlayer : public QMediaPlayer, public Media::Player
{
public:
    explicit MultimediaPlayer(QObject *parent);

    QObject *object() override { return this; }
    void watch(QObject *watcher, const Media::Events &events) override;
    void unwatch(QObject *watcher) override;
    void setSource(const QUrl &file) override;
    QUrl source() const override;
    void play() override;
    void stop() override;
    bool isPlaying() const override;
    void setRepeat(bool repeat) override;
    void setVideo(QWidget *video) override;
};

// Shows the frames of the media player that plays into it. It draws them
// itself, like any other widget, instead of through a native video window:
// Qt stacks a native window above every other control of the window, so at
// small window sizes it would cover controls that lie above the movie player.
// Frames are scaled to fit, keeping their aspect ratio; the widget draws
// nothing around them, nor anything while it has no frame.
class VideoView : public QWidget
{
public:
    explicit VideoView(QWidget *parent);
    ~VideoView() override;

    QVideoSink *sink() const { return m_sink; }
    // Shows no frame any more, also not the last one.
    void clear();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The latest frame, handed over from the thread that delivers frames.
    struct Latest {
        QMutex mutex;
        QVideoFrame frame;
        VideoView *view; // null once the view is going
        bool updatePending = false;
    };

    QVideoSink *m_sink;
    std::shared_ptr<Latest> m_latest;
};

// The plugin's root object: makes media players and video widgets.
class MultimediaPlugin : public QObject, public Media::Factory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID LumvaneMediaFactory_iid)
    Q_INTERFACES(Media::Factory)

public:
    Media::Player *createPlayer(QObject *parent) override;
    QWidget *createVideo(QWidget *parent) override;
    void clearVideo(QWidget *video) override;
    void endPlayback() override;

private:
    QList<QPointer<MultimediaPlayer>> m_players; // each one made, while it exists
};
