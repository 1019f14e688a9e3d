#pragma once

#include "MoviePlayer.h"

#include <QMediaPlayer>

// The QtMultimedia player behind a movie player: of the media players it
// owns, the one whose frames go to its video (one it has moved on from may
// still wait to be deleted). Null without the movie plugin.
inline QMediaPlayer *mediaOf(const MoviePlayer *player)
{
    const QList<QMediaPlayer *> owned = player->findChildren<QMediaPlayer *>(Qt::FindDirectChildrenOnly);
    for (QMediaPlayer *media : owned)
        if (media->videoSink())
            return media;
    return nullptr;
}
