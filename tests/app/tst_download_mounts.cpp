// The lens database download onto a disk that fills up. Run by
// tests/kit/kit_file_mounts.sh, which makes a small tmpfs in a private mount
// namespace and names it in LUMVANE_FULL_DIR; each case here leaves as much of
// it free as it needs.
#include "TestSupport.h"

#include "DownloadFixtures.h"
#include "MainMenuBar.h"
#include "UnitSocket.h"
#include "frmMain.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStorageInfo>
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

} // namespace

class TestDownloadMounts : public QObject
{
    Q_OBJECT

    DownloadCase m_case;
    QDir m_small;

private slots:
    void initTestCase()
    {
        const QString small = qEnvironmentVariable("LUMVANE_FULL_DIR");
        if (small.isEmpty())
            QFAIL("run through kit_file_mounts.sh, which makes the file system");
        m_small = QDir(small);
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
        // The connect loop runs again, and no temporary file is left behind.
        QCOMPARE(w.timerRunning.last(), true);
        QCOMPARE(m_small.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), filesBefore);
        QVERIFY(home->TCPSocket1()->IsConnected());
        QTRY_VERIFY(holdsNoTransfer(home->FileDownloader()));
    }
};

LUMVANE_TEST_MAIN(TestDownloadMounts)
#include "tst_download_mounts.moc"
