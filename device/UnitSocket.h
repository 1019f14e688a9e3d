#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>

class QTcpSocket;

// A window's TCP client socket to the unit. The address and port are taken
// from the unit endpoint when the socket is built.
//
// Connect() is safe to call on every tick of a retry loop. Each call while no
// link is up starts a new connect attempt, also while earlier ones still wait
// for an answer: a unit that is starting, or a link that drops packets, may
// leave a connect unanswered for seconds, and the system tries a waiting
// connect again only at growing intervals. An attempt lives until it
// connects, fails or is AttemptLifetime old; the first to connect becomes the
// link and the others are closed quietly, as is an attempt that grows too
// old: neither raises Error, only a failed connect does. An attempt younger
// than AnswerTime is still to be heard from, and Connect() then starts no
// other, so a unit that answers sees one connection per link. While the link
// is up Connect() reports Connected again instead of failing, so a healthy
// link is never taken for a lost one.
class UnitSocket : public QObject
{
    Q_OBJECT

public:
    // Milliseconds. A unit that answers at all does so within a few
    // milliseconds; the fastest connect loop asks every 500.
    static constexpr int AnswerTime = 250;
    static constexpr int AttemptLifetime = 3000;

    explicit UnitSocket(QObject *parent = nullptr);

    // A socket named `name`, owned by `window`, whose three events go to the
    // window's handlers.
    template <class Window>
    static UnitSocket *create(Window *window, const char *name, void (Window::*connected)(),
        void (Window::*error)(const QString &message), void (Window::*dataAvailable)())
    {
        auto *socket = new UnitSocket(window);
        socket->setObjectName(QString::fromLatin1(name));
        connect(socket, &UnitSocket::Connected, window, connected);
        connect(socket, &UnitSocket::Error, window, error);
        connect(socket, &UnitSocket::DataAvailable, window, dataAvailable);
        return socket;
    }

    QString Address() const { return m_address; }
    quint16 Port() const { return m_port; }

    void Connect();
    bool IsConnected() const;
    // Hands the bytes to the socket in one write; false when there is no link.
    bool Write(const QByteArray &bytes);
    QByteArray ReadAll();
    // Both end the link and any connect attempt still under way.
    void Disconnect();
    // Closes at once; whatever was written before still goes out.
    void Close();

signals:
    void Connected();
    void Error(const QString &message);
    void DataAvailable();

private:
    void startAttempt();
    void attemptConnected(QTcpSocket *attempt);
    void socketError(QTcpSocket *socket);
    // Takes the attempt off the list and out of this object's hearing, to be
    // deleted; false when it is no attempt (any more).
    bool dropAttempt(QTcpSocket *attempt);
    void abandon(QTcpSocket *attempt);
    void abandonAttempts();

    struct Attempt {
        QTcpSocket *socket;
        QElapsedTimer age;
    };
    qsizetype indexOf(const QTcpSocket *attempt) const;

    QTcpSocket *m_link = nullptr; // the socket that connected last, if any
    QList<Attempt> m_attempts; // connects under way, oldest first
    QString m_address;
    quint16 m_port;
};
