#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QTcpSocket;

// A window's TCP client socket to the unit. The address and port are taken
// from the unit endpoint when the socket is built.
//
// Connect() is safe to call on every tick of a retry loop: while a connect is
// pending it does nothing, and while the link is up it reports Connected
// again instead of failing, so a healthy link is never taken for a lost one.
class UnitSocket : public QObject
{
    Q_OBJECT

public:
    explicit UnitSocket(QObject *parent = nullptr);

    QString Address() const { return m_address; }
    quint16 Port() const { return m_port; }

    void Connect();
    bool IsConnected() const;
    // Hands the bytes to the socket in one write; false when there is no link.
    bool Write(const QByteArray &bytes);
    QByteArray ReadAll();
    void Disconnect();
    // Closes at once; whatever was written before still goes out.
    void Close();

signals:
    void Connected();
    void Error(const QString &message);
    void DataAvailable();

private:
    QTcpSocket *m_socket;
    QString m_address;
    quint16 m_port;
};
