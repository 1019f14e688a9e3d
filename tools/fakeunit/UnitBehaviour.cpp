/*
 * Decides what the fake unit answers and which faults it plays, acting as the responder that
 * FakeUnit calls for each received frame payload. respond counts frames per connection and applies
 * the drop and silence faults, answer builds the reply payload, and deliver turns the framed reply
 * into one or more writes. Range streams run per connection on their own timers and draw from the
 * same takeSample as single "S1" replies, so both advance the same AD reading. Lens records sent
 * by the application are kept by lens number and served back to read requests, while FakeUnit's
 * close and accept signals end streams or carry one over to the next connection.
 */
#include "UnitBehaviour.h"

#include "FakeUnit.h"
#include "LensKit.h"
#include "UnitProtocol.h"

#include <QTimer>

#include <algorithm>

namespace {

// A read request is "L", the lens number in digits, then "0"; a lens record
// is 41 characters or more.
bool isReadRequest(const QByteArray &payload)
{
    // Example: "L30" and "L120" pass; "L3" is too short and "L3A0" has a non-digit. The digit
    // check also covers the final "0", and the size limit keeps lens records out.
    return payload.size() >= 3 && payload.size() < 12 && payload.startsWith('L') && payload.endsWith('0')
        && std::all_of(payload.begin() + 1, payload.end(), [](char c) { return c >= '0' && c <= '9'; });
}

QByteArray twoDigits(int value)
{
    // 5 gives "05"; a value of three or more digits is kept whole, not cut.
    return QByteArray::number(value).rightJustified(2, '0');
}

} // namespace

UnitBehaviour::UnitBehaviour(FakeUnit &unit, QObject *parent)
    : QObject(parent)
    , m_unit(unit)
{
    m_unit.setResponder([this](int connection, const QByteArray &payload) { return respond(connection, payload); });
    connect(&m_unit, &FakeUnit::connectionClosed, this, [this](int connection) {
        // This is decided before stopStream, which removes the stream that rangeStreamOn looks
        // for.
        if (m_streamOutlivesLink && rangeStreamOn(connection))
            m_streamCarried = true;
        stopStream(connection);
        // FakeUnit never reuses an index, so the count is simply released.
        m_frameCounts.remove(connection);
    });
    connect(&m_unit, &FakeUnit::connectionAccepted, this, [this](int connection) {
        // Only the first connection accepted after such a close gets the stream, which starts
        // afresh with its count at 0.
        if (!m_streamCarried)
            return;
        m_streamCarried = false;
        startStream(connection);
    });
}

void UnitBehaviour::setDistance(int feet, int inches)
{
    m_feet = feet;
    m_inches = inches;
}

void UnitBehaviour::scriptLensRecord(const QString &lensNumber, const QByteArray &payload)
{
    m_scripted.insert(lensNumber, payload);
}

void UnitBehaviour::setDelivery(Delivery delivery, int splitGapMilliseconds)
{
    m_delivery = delivery;
    m_splitGap = splitGapMilliseconds;
}

bool UnitBehaviour::rangeStreamOn(int connection) const
{
    return m_streams.contains(connection);
}

qint64 UnitBehaviour::samplesStreamed(int connection) const
{
    const auto stream = m_streams.constFind(connection);
    return stream == m_streams.cend() ? 0 : stream->dueBefore + stream->sent;
}

void UnitBehaviour::setStreamPeriod(int milliseconds)
{
    // Periods below 1 ms become 1, which also keeps streamTick from dividing by zero.
    m_streamPeriod = std::max(1, milliseconds);
    for (Stream &stream : m_streams) {
        // Folding sent into dueBefore and restarting the clock makes the new period count from
        // now, while samplesStreamed stays continuous.
        stream.dueBefore += stream.sent;
        stream.sent = 0;
        stream.clock.restart();
        stream.timer->setInterval(m_streamPeriod);
    }
}

// With the defaults of 12 ft 6 in and reading "31500", this gives "D01206 31500".
QByteArray UnitBehaviour::samplePayload() const
{
    // "D", one unread character, feet, inches, one unread character, the AD
    // focus reading (five digits unless set as text).
    return "D0" + twoDigits(m_feet) + twoDigits(m_inches) + ' ' + m_adReading;
}

QByteArray UnitBehaviour::takeSample()
{
    // The sample is taken before the reading moves, so a step applies from the next sample on.
    const QByteArray sample = samplePayload();
    bool numeric = false;
    const int reading = m_adReading.toInt(&numeric);
    // A text reading never steps. Example: 99990 with step 20 gives 100010 % 100000 = 10, sent as
    // "00010". 5 with step -10 gives 99995, because the added Span undoes the negative remainder.
    if (m_adReadingStep != 0 && numeric) {
        constexpr int Span = 100000;
        setAdReading(((reading + m_adReadingStep) % Span + Span) % Span);
    }
    return sample;
}

QByteArray UnitBehaviour::defaultKitRecord(int lensNumber)
{
    // The unit starts out holding the application's own default kit; a slot's
    // motor direction is "0" until calibration sets one.
    Kit::LensSlot slot = Kit::defaultKit().at(lensNumber - 1);
    // lensNumber must lie within the default kit; answer checks this before calling.
    slot.MotorDirection = QStringLiteral("0");
    return UnitProtocol::toUnitLatin1(UnitProtocol::lensRecordPayload(slot, lensNumber));
}

QList<QByteArray> UnitBehaviour::respond(int connection, const QByteArray &payload)
{
    // Counts start at 1 per connection and include frames that are later dropped or left silent.
    // dropOnFrameCount(3) drops the link on the third frame instead of answering it.
    const int count = ++m_frameCounts[connection];
    if ((m_dropOnCount > 0 && count == m_dropOnCount) || (!m_dropOnPayload.isEmpty() && payload == m_dropOnPayload)) {
        m_unit.drop(connection);
        return {};
    }
    // Silence goes by the payload's first byte: setSilentKinds("S") silences "S1" samples. Empty
    // payloads are never answered.
    if (payload.isEmpty() || m_silentKinds.contains(payload.at(0)))
        return {};
    const QByteArray reply = answer(connection, payload);
    if (reply.isEmpty())
        return {};
    return deliver(connection, UnitProtocol::DeviceFrame(reply));
}

QByteArray UnitBehaviour::answer(int connection, const QByteArray &payload)
{
    if (payload == "V")
        return m_version;
    if (payload == "S1")
        return takeSample();
    if (payload == "D1") {
        // The stream's samples are the answer, so "D1" gets no direct reply.
        toggleStream(connection);
        return {};
    }
    if (isReadRequest(payload)) {
        // Takes the digits between "L" and the final "0": "L120" asks for "12".
        const QString lensNumber = QString::fromLatin1(payload.mid(1, payload.size() - 2));
        if (m_scripted.contains(lensNumber))
            return m_scripted.value(lensNumber);
        if (m_stored.contains(lensNumber))
            return m_stored.value(lensNumber);
        const int slot = lensNumber.toInt();
        // Only single digits from 1 to Kit::SlotCount fall back to the default kit; any other
        // number, such as "0" or "12", gets no answer.
        return lensNumber.size() == 1 && slot >= 1 && slot <= Kit::SlotCount ? defaultKitRecord(slot) : QByteArray();
    }
    if (payload.startsWith('L')) {
        // Any other payload starting with "L" is taken as a record and stored under the lens
        // number decoded from it, replacing an earlier record for that number.
        const QString lensNumber = UnitProtocol::decodeLensRecord(QString::fromLatin1(payload)).lensNumber;
        m_stored.insert(lensNumber, payload);
        emit lensStored(lensNumber);
        return "L" + lensNumber.toLatin1();
    }
    return {};
}

QList<QByteArray> UnitBehaviour::deliver(int connection, const QByteArray &frame)
{
    switch (m_delivery) {
    case Delivery::Once:
        return {frame};
    case Delivery::Twice:
        return {frame, frame};
    case Delivery::TwoInOneWrite:
        return {frame + frame};
    case Delivery::Split: {
        // A 9-byte frame goes out as 4 bytes now and 5 after the gap; the later write goes through
        // sendTo, so a link lost in the meantime gets nothing.
        const qsizetype half = frame.size() / 2;
        const QByteArray rest = frame.mid(half);
        QTimer::singleShot(m_splitGap, this, [this, connection, rest] { m_unit.sendTo(connection, rest); });
        return {frame.left(half)};
    }
    }
    return {frame};
}

void UnitBehaviour::toggleStream(int connection)
{
    if (m_streams.contains(connection))
        stopStream(connection);
    else
        startStream(connection);
}

void UnitBehaviour::startStream(int connection)
{
    Stream stream;
    // A precise timer keeps ticks close to short periods; the timer is parented to this object.
    stream.timer = new QTimer(this);
    stream.timer->setTimerType(Qt::PreciseTimer);
    connect(stream.timer, &QTimer::timeout, this, [this, connection] { streamTick(connection); });
    stream.timer->start(m_streamPeriod);
    stream.clock.start();
    // The Stream is copied into the hash, and the timer pointer and the running clock travel with
    // it.
    m_streams.insert(connection, stream);
    emit streamSwitched(connection, true, 0);
}

void UnitBehaviour::stopStream(int connection)
{
    if (!m_streams.contains(connection))
        return;
    // Counted before take() removes the stream that samplesStreamed reads.
    const qint64 samples = samplesStreamed(connection);
    delete m_streams.take(connection).timer;
    emit streamSwitched(connection, false, samples);
}

void UnitBehaviour::streamTick(int connection)
{
    // A tick queued before its stream stopped finds nothing and returns.
    const auto stream = m_streams.find(connection);
    if (stream == m_streams.end())
        return;
    // Rounded, so that a tick a little early or late sends one sample.
    const qint64 period = qint64(m_streamPeriod) * 1000000;
    // Example: a 100 ms period with 349 ms elapsed gives (349 + 50) / 100 = 3 samples due; with 1
    // already sent, this tick sends 2 in one write.
    const qint64 due = (stream->clock.nsecsElapsed() + period / 2) / period;
    QByteArray bytes;
    for (; stream->sent < due; ++stream->sent) {
        bytes += UnitProtocol::DeviceFrame(takeSample());
        if (m_distanceStep != 0) {
            constexpr int Span = 100 * 12; // 0 ft 0 in to 99 ft 11 in
            // At 99 ft 11 in (1199) with step 1, this wraps to 0 ft 0 in; at 0 with step -1, it
            // wraps to 1199.
            const int at = ((m_feet * 12 + m_inches + m_distanceStep) % Span + Span) % Span;
            m_feet = at / 12;
            m_inches = at % 12;
        }
    }
    if (!bytes.isEmpty())
        m_unit.sendTo(connection, bytes);
}
