// The lens database download onto a disk that fills up, and from a working
// folder that cannot be written. Run by tests/kit/kit_file_mounts.sh, which
// makes a small tmpfs and a read-only folder in a private mount namespace and
// names them in LUMVANE_FULL_DIR and LUMVANE_READONLY_DIR; each case here
// leaves as much of the tmpfs free as it needs.
#include "TestSupport.h"

#include "DownloadFixtures.h"
#include "MainMenuBar.h"
#include "UnitSocket.h"
#include "frmMain.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace DownloadFixtures;

namespace {

constexpr qint64 Page = 4096;

// Puts the earlier file into `dir` and fills the rest of its file system but
// `free` bytes (whole pages) with a filler file. False when the free space
// does not come out exactly so.
bool leaveFree(const QDir &dir, qint64 free)
{
    QFile filler(dir.filePath(QStringLiteral("filler")));
    if (filler.exists() && !filler.remove())
        return false;
    if (!writeFile(dir.filePath(FileName), EarlierFile))
        return false;
    // Unbuffered page by page: the last write that fits is on disk.
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray page(Page, '\0');
    while (filler.write(page) == Page) { }
    if (!filler.resize(filler.size() - free))
        return false;
    filler.close();
    return QStorageInfo(dir.path()).bytesAvailable() == free;
}

// Whether a file can be made in `folder`.
bool writable(const QString &folder)
{
    QFile probe(folder + QStringLiteral("/probe"));
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    probe.remove();
    return true;
}

// The home folder HOME names while the download starts.
enum class Home {
    Empty, // a fresh one: its Downloads folder can be made
    ReadOnly, // its Downloads folder cannot be made
    ReadOnlyDownloads, // its Downloads folder is there but read-only
};

// Where the lens database lands.
enum class Lands { WorkingFolder, Downloads, Nowhere };

} // namespace

class TestDownloadMounts : public QObject
{
    Q_OBJECT

    DownloadCase m_case;
    QDir m_small;
    QDir m_readOnly;

    QString homeFolderFor(Home home) const
    {
        switch (home) {
        case Home::ReadOnly:
            return m_readOnly.path();
        case Home::ReadOnlyDownloads:
            return m_readOnly.filePath(QStringLiteral("home"));
        case Home::Empty:
            break;
        }
        return m_case.home();
    }

private slots:
    void initTestCase()
    {
        const QString small = qEnvironmentVariable("LUMVANE_FULL_DIR");
        const QString readOnly = qEnvironmentVariable("LUMVANE_READONLY_DIR");
        if (small.isEmpty() || readOnly.isEmpty())
            QFAIL("run through kit_file_mounts.sh, which makes the file systems");
        m_small = QDir(small);
        m_readOnly = QDir(readOnly);
        // Unless these really refuse, the fallback tests prove nothing.
        QVERIFY(!writable(m_readOnly.path()));
        QVERIFY(QFileInfo(m_readOnly.filePath(QStringLiteral("home/Downloads"))).isDir());
        QVERIFY(!writable(m_readOnly.filePath(QStringLiteral("home/Downloads"))));
        QVERIFY2(m_case.makeCredentials(),
            "openssl could not make a self-signed certificate (scripts/packages.sh installs it)");
    }

    void init() { QVERIFY(m_case.begin(m_small.path())); }
    void cleanup() { m_case.end(); }

    void aBodyThatCannotBeWrittenFailsTheDownload_data()
    {
        QTest::addColumn<qint64>("free");
        QTest::addColumn<bool>("fits");
        QTest::newRow("no space left") << qint64(0) << false;
        QTest::newRow("4 KiB left") << Page << false;
        QTest::newRow("room enough") << 8 * Page << true;
    }
    void aBodyThatCannotBeWrittenFailsTheDownload()
    {
        QFETCH(qint64, free);
        QFETCH(bool, fits);
        auto server = m_case.makeServer();
        server->body = sampleBody().left(10000);
        QVERIFY(server->start());
        QVERIFY(leaveFree(m_small, free));
        const QStringList filesBefore = m_small.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        frmMain *home = connectedHome();
        QVERIFY(home);
        Watch w;
        watch(home, w);

        QVERIFY(MainMenuBar::instance()->choose("MenuItemDownload"));
        QTRY_COMPARE_WITH_TIMEOUT(w.received + w.errors, 1, 10000);

        const QString target = m_small.absoluteFilePath(FileName);
        if (fits) {
            QCOMPARE(w.received, 1);
            QCOMPARE(w.texts.last(), Done + QDir::toNativeSeparators(target));
            QCOMPARE(readFile(target), server->body);
        } else {
            QCOMPARE(w.errors, 1);
            QCOMPARE(w.errorMessages, QStringList {"No space left on device"});
            QCOMPARE(w.texts.last(), Failure);
            QCOMPARE(readFile(target), EarlierFile);
        }
        // The connect loop runs again after the file has arrived; after a
        // failure it stays paused in the connected window, the failure shown.
        // No temporary file is left behind.
        QCOMPARE(w.timerRunning.last(), fits);
        if (!fits)
            QVERIFY(failureStays(home));
        QCOMPARE(m_small.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), filesBefore);
        QVERIFY(home->TCPSocket1()->IsConnected());
        QTRY_VERIFY(holdsNoTransfer(home->FileDownloader()));
    }

    void theFileGoesWhereItCanBeWritten_data()
    {
        QTest::addColumn<bool>("workingFolderWritable");
        QTest::addColumn<int>("userHome");
        QTest::addColumn<int>("lands");
        QTest::newRow("writable working folder") << true << int(Home::Empty) << int(Lands::WorkingFolder);
        QTest::newRow("read-only working folder") << false << int(Home::Empty) << int(Lands::Downloads);
        QTest::newRow("read-only working folder, downloads folder cannot be made")
            << false << int(Home::ReadOnly) << int(Lands::Nowhere);
        QTest::newRow("read-only working folder, read-only downloads folder")
            << false << int(Home::ReadOnlyDownloads) << int(Lands::Nowhere);
    }
    void theFileGoesWhereItCanBeWritten()
    {
        QFETCH(bool, workingFolderWritable);
        QFETCH(int, userHome);
        QFETCH(int, lands);
        QTemporaryDir writableFolder;
        QVERIFY(writableFolder.isValid());
        const QDir working(workingFolderWritable ? writableFolder.path() : m_readOnly.path());
        QVERIFY(QDir::setCurrent(working.path()));
        const QDir homeFolder(homeFolderFor(Home(userHome)));
        ScopedEnvironment homeVariable("HOME", homeFolder.path());
        const QDir downloads(DownloadCase::downloadsFolder(homeFolder.path()));
        const QStringList workingBefore = entries(working);
        const QStringList homeBefore = entries(homeFolder);
        auto server = m_case.makeServer();
        QVERIFY(server->start());
        frmMain *home = connectedHome();
        QVERIFY(home);
        Watch w;
        watch(home, w);

        QVERIFY(MainMenuBar::instance()->choose("MenuItemDownload"));
        const QString file = (Lands(lands) == Lands::Downloads ? downloads : working).absoluteFilePath(FileName);
        if (Lands(lands) == Lands::Nowhere) {
            // Told at once and kept, the server never asked.
            QCOMPARE(home->lblMessageCenter()->text(), Failure);
            QVERIFY(failureStays(home));
            QVERIFY(holdsNoTransfer(home->FileDownloader()));
            QVERIFY(server->requests.isEmpty());
        } else {
            QCOMPARE(home->lblMessageCenter()->text(), QStringLiteral("Getting Latest Lens Database"));
            QVERIFY(!holdsNoTransfer(home->FileDownloader())); // under way
            QTRY_COMPARE_WITH_TIMEOUT(w.received + w.errors, 1, 10000);
            QCOMPARE(w.received, 1);
            QCOMPARE(w.texts.last(), Done + QDir::toNativeSeparators(file));
            QCOMPARE(w.timerRunning.last(), true);
            QCOMPARE(readFile(file), server->body);
            QCOMPARE(server->requests, QStringList {"GET /vesk/TelvarisLensDatabase.tsv HTTP/1.1"});
        }
        // Only the file is new, where it went; the downloads folder is made
        // only for it.
        QCOMPARE(entries(working), Lands(lands) == Lands::WorkingFolder ? QStringList {FileName} : workingBefore);
        QCOMPARE(entries(homeFolder), Lands(lands) == Lands::Downloads ? QStringList {"Downloads"} : homeBefore);
        if (Lands(lands) == Lands::Downloads)
            QCOMPARE(entries(downloads), QStringList {FileName});
        QVERIFY(home->TCPSocket1()->IsConnected());
        QTRY_VERIFY(holdsNoTransfer(home->FileDownloader()));
    }
};

LUMVANE_TEST_MAIN(TestDownloadMounts)
#include "tst_download_mounts.moc"
