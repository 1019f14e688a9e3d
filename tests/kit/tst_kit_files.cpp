/*
 * Tests saving and loading lens kit files through the kit window's Save and Load buttons, each in
 * a temporary folder made the current one. Dialog answers come from TestSupport::DialogRecorder,
 * from Dialogs::Hooks lambdas that also record what was asked, or from DialogScript, which drives
 * the real Qt dialogs. Results are checked as file bytes against the default kit fixture, as slot
 * values and labels of the window, and as the messages shown. The helpers save() and load() queue
 * one file name and click the matching button, so the click returns only after the handler
 * finishes.
 */
#include "TestSupport.h"

#include "AppGlobal.h"
#include "DefaultKitFixture.h"
#include "Dialogs.h"
#include "FakeUnit.h"
#include "KitFileFixtures.h"
#include "frmCSU.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include <functional>

using namespace KitFileFixtures;
using namespace Qt::StringLiterals;

namespace {

#if defined(Q_OS_WIN)
// Line end of the kit files written on this platform. The fixture builds the expected default file
// with it, and byte counts below search for it.
const QByteArray Eol = "\r\n";
#else
const QByteArray Eol = "\n";
#endif

QByteArray defaultKitFile()
{
    return DefaultKitFixture::file(Eol);
}

// Sorted by name, with hidden entries included, so that a stray temporary file shows up in every
// listing compared.
QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Answers the real dialogs a handler opens, in order: each step waits for a
// visible window of its class (looked for every 10 ms) and acts on it from
// the event loop, outside the look-out, so that a modal window the action
// opens in turn is seen too. A modal window left open 5 s after the last
// action is closed and the script fails: a stuck dialog costs seconds, not
// the test's watchdog. One script per handler call, gone when it returns.
class DialogScript : public QObject
{
public:
    // Polling starts at construction, so the script must exist and have its steps queued before
    // the click that opens the first dialog. The timer then fires inside the modal dialog's own
    // event loop.
    DialogScript()
    {
        connect(&m_poll, &QTimer::timeout, this, &DialogScript::tick);
        m_poll.start(10);
        m_since.start();
    }

    // The step matches any top-level widget that qobject_cast accepts as T. Only after that match
    // is the widget passed to the action with static_cast.
    template <class T> void then(std::function<void(T *)> act)
    {
        m_steps.append({[](QWidget *w) { return qobject_cast<T *>(w) != nullptr; },
            [act](QWidget *w) { act(static_cast<T *>(w)); }});
    }

    // False if any step never found its window, or if a stuck modal window had to be closed.
    bool finished() const { return m_steps.isEmpty() && !m_stuck; }

private:
    struct Step {
        std::function<bool(QWidget *)> matches;
        std::function<void(QWidget *)> act;
    };

    // Handles at most one step per tick. It then forgets windows that are gone, and closes a modal
    // window left waiting too long.
    void tick()
    {
        if (!m_steps.isEmpty()) {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                // m_handled keeps a still-visible window from matching again. Without it, the
                // second of two QFileDialog steps could act on the first dialog before it closed.
                if (w->isVisible() && !m_handled.contains(w) && m_steps.first().matches(w)) {
                    m_handled.append(w);
                    // The action is posted rather than run here, because an action that opens a
                    // modal window would otherwise block inside tick. With w as the context
                    // object, the action is dropped if the window is destroyed first.
                    QTimer::singleShot(0, w, [w, act = m_steps.takeFirst().act] { act(w); });
                    m_since.restart();
                    return;
                }
            }
        }
        // A window that is hidden again leaves the list. A dialog object shown anew, such as the
        // file dialog reopened after "No", can then match the next step.
        m_handled.removeIf([](const QPointer<QWidget> &w) { return w.isNull() || !w->isVisible(); });
        // The 5000 ms count from the last action or the last forced close. Restarting the timer
        // after a close allows at most one close every 5 s while windows keep hanging.
        if (m_since.elapsed() > 5000) {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                m_stuck = true;
                modal->close();
                m_since.restart();
            }
        }
    }

    QTimer m_poll;
    QElapsedTimer m_since;
    // Pending steps in order. The first is removed when its window is found.
    QList<Step> m_steps;
    QList<QPointer<QWidget>> m_handled;
    bool m_stuck = false;
};

} // namespace

// Runs each test with a fresh window and its own current folder. Saving and loading go through the
// dialog wrappers.
class TestKitFiles : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeUnit> m_unit;
    std::unique_ptr<QTemporaryDir> m_dir;
    // The current folder before init, put back in cleanup.
    QString m_previousDir;

    QString path(const QString &name) const { return m_dir->filePath(name); }

    // Saves the kit as it stands to `name` through the dialog wrapper.
    void save(frmCSU *kit, const QString &name)
    {
        TestSupport::DialogRecorder answers;
        answers.queueSaveFileName(path(name));
        kit->btnSaveToLocal()->click();
    }

    void load(frmCSU *kit, const QString &name)
    {
        // The recorder answers the open dialog with one path and lives only for the length of the
        // click.
        TestSupport::DialogRecorder answers;
        answers.queueOpenFileName(path(name));
        kit->btnLoadKit()->click();
    }

private slots:
    void init()
    {
        m_unit = TestSupport::beginWindowTest();
        QVERIFY(m_unit);
        // Each test works in a folder of its own, "local-kit.tsv" included.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // The current folder is remembered before the switch, so cleanup can restore it.
        m_previousDir = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir->path()));
    }

    void cleanup()
    {
        TestSupport::endWindowTest(m_unit);
        // The old current folder is restored before the temporary folder is deleted, so the
        // process is never left inside a removed folder.
        QDir::setCurrent(m_previousDir);
        m_dir.reset();
    }

    // The first save writes exactly the default kit file, empties LocalKit, and leaves the slots
    // and the kit label alone. The hook records the suggested name and filter and answers "studio"
    // without an extension, which becomes "studio.qvd".
    void savingTheDefaultKitWritesItsEightLines()
    {
        frmCSU *kit = openKit();
        kit->LocalKit = {"a line of the kit loaded last"};
        kit->lblKitName()->setText("Loaded Kit: Primes");
        const QStringList before = slotValues(kit);

        QString suggested, filter;
        Dialogs::Hooks hooks;
        hooks.saveFile = [&](const QString &name, const QString &f) {
            suggested = name;
            filter = f;
            return path("studio"); // typed without the extension
        };
        {
            const Dialogs::ScopedHooks answers(hooks);
            kit->btnSaveToLocal()->click();
        }
        QCOMPARE(suggested, QStringLiteral("local-kit"));
        QCOMPARE(filter, QStringLiteral("Korrund Telvaris Lens Database File (*.qvd)"));
        QCOMPARE(filesIn(m_dir->path()), QStringList {"studio.qvd"});
        QCOMPARE(bytesOf(path("studio.qvd")), defaultKitFile());

        QVERIFY(kit->LocalKit.isEmpty());
        QCOMPARE(slotValues(kit), before);
        QCOMPARE(kit->lblKitName()->text(), QStringLiteral("Loaded Kit: Primes"));
        QCOMPARE(kit->lblMessageCenter()->text(), QStringLiteral("Lenses reset to defaults"));

        // Saving again onto the file replaces all of it.
        QVERIFY(writeFile(path("studio.qvd"), QByteArray(5000, 'x') + "\n" + defaultKitFile() + defaultKitFile()));
        kit->txtLensName(8)->setText("Zoom");
        save(kit, "studio.qvd");
        QCOMPARE(bytesOf(path("studio.qvd")), defaultKitFile().replace("8 EMPTY", "Zoom"));
    }

    void aSavedKitLoadsBackIntoEverySlot_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QByteArray>("lineEnd");
        // An empty encoding loads the file exactly as it was saved. The other rows rewrite it in
        // another encoding or with other line ends first.
        QTest::newRow("as saved") << QString() << QByteArray();
        QTest::newRow("windows-1252, CR LF") << "windows-1252" << QByteArray("\r\n");
        QTest::newRow("windows-1252, LF") << "windows-1252" << QByteArray("\n");
        QTest::newRow("UTF-8, CR") << "UTF-8" << QByteArray("\r");
    }
    void aSavedKitLoadsBackIntoEverySlot()
    {
        QFETCH(QString, encoding);
        QFETCH(QByteArray, lineEnd);
        frmCSU *kit = openKit();
        fillHardKit(kit);
        // Motor directions are saved as "1" so the load can show they are not taken from the file:
        // after loading they must still read "0".
        for (int n = 1; n <= 8; ++n)
            kit->txtMotorDirection(n)->setText("1");
        const QStringList saved = slotValues(kit);
        save(kit, "Hard Kit.qvd");
        QByteArray bytes = bytesOf(path("Hard Kit.qvd"));
        // Each of the 8 lines has 9 tabs, so 10 fields per line and 72 tabs in all.
        QCOMPARE(bytes.count('\t'), 8 * 9);
        QCOMPARE(bytes.count(Eol), 8);
        QVERIFY(bytes.startsWith("  zeiss super speed \t1\t1\t018\t021\t3200\t14\t62000\t1\t1.3" + Eol));
        QVERIFY(bytes.contains(Eol + "\t1\t1\t\t021\t\t\t\t\t" + Eol)); // slot 3: all empty
        QVERIFY(bytes.contains("\t63000\t\t2.8" + Eol)); // slot 4: no smoothing row

        // The same kit as another program or platform would have written it.
        if (!encoding.isEmpty()) {
            // The saved bytes are read as UTF-8, Eol is swapped for the row's line end, and the
            // text is encoded in the row's encoding. hasError would report a character that
            // encoding cannot hold.
            QStringEncoder encoder(encoding.toLatin1().constData());
            QVERIFY(encoder.isValid());
            bytes = encoder.encode(
                QString::fromUtf8(bytes).replace(QString::fromLatin1(Eol), QString::fromLatin1(lineEnd)));
            QVERIFY(!encoder.hasError());
            QVERIFY(writeFile(path("Hard Kit.qvd"), bytes));
        }

        // Slots changed by hand, motor directions back to "0": loading brings
        // back every value but the motor direction.
        kit->ResetKit();
        for (int n = 1; n <= 8; ++n)
            kit->txtMotorDirection(n)->setText("0");
        load(kit, "Hard Kit.qvd");
        QStringList expected = saved;
        // slotValues gives 8 values per slot with the motor direction last. Slot n's direction
        // sits at index 8n−1: 7 for slot 1, 63 for slot 8.
        for (int n = 1; n <= 8; ++n)
            expected[8 * n - 1] = "0";
        QCOMPARE(slotValues(kit), expected);
        QCOMPARE(kit->lblKitName()->text(), QStringLiteral("Loaded Kit: Hard Kit"));
        QCOMPARE(kit->lblMessageCenter()->text(), QStringLiteral("Loaded Kit: Hard Kit"));
        QCOMPARE(kit->LocalKit.size(), 8);
        QCOMPARE(kit->LocalKit[1], u"µ-Optik é ÿ ß €\t1\t1\t50\t021\t0\t39\t63000\t5\tT2.1"_s);
    }

    // Only a ".qvd" ending is dropped from the shown name. Any other name, "Primes.kit" here, is
    // shown whole.
    void aFileWithoutTheExtensionShowsItsWholeName()
    {
        frmCSU *kit = openKit();
        QVERIFY(writeFile(path("Primes.kit"), defaultKitFile()));
        load(kit, "Primes.kit");
        QCOMPARE(kit->lblKitName()->text(), QStringLiteral("Loaded Kit: Primes.kit"));
        QCOMPARE(kit->lblMessageCenter()->text(), QStringLiteral("Loaded Kit: Primes.kit"));
    }

    // With "local-kit.tsv" in the current folder a save stops before any dialog. The recorder has
    // nothing queued, the file keeps its bytes and LocalKit keeps both lines.
    void localKitTsvStopsEverySave()
    {
        frmCSU *kit = openKit();
        QVERIFY(writeFile(path("local-kit.tsv"), "kept"));
        kit->LocalKit = {"one", "two"};
        {
            TestSupport::DialogRecorder answers; // no dialog may show
            kit->btnSaveToLocal()->click();
        }
        QCOMPARE(filesIn(m_dir->path()), QStringList {"local-kit.tsv"});
        QCOMPARE(bytesOf(path("local-kit.tsv")), QByteArray("kept"));
        QCOMPARE(kit->LocalKit, (QStringList {"one", "two"}));
    }

    void cancelledDialogsChangeNothing()
    {
        frmCSU *kit = openKit();
        {
            TestSupport::DialogRecorder answers;
            answers.queueOpenFileName(QString());
            kit->btnLoadKit()->click(); // before any load
        }
        // A load cancelled before any load leaves the kit label empty.
        QCOMPARE(kit->lblKitName()->text(), QString());

        QVERIFY(writeFile(path("Primes.qvd"), defaultKitFile()));
        load(kit, "Primes.qvd");
        // Typed since the load: a cancelled load keeps it.
        kit->txtLensName(3)->setText("Summilux");
        kit->txtSmoothing(3)->setCurrentIndex(7);
        kit->lblMaxADFocus(3)->setText("61234");
        kit->MessageCenter("Reading lenses complete!");
        const QStringList before = everything(kit);
        {
            TestSupport::DialogRecorder answers;
            answers.queueOpenFileName(QString());
            kit->btnLoadKit()->click();
        }
        QCOMPARE(everything(kit), before);

        // A cancelled save writes nothing, but the kit read last is let go.
        {
            TestSupport::DialogRecorder answers;
            answers.queueSaveFileName(QString());
            kit->btnSaveToLocal()->click();
        }
        QCOMPARE(filesIn(m_dir->path()), QStringList {"Primes.qvd"});
        QCOMPARE(bytesOf(path("Primes.qvd")), defaultKitFile());
        QVERIFY(kit->LocalKit.isEmpty());
        // Only the first 64 entries, the 8 values of each of the 8 slots, are compared.
        QCOMPARE(slotValues(kit), before.mid(0, 64));
    }

    // Refused with nothing written, and the earlier file of that name kept:
    // before the dialog, or when a slot changed while it was open.
    void valuesThatWouldBreakTheFileAreRefused_data()
    {
        // When whileAsking is true the bad value is set inside the save hook. This shows the
        // values are checked again after the dialog closes.
        QTest::addColumn<bool>("whileAsking");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        const QString message = "The kit was not saved. The %1 of slot %2 holds %3, which a kit file cannot keep.";
        // clang-format off
        QTest::newRow("a tab, as pasted")
            << false << "txtLensName3" << "Prime\t35" << message.arg("lens name").arg(3).arg("a tab");
        // As a slot that a new unit never stored reads back: its name holds
        // zero bytes. Saved, it would make a file that no load accepts.
        QTest::newRow("a NUL character read back")
            << false << "txtLensName1" << QString("Zeiss") + QChar(0) + "CP.2 50mm 1"
            << message.arg("lens name").arg(1).arg("a NUL character");
        // A lone CR inside the value counts as "a line break" in the message.
        QTest::newRow("changed while the dialog was open")
            << true << "lblMaxADFocus8" << "630\r00" << message.arg("max AD focus").arg(8).arg("a line break");
        // clang-format on
    }
    void valuesThatWouldBreakTheFileAreRefused()
    {
        QFETCH(bool, whileAsking);
        QFETCH(QString, control);
        QFETCH(QString, value);
        QFETCH(QString, message);
        frmCSU *kit = openKit();
        QVERIFY(writeFile(path("Primes.qvd"), "the old kit\n"));
        const auto change = [&] {
            QWidget *target = kit->findChild<QWidget *>(control);
            if (auto *field = qobject_cast<QLineEdit *>(target))
                field->setText(value);
            else if (auto *label = qobject_cast<QLabel *>(target))
                label->setText(value);
            else
                QFAIL(qPrintable(control));
        };
        int asked = 0;
        QStringList messages;
        Dialogs::Hooks hooks;
        hooks.saveFile = [&](const QString &, const QString &) {
            ++asked;
            if (whileAsking) // as a read-back or a calibration reading might
                change();
            return path("Primes.qvd");
        };
        hooks.message = [&](const QString &text) { messages << text; };
        const Dialogs::ScopedHooks answers(hooks);
        if (!whileAsking)
            change();

        kit->btnSaveToLocal()->click();
        // A value that is bad before the click is refused without asking for a name (0 calls). One
        // set while asking is refused after the single call.
        QCOMPARE(asked, whileAsking ? 1 : 0);
        QCOMPARE(messages, QStringList {message});
        QCOMPARE(filesIn(m_dir->path()), QStringList {"Primes.qvd"});
        QCOMPARE(bytesOf(path("Primes.qvd")), QByteArray("the old kit\n"));
    }

    void failedSavesLeaveTheDiskAsItWas_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a folder that has vanished") << "gone/Primes.qvd"
                                                    << "No such file or directory";
        QTest::newRow("a folder chosen as the file") << "Primes.qvd"
                                                     << "Filename refers to a directory";
    }
    void failedSavesLeaveTheDiskAsItWas()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, reason);
        // Primes.qvd is made a folder holding inside.qvd. Row 1 saves under a "gone" folder that
        // does not exist; row 2 picks this folder itself as the file.
        QVERIFY(QDir(m_dir->path()).mkdir("Primes.qvd"));
        QVERIFY(writeFile(path("Primes.qvd/inside.qvd"), defaultKitFile()));
        frmCSU *kit = openKit();
        fillHardKit(kit);
        const QStringList before = everything(kit);

        TestSupport::DialogRecorder answers;
        answers.queueSaveFileName(path(chosen));
        answers.expectMessageBoxes(true);
        kit->btnSaveToLocal()->click();

        QCOMPARE(answers.messages.size(), 1);
        QCOMPARE(answers.messages[0],
            QStringLiteral(
                "The kit was not saved. \"%1\" could not be written: %2. Any file of that name is as it was.")
                .arg(QDir::toNativeSeparators(path(chosen)), reason));
        // Nothing is added or removed next to the folder or inside it, and inside.qvd keeps its
        // bytes.
        QCOMPARE(filesIn(m_dir->path()), QStringList {"Primes.qvd"});
        QCOMPARE(filesIn(path("Primes.qvd")), QStringList {"inside.qvd"});
        QCOMPARE(bytesOf(path("Primes.qvd/inside.qvd")), defaultKitFile());
        QCOMPARE(everything(kit), before);
    }

    void unsoundFilesChangeNothing_data()
    {
        QTest::addColumn<QString>("make"); // "file" of `bytes`, "nothing", "folder" or "pipe"
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("status"); // empty: reported in a message box
        QTest::addColumn<QString>("message");
        QByteArray binary;
        for (int i = 0; i < 4096; ++i)
            binary += char((i * 7) % 256);
        const QByteArray good = defaultKitFile();
        const QList<QByteArray> lines = good.split('\n');
        QByteArray nineFields = good;
        const QByteArray line4 = DefaultKitFixture::fileLines()[3];
        nineFields.replace(line4, line4.left(line4.lastIndexOf('\t')));
        const QString notText
            = QStringLiteral("Kit not loaded from bad.qvd: the file is not a text kit file (line 1 holds a NUL byte)");
        QTest::newRow("binary") << "file" << binary << notText << QString();
        // As Windows editors save "Unicode": UTF-16 LE with CR LF behind FF FE.
        QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        const QByteArray unicode = utf16.encode(QString::fromLatin1(good).replace(QString::fromLatin1(Eol), "\r\n"));
        QTest::newRow("UTF-16") << "file" << unicode << notText << QString();
        QTest::newRow("seven lines") << "file" << lines.mid(0, 7).join('\n') + '\n'
                                     << "Kit not loaded from bad.qvd: the file ends after line 7; a kit file has 8 "
                                        "lines"
                                     << QString();
        QTest::newRow("nine fields in line 4")
            << "file" << nineFields << "Kit not loaded from bad.qvd: line 4 has too few fields (9 of 10)" << QString();
        QTest::newRow("empty") << "file" << QByteArray("")
                               << "Kit not loaded from bad.qvd: the file is empty; a kit file has 8 lines" << QString();
        // No file is made, but the dialog still returns its path. An empty status means the text
        // goes to a message box with %1 filled in by the native path.
        QTest::newRow("gone before it was read") << "nothing" << QByteArray() << QString()
                                                 << "The kit file \"%1\" could not be read: No such file or directory.";
        QTest::newRow("a folder") << "folder" << QByteArray()
                                  << "Kit not loaded from bad.qvd: it is a folder, not a file" << QString();
        // Opening it would wait for a writer, and every window with it.
        QTest::newRow("a named pipe") << "pipe" << QByteArray()
                                      << "Kit not loaded from bad.qvd: it is a named pipe, not a file" << QString();
    }
    void unsoundFilesChangeNothing()
    {
        QFETCH(QString, make);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, status);
        QFETCH(QString, message);
        frmCSU *kit = openKit();
        QVERIFY(writeFile(path("Primes.qvd"), defaultKitFile()));
        load(kit, "Primes.qvd");
        kit->txtFStop(5)->setText("1.8"); // typed since
        if (make == "file")
            QVERIFY(writeFile(path("bad.qvd"), bytes));
        else if (make == "folder")
            QVERIFY(QDir(m_dir->path()).mkdir("bad.qvd"));
        else if (make == "pipe")
            QCOMPARE(::mkfifo(QFile::encodeName(path("bad.qvd")).constData(), 0600), 0);
        const QStringList before = everything(kit);

        TestSupport::DialogRecorder answers;
        answers.queueOpenFileName(path("bad.qvd"));
        answers.expectMessageBoxes(true);
        kit->btnLoadKit()->click();

        QStringList after = everything(kit);
        // Problems with the file's content or kind are reported in the status line and not in a
        // box. Entry 65 of everything(), the status line, is then copied from before so the rest
        // must match.
        if (status.isEmpty()) {
            QCOMPARE(answers.messages, QStringList {message.arg(QDir::toNativeSeparators(path("bad.qvd")))});
        } else {
            QVERIFY(answers.messages.isEmpty());
            QCOMPARE(kit->lblMessageCenter()->text(), status);
            after[65] = before[65]; // the status line
        }
        QCOMPARE(after, before);
    }

    void aHugeFileLoadsFromItsFirstEightLines()
    {
        // Slot 5 is renamed and a ninth line is added. Neither the ninth line nor the NUL bytes
        // after it may affect the load.
        QByteArray head = defaultKitFile().replace("5 EMPTY", "Five");
        head += "a ninth line\tthat nothing reads" + Eol;
        QFile file(path("Huge.qvd"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(head), head.size());
        // Growing the file to 100 MiB puts zero bytes after the eight lines. A load that read past
        // them would hit the NUL check.
        QVERIFY(file.resize(100 * 1024 * 1024)); // the rest reads as NUL bytes
        file.close();

        frmCSU *kit = openKit();
        fillHardKit(kit);
        load(kit, "Huge.qvd");
        QCOMPARE(kit->lblKitName()->text(), QStringLiteral("Loaded Kit: Huge"));
        QCOMPARE(kit->LocalKit.size(), 8);
        QCOMPARE(kit->txtLensName(5)->text(), QStringLiteral("Five"));
        // Slots 8 and 3 show the file's values, not the hard kit filled in just before the load.
        QCOMPARE(kit->txtFocalLength(8)->text(), DefaultKitFixture::kit()[7].FocalLength);
        QCOMPARE(kit->txtSmoothing(3)->currentIndex(), DefaultKitFixture::kit()[2].Smoothing);
    }

    // The real dialogs, driven as a user would: the save dialog suggests
    // "local-kit" under the kit file filter and adds the extension, a name
    // with another dot gets it too after asking before a file is replaced,
    // and the open dialog loads what was saved.
    void realDialogsSaveAndLoad()
    {
        // Empty hooks are installed for the length of this test, so the Qt dialogs themselves
        // open.
        const Dialogs::ScopedHooks realDialogs {Dialogs::Hooks {}};
        frmCSU *kit = openKit();
        QVERIFY(writeFile(path("Zeiss CP.2.qvd"), "an older kit\n"));
        QString suggested;
        QStringList filters;
        auto typeAndAccept = [](QFileDialog *dialog, const QString &name) {
            dialog->findChild<QLineEdit *>("fileNameEdit")->setText(name);
            static_cast<QDialog *>(dialog)->accept(); // runs the file dialog's own checks
        };

        {
            DialogScript saving;
            saving.then<QFileDialog>([&](QFileDialog *dialog) {
                suggested = dialog->findChild<QLineEdit *>("fileNameEdit")->text();
                filters = dialog->nameFilters();
                // The name is typed without an extension, and the file appears as "smoke.qvd"
                // holding the default kit.
                typeAndAccept(dialog, path("smoke"));
            });
            kit->btnSaveToLocal()->click();
            QVERIFY(saving.finished());
        }
        QCOMPARE(suggested, QStringLiteral("local-kit"));
        QCOMPARE(filters, QStringList {"Korrund Telvaris Lens Database File (*.qvd)"});
        QCOMPARE(bytesOf(path("smoke.qvd")), defaultKitFile());

        // "No" goes back to the dialog, which offers the full name; "Yes"
        // replaces. (Whether the dialog itself or the wrapper asks depends on
        // where the focus is; the question is the same.)
        kit->txtLensName(1)->setText("CP.2 18");
        QStringList questions;
        QString offeredAgain;
        {
            DialogScript replacing;
            replacing.then<QFileDialog>([&](QFileDialog *dialog) { typeAndAccept(dialog, path("Zeiss CP.2")); });
            replacing.then<QMessageBox>([&](QMessageBox *box) {
                questions << box->text();
                box->button(QMessageBox::No)->click();
            });
            replacing.then<QFileDialog>([&](QFileDialog *dialog) {
                offeredAgain = dialog->findChild<QLineEdit *>("fileNameEdit")->text();
                typeAndAccept(dialog, path("Zeiss CP.2"));
            });
            replacing.then<QMessageBox>([&](QMessageBox *box) {
                questions << box->text();
                box->button(QMessageBox::Yes)->click();
            });
            kit->btnSaveToLocal()->click();
            QVERIFY(replacing.finished());
        }
        // After "No" the dialog comes back showing the name with ".qvd" added to "Zeiss CP.2".
        QCOMPARE(offeredAgain, QStringLiteral("Zeiss CP.2.qvd"));
        QCOMPARE(
            questions, QStringList(2, QStringLiteral("Zeiss CP.2.qvd already exists.\nDo you want to replace it?")));
        QCOMPARE(bytesOf(path("Zeiss CP.2.qvd")), defaultKitFile().replace("1 EMPTY", "CP.2 18"));
        // The question and the write both apply to "Zeiss CP.2.qvd". No file without the extension
        // may appear.
        QVERIFY(!QFile::exists(path("Zeiss CP.2")));

        kit->ResetKit();
        // A value typed in slot 2 after ResetKit must be overwritten by the file's default value
        // on load.
        kit->txtLensName(2)->setText("typed");
        {
            DialogScript loading;
            loading.then<QFileDialog>([&](QFileDialog *dialog) {
                filters = dialog->nameFilters();
                typeAndAccept(dialog, path("Zeiss CP.2.qvd"));
            });
            kit->btnLoadKit()->click();
            QVERIFY(loading.finished());
        }
        QCOMPARE(filters, QStringList {"Korrund Telvaris Lens Database File (*.qvd)"});
        QCOMPARE(kit->txtLensName(1)->text(), QStringLiteral("CP.2 18"));
        QCOMPARE(kit->txtLensName(2)->text(), DefaultKitFixture::kit()[1].LensName);
        QCOMPARE(kit->lblKitName()->text(), QStringLiteral("Loaded Kit: Zeiss CP.2"));
    }
};

LUMVANE_TEST_MAIN(TestKitFiles)
#include "tst_kit_files.moc"
