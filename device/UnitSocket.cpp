#include "UnitSocket.h"

#include "Endpoint.h"

#include <QTcpSocket>
#include <QTimer>

UnitSocket::UnitSocket(QObject *parent)
    : QObject(parent)
{
    const Endpoint endpoint = UnitEndpoint::current();
    m_address = endpoint.address;
    m_port = endpoint.port;
}

void UnitSocket::Connect()
{
    if (IsConnected()) {
        // Already linked: say so again, as an event, like a fresh connect would.
        QTimer::singleShot(0, this, [this] {
            if (IsConnected())
                emit Connected();
        });
        return;
    }
    // A link still closing gives way to a new one.
    if (m_link && m_link->state() == QAbstractSocket::ClosingState)
        m_link->abort();
    // The answer to a young attempt may be on its way, unread: another
    // attempt now could only reach the unit as a second connection.
    if (!m_attempts.isEmpty() && !m_attempts.constLast().age.hasExpired(AnswerTime))
        return;
    startAttempt();
}

qsizetype UnitSocket::indexOf(const QTcpSocket *attempt) const
{
    for (qsizetype i = 0; i < m_attempts.size(); ++i)
        if (m_attempts.at(i).socket == attempt)
            return i;
    return -1;
}

void UnitSocket::startAttempt()
{
    auto *attempt = new QTcpSocket(this);
    Attempt started {attempt, {}};
    started.age.start();
    m_attempts.append(started);
    connect(attempt, &QTcpSocket::connected, this, [this, attempt] { attemptConnected(attempt); });
    connect(attempt, &QTcpSocket::errorOccurred, this, [this, attempt] { socketError(attempt); });
    // Left waiting, the system would go on trying this one for a minute, at
    // ever longer intervals; the attempts of later ticks take over.
    QTimer::singleShot(AttemptLifetime, attempt, [this, attempt] { abandon(attempt); });
    attempt->connectToHost(m_address, m_port);
}

void UnitSocket::attemptConnected(QTcpSocket *attempt)
{
    const qsizetype index = indexOf(attempt);
    if (index < 0)
        return;
    m_attempts.removeAt(index);
    // The first to connect is the link; the others are not needed.
    abandonAttempts();
    if (m_link) {
        m_link->disconnect(this);
        m_link->abort();
        m_link->deleteLater();
    }
    m_link = attempt;
    connect(m_link, &QTcpSocket::readyRead, this, &UnitSocket::DataAvailable);
    emit Connected();
}

void UnitSocket::socketError(QTcpSocket *socket)
{
    const QString message = socket->errorString();
    // A failed connect is reported like a lost link; an attempt closed here
    // is not reported at all.
    if (socket != m_link && !dropAttempt(socket))
        return;
    emit Error(message);
}

bool UnitSocket::dropAttempt(QTcpSocket *attempt)
{
    const qsizetype index = indexOf(attempt);
    if (index < 0)
        return false;
    m_attempts.removeAt(index);
    attempt->disconnect(this);
    attempt->deleteLater();
    return true;
}

void UnitSocket::abandon(QTcpSocket *attempt)
{
    if (dropAttempt(attempt))
        attempt->abort();
}

void UnitSocket::abandonAttempts()
{
    while (!m_attempts.isEmpty())
        abandon(m_attempts.constFirst().socket);
}

bool UnitSocket::IsConnected() const
{
    return m_link && m_link->state() == QAbstractSocket::ConnectedState;
}

bool UnitSocket::Write(const QByteArray &bytes)
{
    if (!IsConnected())
        return false;
    return m_link->write(bytes) == bytes.size();
}

QByteArray UnitSocket::ReadAll()
{
    return m_link ? m_link->readAll() : QByteArray();
}

void UnitSocket::Disconnect()
{
    abandonAttempts();
    if (m_link && m_link->state() != QAbstractSocket::UnconnectedState)
        m_link->disconnectFromHost();
}

void UnitSocket::Close()
{
    abandonAttempts();
    if (!m_link)
        return;
    // Bytes written but still queued go to the system first: a window's
    // last word to the unit is often written right before it closes, and
    // abort() alone would drop it.
    m_link->flush();
    m_link->abort();
}
