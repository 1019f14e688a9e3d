#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QString>

class FakeUnit;
class QTimer;

// The fake unit's answers, as a faithful peer of the application:
//  - "V"                    -> the version reply (setVersionPayload)
//  - "S1"                   -> one range sample (setDistance, setAdReading)
//  - "D1"                   -> switches this connection's range stream on or
//                              off: samples every streamPeriod ms while on,
//                              the distance moving by distanceStep inches
//                              after each; a stream ends with its connection
//                              unless it outlives the link
//  - a lens record          -> stored by its lens number (position 1), then
//                              acknowledged with "L" and that lens number
//  - "L" number "0"         -> the record for that number: a scripted one,
//                              else the stored one, else the default kit's
//                              record for "1".."8"; any other number is not
//                              answered (the unit holds eight lenses)
// Anything else is not answered. Everything the unit receives is still
// recorded by FakeUnit.
//
// Faults to script: silence for some kinds or all (FakeUnit::Mode::Silent),
// dropping the link on the N-th frame of a connection or on a given payload
// (instead of answering it), and how each reply is delivered (twice, twice in
// one write, or split in two writes with a gap).
class UnitBehaviour : public QObject
{
    Q_OBJECT

public:
    enum class Delivery {
        Once, // one frame, one write
        Twice, // the frame in two separate writes
        TwoInOneWrite, // the frame twice in one write
        Split, // the first half at once, the rest after the split gap
    };

    // Installs itself as the unit's responder.
    explicit UnitBehaviour(FakeUnit &unit, QObject *parent = nullptr);

    // What the unit answers.
    void setVersionPayload(const QByteArray &payload) { m_version = payload; }
    void setDistance(int feet, int inches);
    // The AD focus reading of every sample from the next one on: a number in
    // five digits, or any text as it goes out (a short one makes a short
    // sample).
    void setAdReading(int value) { m_adReading = QByteArray::number(value).rightJustified(5, '0'); }
    void setAdReadingText(const QByteArray &text) { m_adReading = text; }
    QByteArray adReading() const { return m_adReading; }
    // After each sample a numeric reading moves on by this much, wrapping
    // within 00000 to 99999; 0 keeps it as it is.
    void setAdReadingStep(int step) { m_adReadingStep = step; }
    // The range stream's period (1: a thousand samples a second), also for
    // streams that run already. A late tick sends every sample that has
    // fallen due since the last one, in one write, so the count keeps to the
    // rate.
    void setStreamPeriod(int milliseconds);
    // After each streamed sample the distance moves on by this many inches
    // (negative: nearer), wrapping within 0 ft 0 in to 99 ft 11 in; 0 keeps
    // it where setDistance put it.
    void setDistanceStep(int inches) { m_distanceStep = inches; }
    // Whether a stream that runs when its connection closes goes on, from
    // its first period, on the next connection accepted: a unit that lost
    // the link but kept running. Off by default: the stream ends with its
    // connection, as when the unit restarts.
    void setStreamOutlivesLink(bool outlives) { m_streamOutlivesLink = outlives; }
    int feet() const { return m_feet; }
    int inches() const { return m_inches; }
    // Answer a read request for this lens number with this payload, whatever
    // is stored.
    void scriptLensRecord(const QString &lensNumber, const QByteArray &payload);

    // Faults.
    void setSilentKinds(const QByteArray &kinds) { m_silentKinds = kinds; }
    void dropOnFrameCount(int count) { m_dropOnCount = count; } // 0: never
    void dropOnPayload(const QByteArray &payload) { m_dropOnPayload = payload; }
    void setDelivery(Delivery delivery, int splitGapMilliseconds = 20);

    // What the unit holds: lens records by lens number, as received.
    QMap<QString, QByteArray> storedRecords() const { return m_stored; }
    bool rangeStreamOn(int connection) const;
    // Samples streamed on the connection since its stream was last switched on.
    qint64 samplesStreamed(int connection) const;

    QByteArray versionPayload() const { return m_version; }
    QByteArray samplePayload() const;
    static QByteArray defaultKitRecord(int lensNumber);

signals:
    void lensStored(const QString &lensNumber);
    // A connection's range stream went on or off; `samples` is how many it
    // sent while it ran (0 when it goes on).
    void streamSwitched(int connection, bool on, qint64 samples);

private:
    QList<QByteArray> respond(int connection, const QByteArray &payload);
    QByteArray answer(int connection, const QByteArray &payload);
    QList<QByteArray> deliver(int connection, const QByteArray &frame);
    void toggleStream(int connection);
    void startStream(int connection);
    void stopStream(int connection);
    void streamTick(int connection);
    // The next sample's payload; the reading moves on after it.
    QByteArray takeSample();

    FakeUnit &m_unit;
    QByteArray m_version = "V00107";
    int m_feet = 12;
    int m_inches = 6;
    QByteArray m_adReading = "31500";
    int m_adReadingStep = 0;
    int m_streamPeriod = 100;
    int m_distanceStep = 0;
    bool m_streamOutlivesLink = false;
    bool m_streamCarried = false; // a stream waits for the next connection
    QMap<QString, QByteArray> m_stored;
    QMap<QString, QByteArray> m_scripted;
    QByteArray m_silentKinds;
    int m_dropOnCount = 0;
    QByteArray m_dropOnPayload;
    Delivery m_delivery = Delivery::Once;
    int m_splitGap = 20;
    QHash<int, int> m_frameCounts;
    struct Stream {
        QTimer *timer = nullptr;
        QElapsedTimer clock; // since the stream went on or its period changed
        qint64 dueBefore = 0; // samples sent before the clock last started
        qint64 sent = 0; // samples sent since then
    };
    QHash<int, Stream> m_streams;
};
