// Saving into a read-only folder and onto a full disk. Run by
// kit_file_mounts.sh, which makes both real in a private mount namespace and
// names them in LUMVANE_READONLY_DIR and LUMVANE_FULL_DIR.
#include "TestSupport.h"

#include "AppGlobal.h"
#include "FakeUnit.h"
#include "KitFileFixtures.h"
#include "frmCSU.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace KitFileFixtures;

// Checks that a save into a folder that refuses writes shows one message box naming the file and
// the reason, and leaves the folder listing, the old Primes.qvd bytes and every window value as
// they were.
class TestKitFileMounts : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeUnit> m_unit;

private slots:
    void initTestCase()
    {
        const QString readOnly = qEnvironmentVariable("LUMVANE_READONLY_DIR");
        const QString full = qEnvironmentVariable("LUMVANE_FULL_DIR");
        // Both folders come from the environment. Without either, initTestCase fails and no test
        // function runs.
        if (readOnly.isEmpty() || full.isEmpty())
            QFAIL("run through kit_file_mounts.sh, which makes the folders");
        // Unless both folders really refuse, the tests below prove nothing.
        QFile inReadOnly(readOnly + "/probe");
        // Opening for writing must fail here, or the folder is not read-only after all.
        QVERIFY(!inReadOnly.open(QIODevice::WriteOnly));
        QFile onFull(full + "/probe");
        // On the full folder the open may succeed, since making an empty file needs no data space.
        // Only writing 4096 bytes and flushing them has to fail.
        QVERIFY(onFull.open(QIODevice::WriteOnly));
        const bool written = onFull.write(QByteArray(4096, 'x')) == 4096 && onFull.flush();
        onFull.close();
        // The probe is removed before its result is checked, so a failing check leaves no extra
        // entry in the listings compared below.
        QVERIFY(onFull.remove());
        QVERIFY(!written);
    }

    void init()
    {
        m_unit = TestSupport::beginWindowTest();
        QVERIFY(m_unit);
    }

    void cleanup() { TestSupport::endWindowTest(m_unit); }

    void savesThatCannotBeWrittenKeepTheOldKit_data()
    {
        QTest::addColumn<QByteArray>("folder");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("reason");
        // The reason column is the text after the colon in the expected message. For the old kit
        // in the read-only folder it names the file itself rather than a system error.
        QTest::newRow("read-only folder, onto the old kit")
            << QByteArray("LUMVANE_READONLY_DIR") << "Primes.qvd"
            << "Existing file " + qEnvironmentVariable("LUMVANE_READONLY_DIR") + "/Primes.qvd is not writable";
        QTest::newRow("read-only folder, a new kit") << QByteArray("LUMVANE_READONLY_DIR") << "New Kit"
                                                     << "Read-only file system";
        QTest::newRow("full disk, onto the old kit") << QByteArray("LUMVANE_FULL_DIR") << "Primes.qvd"
                                                     << "No space left on device";
        QTest::newRow("full disk, a new kit") << QByteArray("LUMVANE_FULL_DIR") << "New Kit"
                                              << "No space left on device";
    }
    void savesThatCannotBeWrittenKeepTheOldKit()
    {
        QFETCH(QByteArray, folder);
        QFETCH(QString, chosen);
        QFETCH(QString, reason);
        // The row names the environment variable, not the path, so the same row works whatever
        // folder the script made.
        const QDir dir(qEnvironmentVariable(folder.constData()));
        // Hidden entries are listed too, so a leftover temporary file of any name would make the
        // later comparison fail.
        const QStringList filesBefore = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        QCOMPARE(bytesOf(dir.filePath("Primes.qvd")), QByteArray("the old kit\n"));
        frmCSU *kit = openKit();
        fillHardKit(kit);
        const QStringList before = everything(kit);

        TestSupport::DialogRecorder answers;
        answers.queueSaveFileName(dir.filePath(chosen));
        answers.expectMessageBoxes(true);
        kit->btnSaveToLocal()->click();

        // The save adds ".qvd" when the chosen name lacks it: "New Kit" is expected as "New
        // Kit.qvd", while "Primes.qvd" stays as it is.
        const QString written = dir.filePath(chosen.endsWith(".qvd") ? chosen : chosen + ".qvd");
        QCOMPARE(answers.messages,
            QStringList {QStringLiteral(
                "The kit was not saved. \"%1\" could not be written: %2. Any file of that name is as it was.")
                             .arg(QDir::toNativeSeparators(written), reason)});
        // No temporary file left behind, the old kit byte for byte.
        QCOMPARE(dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), filesBefore);
        QCOMPARE(bytesOf(dir.filePath("Primes.qvd")), QByteArray("the old kit\n"));
        // Every window value must survive the failed save, not only the file on disk.
        QCOMPARE(everything(kit), before);
    }
};

LUMVANE_TEST_MAIN(TestKitFileMounts)
#include "tst_kit_file_mounts.moc"
