#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class ReplacingFile;

// An HTTP client that downloads into a file, one transfer at a time.
//
// The body goes into a ReplacingFile and replaces the target only when the
// whole response has arrived with a success status (2xx) and all of it has
// been written; a refused or broken transfer, an error status, a time-out or
// a body that cannot be written (a full disk) leaves an earlier file as it
// was and reports Error instead of FileReceived. Every transfer that starts ends
// in exactly one of the two, unless it is abandoned first (by a newer
// transfer, or by the downloader going away), which reports nothing.
class WebDownloader : public QObject
{
    Q_OBJECT

public:
    explicit WebDownloader(QObject *parent = nullptr);
    ~WebDownloader() override;

    // Whether the server's certificate is checked. On by default.
    bool AllowCertificateValidation() const { return m_allowCertificateValidation; }
    void setAllowCertificateValidation(bool allow) { m_allowCertificateValidation = allow; }

    // Starts a GET of `url` into `targetPath` and returns at once. A transfer
    // still running is abandoned first: it reports nothing more and its bytes
    // are dropped. The transfer ends with an error when no byte moves for
    // `timeout`. Returns false, with lastStartError(), when the target cannot
    // be opened for writing; nothing is then reported later.
    bool Get(const QUrl &url, const QString &targetPath, std::chrono::milliseconds timeout);

    QString lastStartError() const { return m_startError; }

signals:
    // Body bytes have arrived and been written: the count so far, the
    // announced length (-1 when unknown) and the new bytes.
    void ReceivingProgressed(qint64 bytesReceived, qint64 totalBytes, const QByteArray &newData);
    // The whole body is in `filePath` (absolute).
    void FileReceived(const QUrl &url, int httpStatus, const QString &filePath);
    void Error(const QString &message);

private:
    void readBody();
    void finish();
    void fail(const QString &message);
    void abandon();
    int httpStatus() const;

    QNetworkAccessManager *m_network;
    bool m_allowCertificateValidation = true;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<ReplacingFile> m_file;
    qint64 m_received = 0;
    QString m_startError;
};
