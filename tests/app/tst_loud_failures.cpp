#include "TestSupport.h"

#include "DeclaredControls.h"
#include "MainMenuBar.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QTest>

#include <cstring>

// Mistakes in a window's declarations stop the program while the window is
// built, in every build type, with a message that names the mistake. Each
// case runs in a child process of this test.
namespace {

int runChild(const char *which)
{
    QWidget window;
    if (std::strcmp(which, "missing-control") == 0)
        Declared::require<QLabel>(&window, "lblNowhere");
    else if (std::strcmp(which, "unknown-menu-item") == 0)
        MainMenuBar::instance()->AddMenuHandlers(&window, {{"menuNowhere", [] { return true; }}});
    return 0; // not reached when the program stops as it should
}

} // namespace

class TestLoudFailures : public QObject
{
    Q_OBJECT

private slots:
    void stopsWithAMessage_data()
    {
        QTest::addColumn<QString>("child");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing control") << "missing-control"
                                         << R"(QWidget has no QLabel named "lblNowhere")";
        QTest::newRow("unknown menu item") << "unknown-menu-item"
                                           << R"(QWidget registers a handler for "menuNowhere", which is not an item)";
    }
    void stopsWithAMessage()
    {
        QFETCH(QString, child);
        QFETCH(QString, message);
        QProcess process;
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), child});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);
        const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
        QVERIFY2(errors.contains(message), qPrintable(errors));
    }
};

int main(int argc, char *argv[])
{
    TestSupport::prepareEnvironment();
    QApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0)
        return runChild(argv[2]);
    TestLoudFailures tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_loud_failures.moc"
