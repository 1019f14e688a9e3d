/*
 * Tests the home window's lens database download against a local HTTPS server: a success with a
 * self-signed certificate, each kind of failure keeping the earlier file, a target that cannot be
 * written, a second choice abandoning the first transfer, closing the window mid-transfer, and a
 * unit connect that completes during a download. The certificate is made once. Each test gets a
 * fresh working folder and home folder from init, which cleanup puts back, and each test builds
 * its own server.
 */
#include "TestSupport.h"

#include "AppGlobal.h"
#include "Canvas.h"
#include "DownloadFixtures.h"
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
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>

using namespace DownloadFixtures;

class TestDownload : public QObject
{
    Q_OBJECT

    DownloadCase m_case;
    // Recreated for each test; begin() makes it the working folder, so the download's target lands
    // here.
    std::unique_ptr<QTemporaryDir> m_workDir;

    std::unique_ptr<LensServer> makeServer() { return m_case.makeServer(); }

    // Where a download of FileName into the working folder ends up.
    QString target() const { return m_workDir->filePath(FileName); }

    QStringList workingFolder() const
    {
        // Hidden entries are included, so a leftover partial file with a dotted name would still
        // show up in the comparisons.
        return QDir(m_workDir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_case.makeCredentials(),
            "openssl could not make a self-signed certificate (scripts/packages.sh installs it)");
    }

    void init()
    {
        // Made before begin(), so that begin() can switch into it.
        m_workDir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_workDir->isValid());
        QVERIFY(m_case.begin(m_workDir->path()));
    }

    void cleanup()
    {
        // end() switches the working folder back while this folder still exists, before reset
        // removes it.
        m_case.end();
        m_workDir.reset();
    }

    void downloadsOverHttpsWithASelfSignedCertificate()
    {
        // By default the server answers every connection with the whole file.
        auto server = makeServer();
        QVERIFY(server->start());
        // An earlier file is placed at the target so the test can show that a download replaces it
        // whole.
        QVERIFY(writeFile(target(), EarlierFile));
        frmMain *home = connectedHome();
        QVERIFY(home);
        // The home window's downloader runs with validation off; the next test shows this is what
        // lets the self-signed server in.
        QVERIFY(!home->FileDownloader()->AllowCertificateValidation());
        QSignalSpy unitClosed(m_case.unit.get(), &FakeUnit::connectionClosed);
        Watch w;
        watch(home, w);

        // Goes through the menu bar's routing, so it also checks that the home window in front
        // registered this item.
        QVERIFY(MainMenuBar::instance()->choose("MenuItemDownload"));
        QCOMPARE(home->lblMessageCenter()->text(), QStringLiteral("Getting Latest Lens Database"));
        // The starting text is set and the connect loop is paused before any report arrives.
        QVERIFY(!home->timerTCPConnect()->isActive());

        QTRY_COMPARE_WITH_TIMEOUT(w.received, 1, 10000);
        QCOMPARE(w.errors, 0);
        // Exactly one request for that path, so there was no retry or redirect.
        QCOMPARE(server->requests, QStringList {"GET /vesk/TelvarisLensDatabase.tsv HTTP/1.1"});
        // Compared byte for byte, so a text conversion, a dropped piece or a line-end rewrite
        // would fail the test.
        QCOMPARE(readFile(target()), server->body);
        // Only the target is there; no temporary file is left behind.
        QCOMPARE(workingFolder(), QStringList {FileName});

        // Progress, always the same text with the loop paused, then the path.
        QVERIFY2(w.texts.size() >= 3, qPrintable(w.texts.join(" | ")));
        for (qsizetype i = 0; i + 1 < w.texts.size(); ++i) {
            QCOMPARE(w.texts.at(i), QStringLiteral("Downloading latest DB..."));
            QCOMPARE(w.timerRunning.at(i), false);
        }
        // The last text is the Done prefix plus the absolute native path. The target has no .tsv
        // extension, although the request path does.
        QCOMPARE(w.texts.last(), Done + QDir::toNativeSeparators(QDir(m_workDir->path()).absoluteFilePath(FileName)));
        QVERIFY(!w.texts.last().endsWith(".tsv"));
        // After the file arrives, the connect loop runs again.
        QCOMPARE(w.timerRunning.last(), true);

        // The link to the unit was never touched, nor the title.
        for (const QString &title : std::as_const(w.titles))
            QCOMPARE(title, QStringLiteral("Telvaris - Connected"));
        QVERIFY(home->TCPSocket1()->IsConnected());
        QCOMPARE(unitClosed.count(), 0);
        // Still the one link that connectedHome made.
        QCOMPARE(m_case.unit->connectionCount(), 1);

        // The resumed loop finds the link still up and stops again.
        QTRY_COMPARE(home->lblMessageCenter()->text(), QStringLiteral("Telvaris Connected!"));
        QVERIFY(!home->timerTCPConnect()->isActive());
        QCOMPARE(m_case.unit->connectionCount(), 1);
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
        // A standalone downloader, not the home window's, so its default can be checked before it
        // is changed.
        WebDownloader downloader;
        QVERIFY(downloader.AllowCertificateValidation()); // checked unless switched off
        downloader.setAllowCertificateValidation(validate);
        QSignalSpy received(&downloader, &WebDownloader::FileReceived);
        QSignalSpy errors(&downloader, &WebDownloader::Error);

        // Get returns true once the transfer has started; its reply stays a child of the
        // downloader until it ends.
        QVERIFY(downloader.Get(MakerWebServer::lensDatabaseUrl(), target(), 10s));
        QVERIFY(!holdsNoTransfer(&downloader));
        // Exactly one outcome is expected: either a received file or an error.
        QTRY_COMPARE_WITH_TIMEOUT(received.count() + errors.count(), 1, 10000);
        if (validate) {
            // With validation on, the self-signed certificate fails the handshake and nothing is
            // written at the target.
            QCOMPARE(errors.count(), 1);
            QVERIFY(!QFile::exists(target()));
        } else {
            QCOMPARE(received.count(), 1);
            // FileReceived carries the status code as its second argument and the absolute target
            // path as its third.
            QCOMPARE(received.first().at(1).toInt(), 200);
            QCOMPARE(received.first().at(2).toString(), QDir(m_workDir->path()).absoluteFilePath(FileName));
            QCOMPARE(readFile(target()), server->body);
        }
        // The ended reply is deleted on a later pass of the event loop, hence the polling.
        QTRY_VERIFY(holdsNoTransfer(&downloader));
    }

    void failureIsToldAndKeepsTheEarlierFile_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("listening");
        QTest::addColumn<int>("timeoutMs");
        // Before the download: the window lost its link with the front and is
        // connecting again to a unit that leaves connects unanswered.
        QTest::addColumn<bool>("connectingAgain");
        QTest::addColumn<bool>("toTheFrontAgain"); // another window comes to the front, then the home window
        using A = LensServer::Answer;
        // A status other than 200 counts as a failure; the 300 answer carries no Location header,
        // so it leads nowhere.
        QTest::newRow("404") << int(A::Status) << 404 << true << 10000 << false << false;
        QTest::newRow("500") << int(A::Status) << 500 << true << 10000 << false << false;
        QTest::newRow("300 that goes nowhere") << int(A::Status) << 300 << true << 10000 << false << false;
        // The listener is closed after start, so connections to the port are refused.
        QTest::newRow("refused") << int(A::File) << 200 << false << 10000 << false << false;
        QTest::newRow("cut in the middle") << int(A::CutBody) << 200 << true << 10000 << false << false;
        // The time-out rows cut the limit to 300 ms so the test waits only briefly.
        QTest::newRow("time-out: no TLS") << int(A::SilentTcp) << 200 << true << 300 << false << false;
        QTest::newRow("time-out: no answer") << int(A::NoResponse) << 200 << true << 300 << false << false;
        QTest::newRow("time-out: body stalls") << int(A::StallBody) << 200 << true << 300 << false << false;
        QTest::newRow("refused, then the home window to the front again")
            << int(A::File) << 200 << false << 10000 << false << true;
        QTest::newRow("refused in a window connecting again") << int(A::File) << 200 << false << 10000 << true << false;
    }
    void failureIsToldAndKeepsTheEarlierFile()
    {
        QFETCH(int, answer);
        QFETCH(int, status);
        QFETCH(bool, listening);
        QFETCH(int, timeoutMs);
        QFETCH(bool, connectingAgain);
        QFETCH(bool, toTheFrontAgain);
        auto server = makeServer();
        server->defaultAnswer = LensServer::Answer(answer);
        server->status = status;
        // start() hands the timeout to MakerWebServer::pointTestsAt, so it must be set before
        // start.
        server->timeout = std::chrono::milliseconds(timeoutMs);
        QVERIFY(server->start());
        // The downloads are already pointed at this port, but nothing listens on it any more.
        if (!listening)
            server->close();
        QVERIFY(writeFile(target(), EarlierFile));
        frmMain *home = connectedHome();
        QVERIFY(home);
        if (connectingAgain) {
            // The unit ignores connects while the other window is in front, so the home window's
            // connect on its return stays unanswered.
            QVERIFY(backToTheFront(home, [this] { return m_case.unit->ignoreConnects(); }));
            // The picture buttons are still shown from before, but there is
            // no link.
            QTRY_COMPARE(home->windowTitle(), QStringLiteral("Telvaris Connecting..."));
            QVERIFY(!home->btnLensKit()->isHidden());
            QVERIFY(!home->TCPSocket1()->IsConnected());
        }
        Watch w;
        watch(home, w);

        QElapsedTimer clock;
        clock.start();
        // Calls the handler directly rather than through the menu bar.
        QVERIFY(home->MenuItemDownload_Action());
        QVERIFY(!home->timerTCPConnect()->isActive());
        QTRY_COMPARE_WITH_TIMEOUT(w.errors, 1, 10000);
        // For the time-out rows, the error must come no earlier than the limit less 50 ms of timer
        // slack; a 300 ms limit needs at least 250 ms to have passed.
        if (timeoutMs < 1000)
            QVERIFY2(clock.elapsed() >= timeoutMs - 50, qPrintable(QString::number(clock.elapsed())));

        QCOMPARE(w.received, 0);
        QCOMPARE(w.texts.last(), Failure);
        // The earlier file survives every kind of failure unchanged.
        QCOMPARE(readFile(target()), EarlierFile);
        QCOMPARE(workingFolder(), QStringList {FileName}); // nothing half-written left behind
        QTRY_VERIFY(holdsNoTransfer(home->FileDownloader()));

        if (connectingAgain) {
            // Not linked: the loop goes on. Once every attempt made before
            // the download has aged out, only the loop can still find the
            // unit when it answers again.
            QCOMPARE(w.timerRunning.last(), true);
            // Waits out UnitSocket::AttemptLifetime plus 500 ms, so that when the unit accepts,
            // only the resumed loop can connect.
            QTest::qWait(UnitSocket::AttemptLifetime + 500);
            QVERIFY(m_case.unit->accept());
            QTRY_COMPARE_WITH_TIMEOUT(home->lblMessageCenter()->text(), QStringLiteral("Telvaris Connected!"), 5000);
            QCOMPARE(home->windowTitle(), QStringLiteral("Telvaris - Connected"));
            QVERIFY(home->TCPSocket1()->IsConnected());
            QVERIFY(!home->timerTCPConnect()->isActive());
            QCOMPARE(readFile(target()), EarlierFile);
            return;
        }
        // The window is connected: the loop stays paused, so that its next
        // tick does not write over the failure.
        QCOMPARE(w.timerRunning.last(), false);
        // The failure text outlasts three periods of the connect timer while the loop stays
        // paused.
        QVERIFY(failureStays(home));
        QVERIFY(home->TCPSocket1()->IsConnected());

        if (toTheFrontAgain) {
            // Back in front, the window runs its loop as ever and connects
            // anew.
            QVERIFY(backToTheFront(home));
            QTRY_COMPARE(home->lblMessageCenter()->text(), QStringLiteral("Telvaris Connected!"));
            // A second connection to the unit: coming back to the front made a new link.
            QCOMPARE(m_case.unit->connectionCount(), 2);
            QVERIFY(!home->timerTCPConnect()->isActive());
        }
    }

    void targetThatCannotBeWrittenIsToldAtOnce()
    {
        auto server = makeServer();
        QVERIFY(server->start());
        // A folder where the file would go, in the working folder and in the
        // downloads folder the download falls back to.
        const QDir downloads(DownloadCase::downloadsFolder(m_case.home()));
        // A folder named FileName blocks the file in the working folder; the next line blocks it
        // in the fallback downloads folder too.
        QVERIFY(QDir(m_workDir->path()).mkdir(FileName));
        QVERIFY(QDir().mkpath(downloads.filePath(FileName)));
        frmMain *home = connectedHome();
        QVERIFY(home);

        // The failure is told at once: by the time the action returns, the text is already Failure
        // and no transfer exists.
        QVERIFY(home->MenuItemDownload_Action());
        QCOMPARE(home->lblMessageCenter()->text(), Failure);
        QVERIFY(failureStays(home));
        QVERIFY(holdsNoTransfer(home->FileDownloader()));
        // The downloader keeps the reason the transfer could not start.
        QVERIFY(!home->FileDownloader()->lastStartError().isEmpty());
        QVERIFY(QFileInfo(target()).isDir());
        QCOMPARE(workingFolder(), QStringList {FileName});
        QCOMPARE(entries(downloads), QStringList {FileName});
        // A short wait, so that any request that had been sent would have reached the server.
        QTest::qWait(50);
        QVERIFY(server->requests.isEmpty());
    }

    void choosingAgainAbandonsTheRunningTransfer()
    {
        auto server = makeServer();
        // The first connection stalls after half the body; every later connection gets the whole
        // file.
        server->answers = {LensServer::Answer::StallBody};
        server->defaultAnswer = LensServer::Answer::File;
        QVERIFY(server->start());
        QVERIFY(writeFile(target(), EarlierFile));
        frmMain *home = connectedHome();
        QVERIFY(home);
        Watch w;
        watch(home, w);

        QVERIFY(home->MenuItemDownload_Action());
        QTRY_VERIFY(!w.texts.isEmpty()); // half the body has arrived
        QCOMPARE(w.texts.last(), QStringLiteral("Downloading latest DB..."));
        // Choosing again while the first transfer stalls starts a new one; the text returns to the
        // starting message and the target still holds the earlier file.
        QVERIFY(home->MenuItemDownload_Action());
        QCOMPARE(home->lblMessageCenter()->text(), QStringLiteral("Getting Latest Lens Database"));
        QCOMPARE(readFile(target()), EarlierFile);

        QTRY_COMPARE_WITH_TIMEOUT(w.received, 1, 10000);
        QTRY_COMPARE(server->closedConnections, 2); // the first was dropped, not left hanging
        QCOMPARE(w.errors, 0);
        // The abandoned transfer reports no error of its own.
        QVERIFY(!w.texts.contains(Failure));
        QCOMPARE(server->requests.size(), 2);
        QCOMPARE(readFile(target()), server->body);
        QCOMPARE(workingFolder(), QStringList {FileName});
    }

    void closingTheWindowMidTransferKeepsTheEarlierFile()
    {
        auto server = makeServer();
        server->defaultAnswer = LensServer::Answer::StallBody;
        QVERIFY(server->start());
        QVERIFY(writeFile(target(), EarlierFile));
        frmMain *home = connectedHome();
        QVERIFY(home);
        Watch w;
        watch(home, w);
        QVERIFY(home->MenuItemDownload_Action());
        QTRY_VERIFY(!w.texts.isEmpty()); // half the body has arrived

        // Closing every window must drop the stalled connection without writing the partial body
        // over the earlier file.
        TestSupport::closeAllWindows();
        QTRY_COMPARE(server->closedConnections, 1);
        QCOMPARE(readFile(target()), EarlierFile);
        QCOMPARE(workingFolder(), QStringList {FileName});
    }

    void connectThatCompletesDuringTheDownloadOnlySetsTheTitle()
    {
        auto server = makeServer();
        server->defaultAnswer = LensServer::Answer::NoResponse;
        server->timeout = 400ms;
        QVERIFY(server->start());
        // The unit refuses at first, so the window comes to the front without a link, and then
        // accepts before a connect is started by hand.
        m_case.unit->refuse();
        frmMain *home = Lumvane::frmMain();
        TestSupport::runTimersFaster(home);
        QVERIFY(TestSupport::activate(home));
        QVERIFY(m_case.unit->accept());
        // The timer is stopped and one tick is run by hand, so exactly one connect is on its way
        // when the download starts.
        home->timerTCPConnect()->stop();
        home->timerTCPConnect_Action(); // a connect is now on its way
        // The retry count is kept here to check that the connect completing during the download
        // leaves it unchanged.
        const qint64 retries = home->TCPConnectRetry;

        Watch w;
        watch(home, w);
        // The server never answers, so the download fails once its 400 ms limit has passed.
        home->DownloadMasterDB();
        QTRY_COMPARE(home->windowTitle(), QStringLiteral("Telvaris - Connected"));
        // The connect completes during the download: the title changes, but the picture buttons
        // stay hidden and the download's message stays.
        QVERIFY(home->btnLensKit()->isHidden());
        QVERIFY(home->btnMonitor()->isHidden());
        QCOMPARE(home->lblMessageCenter()->text(), QStringLiteral("Getting Latest Lens Database"));
        QCOMPARE(home->TCPConnectRetry, retries);
        QVERIFY(!home->timerTCPConnect()->isActive());

        // The download ends; its buttons hidden, the window takes up its loop
        // again and finishes connecting.
        QTRY_COMPARE_WITH_TIMEOUT(w.errors, 1, 5000);
        // The only report is the failure, and with it the connect loop is running again.
        QCOMPARE(w.texts, QStringList {Failure});
        QCOMPARE(w.timerRunning, QList<bool> {true});
        // The resumed loop finishes connecting and then shows the buttons.
        QTRY_COMPARE(home->lblMessageCenter()->text(), QStringLiteral("Telvaris Connected!"));
        QVERIFY(!home->btnLensKit()->isHidden());
    }
};

LUMVANE_TEST_MAIN(TestDownload)
#include "tst_download.moc"
