#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

// What the windows share. Plain values: one GUI thread, no locking, no change
// notification.
namespace AppGlobal {

// Set when the lens kit window or the range monitor connects; cleared by a
// socket error of any window. Read only before the kit is sent.
inline bool CONNECTED = false;

// Send position of the lens kit window's kit sending.
inline qint64 LensID = 0;

// Framed lens records waiting to be sent, already in ISO Latin-1.
inline QList<QByteArray> LensRecords;

// True while the range monitor's last read on its current link held range
// data.
inline bool DIAGENABLED = false;

// Every global back to its value at program start (tests start each case
// from there).
inline void ResetAll()
{
    CONNECTED = false;
    LensID = 0;
    LensRecords.clear();
    DIAGENABLED = false;
}

} // namespace AppGlobal
