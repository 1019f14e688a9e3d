#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QTcpServer;
class QTcpSocket;

// A stand-in for the unit on a local address: accepts, refuses, drops or
// ignores connections, or leaves connects unanswered, records every byte and every frame it receives per
// connection, and answers frames through a replaceable responder
// (UnitBehaviour answers like the unit).
class FakeUnit : public QObject
{
    Q_OBJECT

public:
    enum class Mode {
        Answer, // pass each received frame to the responder
        Silent, // accept and record, never answer
        CloseOnAccept, // close each connection as soon as it is accepted
    };

    // What to write back for one received frame payload (without STX/ETX), in
    // separate writes. `connection` is the index of the connection.
    using Responder = std::function<QList<QByteArray>(int connection, const QByteArray &payload)>;

    struct Connection {
        QByteArray received;
        QList<QByteArray> frames; // payloads of complete frames, in order
        bool open = true;
    };

    explicit FakeUnit(QObject *parent = nullptr);
    ~FakeUnit() override;

    bool listen(const QHostAddress &address = QHostAddress::LocalHost, quint16 port = 0);
    QHostAddress address() const;
    quint16 port() const;

    // Stop listening, so that connects are refused; accept() listens again
    // on the same address and port.
    void refuse();
    bool accept();
    // Stop listening and leave new connects unanswered, as a unit that is
    // still starting or a link that loses packets does: neither refused nor
    // accepted, a connect just waits. accept() answers again. False when the
    // port could not be held that way.
    bool ignoreConnects();
    // Close every open connection from this side, or one of them.
    void dropAll();
    void drop(int connection);
    // True while the connection is up and not being closed from this side.
    bool isLinked(int connection) const;

    void setMode(Mode mode) { m_mode = mode; }
    Mode mode() const { return m_mode; }
    void setResponder(Responder responder) { m_responder = std::move(responder); }

    int connectionCount() const { return m_connections.size(); }
    int openConnectionCount() const;
    const Connection &connection(int index) const { return m_connections.at(index).record; }
    QByteArray allReceived() const;
    QList<QByteArray> allFrames() const;

    // Raw bytes or one frame to every open connection; raw bytes to one.
    void sendToAll(const QByteArray &bytes);
    void sendFrameToAll(const QByteArray &payload);
    void sendTo(int connection, const QByteArray &bytes);

    static QByteArray frame(const QByteArray &payload);

signals:
    void connectionAccepted(int index);
    void bytesReceived(int index, const QByteArray &bytes);
    void frameReceived(int index, const QByteArray &payload);
    void connectionClosed(int index);

private:
    struct Peer {
        QPointer<QTcpSocket> socket;
        QByteArray pending; // bytes after the last complete frame
        Connection record;
    };

    void onNewConnection();
    void onReadyRead(int index);

    QTcpServer *m_server;
    void stopIgnoring();

    QTcpSocket *m_reserved = nullptr; // holds the port while connects are refused
    // While connects go unanswered: a listener on the port that never accepts,
    // and the one connection that fills its queue.
    QTcpServer *m_ignoring = nullptr;
    QTcpSocket *m_filler = nullptr;
    QHostAddress m_address;
    quint16 m_port = 0;
    Mode m_mode = Mode::Answer;
    Responder m_responder;
    QList<Peer> m_connections;
};
