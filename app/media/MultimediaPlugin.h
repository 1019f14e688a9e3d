/*
 * Declares the QtMultimedia side of the program's media interfaces. MultimediaPlayer is at once a
 * QMediaPlayer and a Media::Player. MultimediaPlugin is registered as a Qt plugin for
 * Media::Factory, so the program can load it and ask it for players and video widgets.
 */
#pragma once

#include "MediaInterface.h"

#include <QMediaPlayer>
#include <QObject>

// QtMultimedia's media player, driven by the program through Media::Player.
class MultimediaPlayer : public QMediaPlayer, public Media::Player
{
public:
    explicit MultimediaPlayer(QObject *parent);

    // Hands back the player itself as a QObject, so callers can connect to or parent against it.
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
};
