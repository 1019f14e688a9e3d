#pragma once

// What the download tests share: an HTTPS lens server on loopback, the home
// window linked to the fake unit, and a record of what the window shows after
// each of the downloader's reports.
#include "TestSupport.h"

#include "AppGlobal.h"
#include "Endpoint.h"
#include "FakeUnit.h"
#include "WebDownloader.h"
#include "frmMain.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QNetworkReply>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

namespace DownloadFixtures {

using namespace std::chrono_literals;

inline const QString Failure = QStringLiteral("Error getting file. Try connecting to the Internenet");
inline const QString Done = QStringLiteral("Latest Database Download is done. The file is located here: ");
inline const QString FileName = QStringLiteral("TelvarisLensDataBase");
inline const QByteArray EarlierFile = "earlier good file\tkept\r\n";

// Every byte value, then a longer stretch, so that a text conversion, a
// dropped chunk or a line-end rewrite would show.
inline QByteArray sampleBody()
{
    QByteArray body;
    for (int i = 0; i < 256; ++i)
        body.append(char(i));
    for (int i = 0; i < 150000; ++i)
        body.append(char((i * 7919 + i / 251) & 0xff));
    return body;
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// What a folder holds, hidden files too.
inline QStringList entries(const QDir &dir)
{
    return dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Whether the downloader holds no transfer: no reply it asked for is left.
// An ended transfer's reply goes on the next pass of the event loop, so wait
// for this with QTRY_VERIFY.
inline bool holdsNoTransfer(const WebDownloader *downloader)
{
    return downloader->findChildren<QNetworkReply *>().isEmpty();
}

// A self-signed certificate for localhost and its key, made by openssl in
// `folder`; null ones when openssl fails.
struct Credentials {
    QSslCertificate certificate;
    QSslKey key;
};
inline Credentials selfSignedCredentials(const QString &folder)
{
    const QString cert = folder + QStringLiteral("/cert.pem");
    const QString key = folder + QStringLiteral("/key.pem");
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
        {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key, "-out",
            cert, "-subj", "/CN=localhost", "-days", "2"});
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
        return Credentials();
    return Credentials {QSslCertificate(readFile(cert), QSsl::Pem), QSslKey(readFile(key), QSsl::Ec, QSsl::Pem)};
}

// An HTTPS server on loopback with a self-signed certificate that answers each
// connection as told: the first connection takes the first answer in
// `answers`, and so on; once they are used up, `defaultAnswer`.
class LensServer : public QTcpServer
{
    Q_OBJECT

public:
    enum class Answer {
        File, // 200 and the body, in a few pieces
        Status, // `status` with a small error page
        SilentTcp, // accepts the connection and never speaks TLS
        NoResponse, // completes TLS, reads the request, never answers
        StallBody, // headers and half the body, then silence
        CutBody, // headers and half the body, then closes
    };

    explicit LensServer(const Credentials &credentials)
    {
        m_tls.setLocalCertificate(credentials.certificate);
        m_tls.setPrivateKey(credentials.key);
        m_tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    }

    bool start()
    {
        if (!listen(QHostAddress::LocalHost, 0))
            return false;
        MakerWebServer::pointTestsAt({QStringLiteral("127.0.0.1"), serverPort()}, timeout);
        return true;
    }

    QList<Answer> answers;
    Answer defaultAnswer = Answer::File;
    int status = 200;
    QByteArray body = sampleBody();
    std::chrono::milliseconds timeout = 10s;

    QStringList requests; // request lines, in arrival order
    int closedConnections = 0;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        const Answer answer = answers.isEmpty() ? defaultAnswer : answers.takeFirst();
        auto *socket = new QSslSocket(this);
        socket->setSocketDescriptor(descriptor);
        connect(socket, &QSslSocket::disconnected, this, [this] { ++closedConnections; });
        if (answer == Answer::SilentTcp)
            return;
        socket->setSslConfiguration(m_tls);
        auto request = std::make_shared<QByteArray>();
        connect(socket, &QSslSocket::readyRead, this, [this, socket, answer, request] {
            request->append(socket->readAll());
            if (!request->contains("\r\n\r\n"))
                return;
            requests << QString::fromLatin1(request->left(request->indexOf("\r\n")));
            request->clear();
            respond(socket, answer);
        });
        socket->startServerEncryption();
    }

private:
    void respond(QSslSocket *socket, Answer answer)
    {
        const auto head = [](int code, const char *reason, qsizetype length) {
            return QByteArray("HTTP/1.1 ") + QByteArray::number(code) + ' ' + reason
                + "\r\nContent-Type: text/tab-separated-values\r\nContent-Length: " + QByteArray::number(length)
                + "\r\nConnection: close\r\n\r\n";
        };
        const QByteArray half = body.left(body.size() / 2);
        switch (answer) {
        case Answer::File: {
            socket->write(head(200, "OK", body.size()));
            // Four pieces a little apart: the client sees several arrivals.
            const qsizetype piece = body.size() / 4 + 1;
            for (int i = 0; i < 4; ++i) {
                QTimer::singleShot(20 * i, socket, [socket, chunk = body.mid(i * piece, piece), last = i == 3] {
                    socket->write(chunk);
                    if (last)
                        socket->disconnectFromHost();
                });
            }
            break;
        }
        case Answer::Status: {
            const QByteArray page = "<html><body>no lens database here</body></html>";
            socket->write(head(status, "Not The File", page.size()) + page);
            socket->disconnectFromHost();
            break;
        }
        case Answer::StallBody:
            socket->write(head(200, "OK", body.size()) + half);
            break;
        case Answer::CutBody:
            socket->write(head(200, "OK", body.size()) + half);
            socket->disconnectFromHost();
            break;
        case Answer::SilentTcp:
        case Answer::NoResponse:
            break;
        }
    }

    QSslConfiguration m_tls;
};

// Sets an environment variable while it lives, then puts back what was there.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char *name, const QString &value)
        : m_name(name)
        , m_wasSet(qEnvironmentVariableIsSet(name))
        , m_previous(qgetenv(name))
    {
        qputenv(name, QFile::encodeName(value));
    }
    ~ScopedEnvironment()
    {
        if (m_wasSet)
            qputenv(m_name, m_previous);
        else
            qunsetenv(m_name);
    }
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

private:
    const char *m_name;
    bool m_wasSet;
    QByteArray m_previous;
};

// What every download test sets up: the lens server's certificate, made once,
// and for each test the fake unit the home window links to, a working folder
// and an empty home folder of its own. The download falls back to the
// downloads folder in the home folder, so no test may ever reach the real
// one. end() puts back what begin() changed.
class DownloadCase
{
public:
    // In initTestCase.
    bool makeCredentials()
    {
        if (!m_certDir.isValid())
            return false;
        credentials = selfSignedCredentials(m_certDir.path());
        return !credentials.certificate.isNull() && !credentials.key.isNull();
    }
    // In init: the fake unit, `folder` as the working folder, and HOME and
    // XDG_CONFIG_HOME (where the downloads folder may be named otherwise)
    // pointed at empty folders of their own.
    bool begin(const QString &folder)
    {
        m_homes = std::make_unique<QTemporaryDir>();
        const QDir homes(m_homes->path());
        if (!m_homes->isValid() || !homes.mkdir(QStringLiteral("home")) || !homes.mkdir(QStringLiteral("config")))
            return false;
        m_home = std::make_unique<ScopedEnvironment>("HOME", homes.filePath(QStringLiteral("home")));
        m_config = std::make_unique<ScopedEnvironment>("XDG_CONFIG_HOME", homes.filePath(QStringLiteral("config")));
        unit = TestSupport::beginWindowTest();
        if (!unit)
            return false;
        m_previousDir = QDir::currentPath();
        return QDir::setCurrent(folder);
    }
    // In cleanup.
    void end()
    {
        TestSupport::endWindowTest(unit);
        QDir::setCurrent(m_previousDir);
        MakerWebServer::pointTestsAt({QStringLiteral("127.0.0.1"), 9});
        m_config.reset();
        m_home.reset();
        m_homes.reset();
    }

    // The home folder begin() made, empty until a test puts something there.
    QString home() const { return QDir(m_homes->path()).filePath(QStringLiteral("home")); }
    // Where the download falls back to while HOME names `home`.
    static QString downloadsFolder(const QString &home) { return home + QStringLiteral("/Downloads"); }

    std::unique_ptr<LensServer> makeServer() const { return std::make_unique<LensServer>(credentials); }

    Credentials credentials;
    std::unique_ptr<FakeUnit> unit;

private:
    QTemporaryDir m_certDir;
    QString m_previousDir;
    std::unique_ptr<QTemporaryDir> m_homes;
    std::unique_ptr<ScopedEnvironment> m_home;
    std::unique_ptr<ScopedEnvironment> m_config;
};

// The home window, in front, linked to the fake unit.
inline frmMain *connectedHome()
{
    frmMain *home = Lumvane::frmMain();
    TestSupport::runTimersFaster(home);
    if (!TestSupport::activate(home))
        return nullptr;
    if (!QTest::qWaitFor([&] { return home->windowTitle() == QStringLiteral("Telvaris - Connected"); }))
        return nullptr;
    return home;
}

// Another window comes to the front, then the home window again; `meanwhile`
// runs while the other window is in front. False when a window could not be
// brought to the front or `meanwhile` failed.
inline bool backToTheFront(
    frmMain *home, const std::function<bool()> &meanwhile = [] { return true; })
{
    QWidget other;
    other.show();
    return TestSupport::activate(&other) && meanwhile() && TestSupport::activate(home);
}

// Where the home window was connected: the download's failure text is still
// on its status line after the connect timer's period has gone by three
// times, the loop paused.
inline bool failureStays(frmMain *home)
{
    const int ticks = 3 * home->timerTCPConnect()->interval();
    const bool overwritten = QTest::qWaitFor([home] { return home->lblMessageCenter()->text() != Failure; }, ticks);
    return !overwritten && !home->timerTCPConnect()->isActive();
}

// What the home window shows after each of the downloader's reports: the
// home window's own handlers have run by then.
struct Watch {
    QStringList texts;
    QList<bool> timerRunning;
    QStringList titles;
    int received = 0;
    int errors = 0;
    QStringList errorMessages;
};
inline void watch(frmMain *home, Watch &w)
{
    const auto note = [home, &w] {
        w.texts << home->lblMessageCenter()->text();
        w.timerRunning << home->timerTCPConnect()->isActive();
        w.titles << home->windowTitle();
    };
    WebDownloader *d = home->FileDownloader();
    QObject::connect(d, &WebDownloader::ReceivingProgressed, home, note);
    QObject::connect(d, &WebDownloader::FileReceived, home, [note, &w] {
        ++w.received;
        note();
    });
    QObject::connect(d, &WebDownloader::Error, home, [note, &w](const QString &message) {
        ++w.errors;
        w.errorMessages << message;
        note();
    });
}

} // namespace DownloadFixtures
