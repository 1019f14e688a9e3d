#include "UnitSocket.h"

#include "Endpoint.h"

#include <QTcpSocket>
#include <QTimer>

UnitSocket::UnitSocket(QObject *parent)
    : QObject(parent)
    , m_socket(new QTcpSocket(this))
{
    const Endpoint endpoint = UnitEndpoint::current();
    m_address = endpoint.address;
    m_port = endpoint.port;

    connect(m_socket, &QTcpSocket::connected, this, &UnitSocket::Connected);
    connect(m_socket, &QTcpSocket::readyRead, this, &UnitSocket::DataAvailable);
    connect(m_socket, &QTcpSocket::errorOccurred, this,
        [this](QAbstractSocket::SocketError) { emit Error(m_socket->errorString()); });
}

void UnitSocket::Connect()
{
    switch (m_socket->state()) {
    case QAbstractSocket::UnconnectedState:
        m_socket->connectToHost(m_address, m_port);
        break;
    case QAbstractSocket::ConnectedState:
        // Already linked: say so again, as an event, like a fresh connect would.
        QTimer::singleShot(0, this, [this] {
            if (IsConnected())
                emit Connected();
        });
        break;
    case QAbstractSocket::ClosingState:
        m_socket->abort();
        m_socket->connectToHost(m_address, m_port);
        break;
    default:
        // Host lookup or connect in progress: its outcome is still to come.
        break;
    }
}

bool UnitSocket::IsConnected() const
{
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

bool UnitSocket::Write(const QByteArray &bytes)
{
    if (!IsConnected())
        return false;
    return m_socket->write(bytes) == bytes.size();
}

QByteArray UnitSocket::ReadAll()
{
    return m_socket->readAll();
}

void UnitSocket::Disconnect()
{
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->disconnectFromHost();
}

void UnitSocket::Close()
{
    // Bytes written but still queued go to the system first: a window's
    // last word to the unit is often written right before it closes, and
    // abort() alone would drop it.
    m_socket->flush();
    m_socket->abort();
}
