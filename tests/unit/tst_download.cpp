/*
 * Tests the lens database download started from the home window, against an HTTPS server on
 * loopback. LensServer listens on a free port with a certificate made once in initTestCase, hands
 * its address and time-out to MakerWebServer, and answers each connection in the manner queued for
 * it. Each test gets a silent fake unit, reset globals and a fresh temporary folder as the current
 * directory, and cleanup undoes all three. Watch records the window's message, connect timer state
 * and title at every downloader signal, so a test can check what the window showed at each step
 * and not only at the end.
 */
#include "TestSupport.h"

#include "AppGlobal.h"
#include "Canvas.h"
#include "Endpoint.h"
#include "FakeUnit.h"
#include "MainMenuBar.h"
#include "UnitSocket.h"
#include "WebDownloader.h"
#include "frmMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// Compared exactly with the window's message after any failed download, so it has to match that
// text character for character.
const QString Failure = QStringLiteral("Error getting file. Try connecting to the Internenet");
// Only the prefix: the window appends the target's absolute path in native separators, as checked
// when a download succeeds.
const QString Done = QStringLiteral("Latest Database Download is done. The file is located here: ");
// The saved name has no extension even though the request asks for a .tsv file.
const QString FileName = QStringLiteral("TelvarisLensDataBase");
// A tab and a CRLF line end, so a failed download that touched the file, or a line-end rewrite,
// would show in the byte comparison.
const QByteArray EarlierFile = "earlier good file\tkept\r\n";

// Every byte value, then a longer stretch, so that a text conversion, a
// dropped chunk or a line-end rewrite would show.
QByteArray sampleBody()
{
    // 256 + 150000 = 150256 bytes in all, big enough to arrive in several reads.
    QByteArray body;
    for (int i = 0; i < 256; ++i)
        body.append(char(i));
    // The i / 251 term shifts the pattern every 251 bytes, so a dropped or repeated piece cannot
    // line up again; for example i = 1 gives 7919 & 0xff = 239.
    for (int i = 0; i < 150000; ++i)
        body.append(char((i * 7919 + i / 251) & 0xff));
    return body;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // Returns a marker on failure rather than empty bytes, so a missing file fails a comparison
    // with a visible value instead of matching an empty expectation.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // True only when the file opened and every byte was written.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

// An HTTPS server on loopback with a self-signed certificate that answers each
// connection as told: the first connection takes the first answer in
// `answers`, and so on; once they are used up, `defaultAnswer`.
class LensServer : public QTcpServer
{
    Q_OBJECT

public:
    // StallBody and NoResponse leave the socket open, so only the client's own time-out can end
    // them.
    enum class Answer {
        File, // 200 and the body, in a few pieces
        Status, // `status` with a small error page
        SilentTcp, // accepts the connection and never speaks TLS
        NoResponse, // completes TLS, reads the request, never answers
        StallBody, // headers and half the body, then silence
        CutBody, // headers and half the body, then closes
    };

    LensServer(const QSslCertificate &certificate, const QSslKey &key)
    {
        m_tls.setLocalCertificate(certificate);
        m_tls.setPrivateKey(key);
        // The server does not ask the client for a certificate.
        m_tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    }

    // Port 0 lets the system choose a free port; `timeout` is read here, so it has to be set
    // before start is called.
    bool start()
    {
        if (!listen(QHostAddress::LocalHost, 0))
            return false;
        MakerWebServer::pointTestsAt({QStringLiteral("127.0.0.1"), serverPort()}, timeout);
        return true;
    }

    // Consumed one per accepted connection, in order.
    QList<Answer> answers;
    Answer defaultAnswer = Answer::File;
    // Used only by the Status answer.
    int status = 200;
    QByteArray body = sampleBody();
    std::chrono::milliseconds timeout = 10s;

    QStringList requests; // request lines, in arrival order
    // Counted from each socket's disconnected signal, whichever side closed it, SilentTcp sockets
    // included.
    int closedConnections = 0;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        // The answer is fixed when the connection is accepted, before any request is read.
        const Answer answer = answers.isEmpty() ? defaultAnswer : answers.takeFirst();
        // Parented to the server, so open sockets go away with the server at the end of a test.
        auto *socket = new QSslSocket(this);
        socket->setSocketDescriptor(descriptor);
        connect(socket, &QSslSocket::disconnected, this, [this] { ++closedConnections; });
        // Returning before TLS is configured leaves the client's handshake without any reply.
        if (answer == Answer::SilentTcp)
            return;
        socket->setSslConfiguration(m_tls);
        // Shared so the handler, copied into the connection, keeps adding to the same buffer
        // across readyRead calls.
        auto request = std::make_shared<QByteArray>();
        connect(socket, &QSslSocket::readyRead, this, [this, socket, answer, request] {
            request->append(socket->readAll());
            // Waits for the blank line that ends the headers; a request body is never read.
            if (!request->contains("\r\n\r\n"))
                return;
            // Only the request line is kept, e.g. "GET /vesk/TelvarisLensDatabase.tsv HTTP/1.1".
            requests << QString::fromLatin1(request->left(request->indexOf("\r\n")));
            request->clear();
            respond(socket, answer);
        });
        socket->startServerEncryption();
    }

private:
    void respond(QSslSocket *socket, Answer answer)
    {
        // Content-Length is always the full size passed in, so for StallBody and CutBody the
        // client can tell that the body came short.
        const auto head = [](int code, const char *reason, qsizetype length) {
            return QByteArray("HTTP/1.1 ") + QByteArray::number(code) + ' ' + reason
                + "\r\nContent-Type: text/tab-separated-values\r\nContent-Length: " + QByteArray::number(length)
                + "\r\nConnection: close\r\n\r\n";
        };
        // 75128 bytes of the 150256-byte sample.
        const QByteArray half = body.left(body.size() / 2);
        switch (answer) {
        case Answer::File: {
            socket->write(head(200, "OK", body.size()));
            // Four pieces a little apart: the client sees several arrivals.
            const qsizetype piece = body.size() / 4 + 1;
            for (int i = 0; i < 4; ++i) {
                // With 150256 bytes each piece is 37565, and the last mid returns the 37561 left;
                // the +1 covers sizes not divisible by four. Pieces go out at 0, 20, 40 and 60 ms,
                // the timers are tied to the socket, and the last write closes the connection.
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
            // Head and page go out in one write before the close.
            socket->write(head(status, "Not The File", page.size()) + page);
            socket->disconnectFromHost();
            break;
        }
        case Answer::StallBody:
            socket->write(head(200, "OK", body.size()) + half);
            break;
        case Answer::CutBody:
            // The client sees the connection end with half of the declared length received.
            socket->write(head(200, "OK", body.size()) + half);
            socket->disconnectFromHost();
            break;
        case Answer::SilentTcp:
        case Answer::NoResponse:
            break;
        }
    }

    // Given to every socket that speaks TLS.
    QSslConfiguration m_tls;
};

class TestDownload : public QObject
{
    Q_OBJECT

    QTemporaryDir m_certDir;
    QSslCertificate m_certificate;
    QSslKey m_key;
    std::unique_ptr<FakeUnit> m_unit;
    // Fresh for each test and made the current directory in init; the window's download is
    // expected at FileName inside it.
    std::unique_ptr<QTemporaryDir> m_workDir;
    QString m_previousDir;

    std::unique_ptr<LensServer> makeServer() { return std::make_unique<LensServer>(m_certificate, m_key); }

    QString target() const { return m_workDir->filePath(FileName); }

    QStringList workingFolder() const
    {
        // Hidden entries are listed too, so a leftover partial or temporary file would fail the
        // comparison with just FileName.
        return QDir(m_workDir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // The home window, in front, linked to the fake unit.
    frmMain *connectedHome()
    {
        // Returns null if the window cannot be brought to the front or never shows the connected
        // title; callers QVERIFY the result.
        frmMain *home = Lumvane::frmMain();
        TestSupport::runTimersFaster(home);
        if (!TestSupport::activate(home))
            return nullptr;
        if (!QTest::qWaitFor([&] { return home->windowTitle() == QStringLiteral("Telvaris - Connected"); }))
            return nullptr;
        return home;
    }

    // What the home window shows after each of the downloader's reports:
    // the home window's own handlers have run by then.
    struct Watch {
        QStringList texts;
        // The three lists grow together, one entry per downloader report.
        QList<bool> timerRunning;
        QStringList titles;
        int received = 0;
        int errors = 0;
    };
    // `w` is captured by reference and must outlive the reports it records.
    static void watch(frmMain *home, Watch &w)
    {
        const auto note = [home, &w] {
            w.texts << home->lblMessageCenter()->text();
            w.timerRunning << home->timerTCPConnect()->isActive();
            w.titles << home->windowTitle();
        };
        // Connected with home as context, so the connections end when the window is destroyed.
        WebDownloader *d = home->FileDownloader();
        connect(d, &WebDownloader::ReceivingProgressed, home, note);
        connect(d, &WebDownloader::FileReceived, home, [note, &w] {
            ++w.received;
            note();
        });
        connect(d, &WebDownloader::Error, home, [note, &w] {
            ++w.errors;
            note();
        });
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_certDir.isValid());
        const QString cert = m_certDir.filePath("cert.pem");
        const QString key = m_certDir.filePath("key.pem");
        QProcess openssl;
        // An EC key on prime256v1 without a passphrase and a certificate for localhost; the key
        // type must match the QSsl::Ec used to read it back.
        openssl.start(QStringLiteral("openssl"),
            {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key,
                "-out", cert, "-subj", "/CN=localhost", "-days", "2"});
        // Waits up to 30 s; without a certificate every test needing the server would fail, so the
        // whole run stops here.
        QVERIFY2(openssl.waitForFinished(30000) && openssl.exitCode() == 0,
            "openssl could not make a self-signed certificate (scripts/packages.sh installs it)");
        m_certificate = QSslCertificate(readFile(cert), QSsl::Pem);
        m_key = QSslKey(readFile(key), QSsl::Ec, QSsl::Pem);
        QVERIFY(!m_certificate.isNull());
        QVERIFY(!m_key.isNull());
    }

    void init()
    {
        m_unit = TestSupport::startFakeUnit(FakeUnit::Mode::Silent);
        QVERIFY(m_unit);
        AppGlobal::ResetAll();
        m_workDir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_workDir->isValid());
        m_previousDir = QDir::currentPath();
        // The previous directory is saved first so cleanup can restore it.
        QVERIFY(QDir::setCurrent(m_workDir->path()));
    }

    void cleanup()
    {
        // Windows close first, then the current directory moves back, since some platforms cannot
        // remove a folder that is still the current directory.
        TestSupport::closeAllWindows();
        QDir::setCurrent(m_previousDir);
        m_workDir.reset();
        m_unit.reset();
        // Moves the test address away from the port of this test's server, which is destroyed with
        // the test.
        MakerWebServer::pointTestsAt({QStringLiteral("127.0.0.1"), 9});
    }

    void downloadsOverHttpsWithASelfSignedCertificate()
    {
        auto server = makeServer();
        QVERIFY(server->start());
        // An earlier file is in place to show that a good download replaces it.
        QVERIFY(writeFile(target(), EarlierFile));
        frmMain *home = connectedHome();
        QVERIFY(home);
        // The window's downloader has validation off, which the next test shows is what lets the
        // self-signed server in.
        QVERIFY(!home->FileDownloader()->AllowCertificateValidation());
        QSignalSpy unitClosed(m_unit.get(), &FakeUnit::connectionClosed);
        Watch w;
        watch(home, w);

        QVERIFY(MainMenuBar::instance()->choose("MenuItemDownload"));
        // Right after the choice, before the event loop runs: the start message is shown and the
        // connect loop is paused.
        QCOMPARE(home->lblMessageCenter()->text(), QStringLiteral("Getting Latest Lens Database"));
        QVERIFY(!home->timerTCPConnect()->isActive());

        QTRY_COMPARE_WITH_TIMEOUT(w.received, 1, 10000);
        QCOMPARE(w.errors, 0);
        // Exactly one request was sent.
        QCOMPARE(server->requests, QStringList {"GET /vesk/TelvarisLensDatabase.tsv HTTP/1.1"});
        QCOMPARE(readFile(target()), server->body);
        // Only the final file is left, no partial or temporary copy beside it.
        QCOMPARE(workingFolder(), QStringList {FileName});

        // Progress, always the same text with the loop paused, then the path.
        QVERIFY2(w.texts.size() >= 3, qPrintable(w.texts.join(" | ")));
        // Every entry except the last is a progress report made while the connect loop was paused.
        for (qsizetype i = 0; i + 1 < w.texts.size(); ++i) {
            QCOMPARE(w.texts.at(i), QStringLiteral("Downloading latest DB..."));
            QCOMPARE(w.timerRunning.at(i), false);
        }
        QCOMPARE(w.texts.last(), Done + QDir::toNativeSeparators(QDir(m_workDir->path()).absoluteFilePath(FileName)));
        QVERIFY(!w.texts.last().endsWith(".tsv"));
        // By the time FileReceived is reported the connect loop is running again.
        QCOMPARE(w.timerRunning.last(), true);

        // The link to the unit was never touched, nor the title.
        for (const QString &title : std::as_const(w.titles))
            QCOMPARE(title, QStringLiteral("Telvaris - Connected"));
        QVERIFY(home->TCPSocket1()->IsConnected());
        QCOMPARE(unitClosed.count(), 0);
        // Still the one connection to the unit made before the download.
        QCOMPARE(m_unit->connectionCount(), 1);

        // The resumed loop finds the link still up and stops again.
        QTRY_COMPARE(home->lblMessageCenter()->text(), QStringLiteral("Telvaris Connected!"));
        QVERIFY(!home->timerTCPConnect()->isActive());
        QCOMPARE(m_unit->connectionCount(), 1);
    }

    void certificateValidationIsWhatLetsTheSelfSignedServerIn_data()
    {
        QTest::addColumn<bool>("validate");
        QTest::newRow("validation on") << true;
        QTest::newRow("validation off") << false;
    }
    void certificateValidationIsWhatLetsTheSelfSignedServerIn()
    {
        QFETCH(bool, validate);
        auto server = makeServer();
        QVERIFY(server->start());
        WebDownloader downloader;
        // A fresh downloader checks certificates by default.
        QVERIFY(downloader.AllowCertificateValidation()); // checked unless switched off
        downloader.setAllowCertificateValidation(validate);
        QSignalSpy received(&downloader, &WebDownloader::FileReceived);
        QSignalSpy errors(&downloader, &WebDownloader::Error);

        // Get takes the URL, the target path and a time-out, and returns true when the transfer
        // has started.
        QVERIFY(downloader.Get(MakerWebServer::lensDatabaseUrl(), target(), 10s));
        // Exactly one outcome is reported, success or error, never both.
        QTRY_COMPARE_WITH_TIMEOUT(received.count() + errors.count(), 1, 10000);
        if (validate) {
            QCOMPARE(errors.count(), 1);
            // A rejected certificate leaves no file behind.
            QVERIFY(!QFile::exists(target()));
        } else {
            QCOMPARE(received.count(), 1);
            // FileReceived carries the HTTP status at index 1 and the absolute target path at
            // index 2.
            QCOMPARE(received.first().at(1).toInt(), 200);
            QCOMPARE(received.first().at(2).toString(), QDir(m_workDir->path()).absoluteFilePath(FileName));
            QCOMPARE(readFile(target()), server->body);
        }
        QVERIFY(!downloader.IsBusy());
    }

    void failureIsToldAndKeepsTheEarlierFile_data()
    {
        // The answer goes in as int and is cast back to LensServer::Answer in the test.
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("listening");
        // 300 ms for the time-out rows keeps them short; the other rows use 10 s so the time-out
        // never decides them.
        QTest::addColumn<int>("timeoutMs");
        using A = LensServer::Answer;
        QTest::newRow("404") << int(A::Status) << 404 << true << 10000;
        QTest::newRow("500") << int(A::Status) << 500 << true << 10000;
        QTest::newRow("300 that goes nowhere") << int(A::Status) << 300 << true << 10000;
        // The server is closed after start, so nothing listens on the port handed to
        // MakerWebServer.
        QTest::newRow("refused") << int(A::File) << 200 << false << 10000;
        QTest::newRow("cut in the middle") << int(A::CutBody) << 200 << true << 10000;
        QTest::newRow("time-out: no TLS") << int(A::SilentTcp) << 200 << true << 300;
        QTest::newRow("time-out: no answer") << int(A::NoResponse) << 200 << true << 300;
        QTest::newRow("time-out: body stalls") << int(A::StallBody) << 200 << true << 300;
    }
    void failureIsToldAndKeepsTheEarlierFile()
    {
        QFETCH(int, answer);
        QFETCH(int, status);
        QFETCH(bool, listening);
        QFETCH(int, timeoutMs);
        auto server = makeServer();
        server->defaultAnswer = LensServer::Answer(answer);
        server->status = status;
        server->timeout = std::chrono::milliseconds(timeoutMs);
        QVERIFY(server->start());
        // Closing after start keeps the port already handed out while leaving nothing to accept on
        // it.
        if (!listening)
            server->close();
        QVERIFY(writeFile(target(), EarlierFile));
        frmMain *home = connectedHome();
        QVERIFY(home);
        Watch w;
        watch(home, w);

        QElapsedTimer clock;
        clock.start();
        QVERIFY(home->MenuItemDownload_Action());
        QVERIFY(!home->timerTCPConnect()->isActive());
        QTRY_COMPARE_WITH_TIMEOUT(w.errors, 1, 10000);
        // For the short time-outs the error must not come much before the time-out: with 300 ms it
        // has to be at least 250 ms, with 50 ms of slack for timer precision.
        if (timeoutMs < 1000)
            QVERIFY2(clock.elapsed() >= timeoutMs - 50, qPrintable(QString::number(clock.elapsed())));

        QCOMPARE(w.received, 0);
        QCOMPARE(w.texts.last(), Failure);
        QCOMPARE(w.timerRunning.last(), true); // the connect loop is not left paused
        // The earlier file survives every kind of failure unchanged.
        QCOMPARE(readFile(target()), EarlierFile);
        QCOMPARE(workingFolder(), QStringList {FileName}); // nothing half-written left behind
        QVERIFY(home->TCPSocket1()->IsConnected());
        QVERIFY(!home->FileDownloader()->IsBusy());
    }

    void targetThatCannotBeWrittenIsToldAtOnce()
    {
        auto server = makeServer();
        QVERIFY(server->start());
        // A folder with the file's name makes the target impossible to open as a file.
        QVERIFY(QDir(m_workDir->path()).mkdir(FileName)); // a folder where the file would go
        frmMain *home = connectedHome();
        QVERIFY(home);

        QVERIFY(home->MenuItemDownload_Action());
        // The failure is shown at once, before the event loop runs again.
        QCOMPARE(home->lblMessageCenter()->text(), Failure);
        QVERIFY(home->timerTCPConnect()->isActive());
        QVERIFY(!home->FileDownloader()->IsBusy());
        // The downloader keeps the reason it could not start.
        QVERIFY(!home->FileDownloader()->LastStartError().isEmpty());
        QVERIFY(QFileInfo(target()).isDir());
        // Gives a request time to arrive if one had been sent; none must be.
        QTest::qWait(50);
        QVERIFY(server->requests.isEmpty());
    }

    void choosingAgainAbandonsTheRunningTransfer()
    {
        auto server = makeServer();
        // The first connection stalls after half the body; every later one gets the whole file.
        server->answers = {LensServer::Answer::StallBody};
        server->defaultAnswer = LensServer::Answer::File;
        QVERIFY(server->start());
        QVERIFY(writeFile(target(), EarlierFile));
        frmMain *home = connectedHome();
        QVERIFY(home);
        Watch w;
        watch(home, w);

        QVERIFY(home->MenuItemDownload_Action());
        // Half the body has produced a progress report, so the first transfer is under way.
        QTRY_VERIFY(!w.texts.isEmpty()); // half the body has arrived
        QCOMPARE(w.texts.last(), QStringLiteral("Downloading latest DB..."));
        // Choosing again while the first transfer still waits for the rest of its body.
        QVERIFY(home->MenuItemDownload_Action());
        QCOMPARE(home->lblMessageCenter()->text(), QStringLiteral("Getting Latest Lens Database"));
        QCOMPARE(readFile(target()), EarlierFile);

        QTRY_COMPARE_WITH_TIMEOUT(w.received, 1, 10000);
        // The stalling server never closes its side, so the first connection can only have been
        // closed by the client when it gave up that transfer; the second closes after its last
        // piece.
        QTRY_COMPARE(server->closedConnections, 2); // the first was dropped, not left hanging
        QCOMPARE(w.errors, 0);
        // Abandoning the first transfer showed no failure message.
        QVERIFY(!w.texts.contains(Failure));
        QCOMPARE(server->requests.size(), 2);
        QCOMPARE(readFile(target()), server->body);
        QCOMPARE(workingFolder(), QStringList {FileName});
    }

    void closingTheWindowMidTransferKeepsTheEarlierFile()
    {
        auto server = makeServer();
        // Every connection stalls after half the body, so the transfer is still open when the
        // windows close.
        server->defaultAnswer = LensServer::Answer::StallBody;
        QVERIFY(server->start());
        QVERIFY(writeFile(target(), EarlierFile));
        frmMain *home = connectedHome();
        QVERIFY(home);
        Watch w;
        watch(home, w);
        QVERIFY(home->MenuItemDownload_Action());
        QTRY_VERIFY(!w.texts.isEmpty()); // half the body has arrived

        TestSupport::closeAllWindows();
        // The server never closes a stalled connection, so this close comes from the client side.
        QTRY_COMPARE(server->closedConnections, 1);
        QCOMPARE(readFile(target()), EarlierFile);
        QCOMPARE(workingFolder(), QStringList {FileName});
    }

    void connectThatCompletesDuringTheDownloadOnlySetsTheTitle()
    {
        auto server = makeServer();
        // The request is never answered, so after the 400 ms time-out the download ends in an
        // error.
        server->defaultAnswer = LensServer::Answer::NoResponse;
        server->timeout = 400ms;
        QVERIFY(server->start());
        m_unit->refuse();
        frmMain *home = Lumvane::frmMain();
        TestSupport::runTimersFaster(home);
        // The window is activated while the unit refuses, so it comes up not connected.
        QVERIFY(TestSupport::activate(home));
        QVERIFY(m_unit->accept());
        // Stopping the loop and running one tick by hand leaves exactly one connect pending.
        home->timerTCPConnect()->stop();
        home->timerTCPConnect_Action(); // a connect is now on its way
        const qint64 retries = home->TCPConnectRetry;

        Watch w;
        watch(home, w);
        // The download starts while that connect is still on its way.
        home->DownloadMasterDB();
        // When the connect completes only the title changes: the buttons stay hidden, the message
        // stays, no retry is counted and the loop stays paused.
        QTRY_COMPARE(home->windowTitle(), QStringLiteral("Telvaris - Connected"));
        QVERIFY(home->btnLensKit()->isHidden());
        QVERIFY(home->btnMonitor()->isHidden());
        QCOMPARE(home->lblMessageCenter()->text(), QStringLiteral("Getting Latest Lens Database"));
        QCOMPARE(home->TCPConnectRetry, retries);
        QVERIFY(!home->timerTCPConnect()->isActive());

        // The download ends; the loop resumes and makes the window connected.
        QTRY_COMPARE_WITH_TIMEOUT(w.errors, 1, 5000);
        // A single report, the failure, made with the connect loop already running again.
        QCOMPARE(w.texts, QStringList {Failure});
        QCOMPARE(w.timerRunning, QList<bool> {true});
        QTRY_COMPARE(home->lblMessageCenter()->text(), QStringLiteral("Telvaris Connected!"));
        QVERIFY(!home->btnLensKit()->isHidden());
    }
};

LUMVANE_TEST_MAIN(TestDownload)
#include "tst_download.moc"
