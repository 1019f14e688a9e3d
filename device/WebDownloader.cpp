/*
 * Downloads one URL into a ReplacingFile that is committed only when the reply ends without error
 * and with a 2xx status. Get abandons any download under way, opens the file and starts the
 * request. readBody writes each chunk and reports progress, and finish checks the outcome, writes
 * the last bytes, commits and emits FileReceived. Each failure after Get has started goes through
 * fail, which drops the reply and the uncommitted file before emitting Error.
 */
#include "WebDownloader.h"

#include "ReplacingFile.h"

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslSocket>

WebDownloader::WebDownloader(QObject *parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
{
    connect(m_network, &QNetworkAccessManager::sslErrors, this, [this](QNetworkReply *reply, const QList<QSslError> &) {
        if (!m_allowCertificateValidation)
            reply->ignoreSslErrors();
    });
}

WebDownloader::~WebDownloader()
{
    abandon();
}

bool WebDownloader::Get(const QUrl &url, const QString &targetPath, std::chrono::milliseconds timeout)
{
    // Cancelling first keeps an earlier reply's signals from reaching readBody or finish once the
    // new m_file is in place.
    abandon();
    m_startError.clear();

    auto file = std::make_unique<ReplacingFile>(QFileInfo(targetPath).absoluteFilePath());
    if (!file->open()) {
        m_startError = file->errorString();
        // On false nothing is requested and m_startError carries the reason; no Error is emitted.
        return false;
    }

    QNetworkRequest request(url);
    // A 60 s timeout becomes 60000.
    request.setTransferTimeout(static_cast<int>(timeout.count()));
    if (!m_allowCertificateValidation) {
        QSslConfiguration tls = request.sslConfiguration();
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        request.setSslConfiguration(tls);
    }

    m_file = std::move(file);
    m_received = 0;
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, &WebDownloader::readBody);
    connect(m_reply, &QNetworkReply::finished, this, &WebDownloader::finish);
    return true;
}

int WebDownloader::httpStatus() const
{
    // 0 while the reply carries no status.
    return m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

void WebDownloader::readBody()
{
    const QByteArray bytes = m_reply->readAll();
    const int status = httpStatus();
    // An error page is not the file.
    if (bytes.isEmpty() || status < 200 || status > 299)
        return;
    if (!m_file->write(bytes)) {
        fail(m_file->errorString());
        return;
    }
    m_received += bytes.size();
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    emit ReceivingProgressed(m_received, length.isValid() ? length.toLongLong() : -1, bytes);
}

void WebDownloader::finish()
{
    if (m_reply->error() != QNetworkReply::NoError) {
        fail(m_reply->errorString());
        return;
    }
    const int status = httpStatus();
    if (status < 200 || status > 299) {
        fail(QStringLiteral("HTTP status %1").arg(status));
        return;
    }
    // Bytes that arrived after the last readyRead are written before the commit.
    readBody();
    if (!m_reply)
        return; // writing the last bytes failed and has been reported
    if (!m_file->commit()) {
        fail(m_file->errorString());
        return;
    }
    const QUrl url = m_reply->url();
    const QString path = m_file->fileName();
    // The reply and file are released before emitting, so a handler may call Get again at once.
    m_reply->disconnect(this);
    m_reply->deleteLater();
    m_reply = nullptr;
    m_file.reset();
    emit FileReceived(url, status, path);
}

void WebDownloader::fail(const QString &message)
{
    abandon();
    emit Error(message);
}

void WebDownloader::abandon()
{
    if (m_reply) {
        QNetworkReply *reply = m_reply;
        m_reply = nullptr;
        reply->disconnect(this);
        // Disconnecting before abort keeps the finished signal that abort raises from re-entering
        // finish.
        reply->abort();
        reply->deleteLater();
    }
    m_file.reset(); // drops what was written
}
