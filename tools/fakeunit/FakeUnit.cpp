/*
 * Runs a TCP listener that plays the unit's side of the link for tests, and keeps one Peer per
 * accepted connection. Peers are only appended, in accept order, so a connection's index stays
 * valid for the object's whole life, and signals and accessors all refer to it by that index.
 * onReadyRead records each connection's raw bytes, cuts STX…ETX frames out of its pending buffer
 * and, in Answer mode, writes the responder's replies back. refuse, accept and ignoreConnects move
 * the port between three holders: the listener, a bound socket that does not listen, or a listener
 * whose queue is kept full; each first removes the others.
 */
#include "FakeUnit.h"

#include "UnitProtocol.h"

#include <QTcpServer>
#include <QTcpSocket>

using UnitProtocol::ETX;
using UnitProtocol::STX;

FakeUnit::FakeUnit(QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &FakeUnit::onNewConnection);
}

FakeUnit::~FakeUnit()
{
    // Abort resets each remaining connection at once and discards unsent data; sockets already
    // deleted after their disconnect read as null through QPointer.
    for (Peer &peer : m_connections)
        if (peer.socket)
            peer.socket->abort();
}

bool FakeUnit::listen(const QHostAddress &address, quint16 port)
{
    // With port 0 the system picks a free port; the real address and port are kept so that refuse,
    // accept and ignoreConnects can reuse them after the listener has closed.
    if (!m_server->listen(address, port))
        return false;
    m_address = m_server->serverAddress();
    m_port = m_server->serverPort();
    return true;
}

QHostAddress FakeUnit::address() const
{
    return m_address;
}

quint16 FakeUnit::port() const
{
    return m_port;
}

void FakeUnit::refuse()
{
    // The listener and any ignoring listener let go of the port first, so that the bind below can
    // take it.
    m_server->close();
    stopIgnoring();
    // Keep the port: a socket bound to it but not listening refuses every
    // connect, and nothing else on the machine can take the port meanwhile.
    if (!m_reserved) {
        m_reserved = new QTcpSocket(this);
        m_reserved->bind(m_address, m_port);
    }
}

bool FakeUnit::accept()
{
    // When already listening there is nothing to do; otherwise whatever holds the port is released
    // before listening again.
    if (m_server->isListening())
        return true;
    delete m_reserved;
    m_reserved = nullptr;
    stopIgnoring();
    return m_server->listen(m_address, m_port);
}

bool FakeUnit::ignoreConnects()
{
    m_server->close();
    delete m_reserved;
    m_reserved = nullptr;
    stopIgnoring();
    // A listener with no room in its accept queue drops every SYN that comes
    // in: the connect gets no answer, not even a reset. Its queue holds no
    // connection beyond the first, and this one never accepts that.
    m_ignoring = new QTcpServer(this);
    m_ignoring->setListenBacklogSize(0);
    if (!m_ignoring->listen(m_address, m_port))
        return false;
    // Pausing keeps the filler's connection queued rather than accepted, so the queue stays full.
    m_ignoring->pauseAccepting();
    m_filler = new QTcpSocket(this);
    m_filler->connectToHost(m_address, m_port);
    // Waits up to five seconds for the filler; false if it never connects, and then the queue may
    // not be full.
    return m_filler->waitForConnected(5000);
}

void FakeUnit::stopIgnoring()
{
    delete m_filler;
    m_filler = nullptr;
    delete m_ignoring;
    m_ignoring = nullptr;
}

void FakeUnit::dropAll()
{
    for (int i = 0; i < m_connections.size(); ++i)
        drop(i);
}

void FakeUnit::drop(int connection)
{
    // Closes gracefully after pending writes; the Peer stays in the list, and its record is marked
    // closed only when the disconnected signal arrives.
    if (QTcpSocket *socket = m_connections.at(connection).socket)
        socket->disconnectFromHost();
}

bool FakeUnit::isLinked(int connection) const
{
    const Peer &peer = m_connections.at(connection);
    // A socket being dropped no longer reports ConnectedState, so this turns false before the
    // disconnected handler clears record.open.
    return peer.record.open && peer.socket && peer.socket->state() == QAbstractSocket::ConnectedState;
}

int FakeUnit::openConnectionCount() const
{
    int open = 0;
    for (const Peer &peer : m_connections)
        open += peer.record.open ? 1 : 0;
    return open;
}

QByteArray FakeUnit::allReceived() const
{
    QByteArray all;
    // Concatenated in accept order, so bytes of different connections are not interleaved by time.
    for (const Peer &peer : m_connections)
        all += peer.record.received;
    return all;
}

QList<QByteArray> FakeUnit::allFrames() const
{
    QList<QByteArray> all;
    for (const Peer &peer : m_connections)
        all += peer.record.frames;
    return all;
}

void FakeUnit::sendToAll(const QByteArray &bytes)
{
    for (int i = 0; i < m_connections.size(); ++i)
        sendTo(i, bytes);
}

void FakeUnit::sendFrameToAll(const QByteArray &payload)
{
    sendToAll(frame(payload));
}

void FakeUnit::sendTo(int connection, const QByteArray &bytes)
{
    // Bytes for a connection that is closed or being dropped are discarded without notice.
    if (isLinked(connection))
        m_connections[connection].socket->write(bytes);
}

QByteArray FakeUnit::frame(const QByteArray &payload)
{
    return UnitProtocol::DeviceFrame(payload);
}

void FakeUnit::onNewConnection()
{
    // Drains every pending connection, since one signal can stand for several.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        const int index = m_connections.size();
        socket->setParent(this);
        m_connections.append(Peer {socket, {}, {}});
        // The handlers capture the index, not a Peer reference, because appending later
        // connections can move the list's elements.
        connect(socket, &QTcpSocket::readyRead, this, [this, index] { onReadyRead(index); });
        connect(socket, &QTcpSocket::disconnected, this, [this, index] {
            Peer &peer = m_connections[index];
            // This guard limits the close handling, and the connectionClosed signal, to one run
            // per connection.
            if (!peer.record.open)
                return;
            peer.record.open = false;
            if (peer.socket)
                peer.socket->deleteLater();
            emit connectionClosed(index);
        });
        emit connectionAccepted(index);
        // connectionAccepted goes out before the close, so listeners see the accept before the
        // matching close.
        if (m_mode == Mode::CloseOnAccept)
            socket->disconnectFromHost();
    }
}

void FakeUnit::onReadyRead(int index)
{
    Peer &peer = m_connections[index];
    // The socket may already have been deleted after a disconnect.
    if (!peer.socket)
        return;
    const QByteArray bytes = peer.socket->readAll();
    peer.record.received += bytes;
    peer.pending += bytes;
    emit bytesReceived(index, bytes);

    QList<QByteArray> payloads;
    // Example: pending holds junk, STX, "AB", ETX, STX, "C". The first pass yields "AB" and
    // removes everything through that ETX; the second pass finds an STX with no ETX, removes only
    // what lies before it, and keeps STX "C" for the next read. Bytes outside frames are
    // discarded, and all of them are discarded when no STX is left.
    for (;;) {
        const qsizetype start = peer.pending.indexOf(STX);
        if (start < 0) {
            peer.pending.clear();
            break;
        }
        const qsizetype end = peer.pending.indexOf(ETX, start + 1);
        if (end < 0) {
            peer.pending.remove(0, start);
            break;
        }
        payloads.append(peer.pending.mid(start + 1, end - start - 1));
        peer.pending.remove(0, end + 1);
    }

    for (const QByteArray &payload : payloads) {
        // Each payload is recorded and signalled, even when it gets no answer.
        m_connections[index].record.frames.append(payload);
        emit frameReceived(index, payload);
        // Replies need Answer mode, a responder and a live link, checked for each payload: once a
        // responder drops the connection, the later payloads of the same read are recorded but not
        // answered.
        if (m_mode != Mode::Answer || !m_responder || !isLinked(index))
            continue;
        for (const QByteArray &reply : m_responder(index, payload))
            sendTo(index, reply);
    }
}
