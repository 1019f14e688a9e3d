/*
 * Tests the home window against a FakeUnit: the connect loop that timerTCPConnect drives, the
 * window title and message line for connecting, connected, refused and lost links, and what
 * activation, the logo double-click, the picture buttons and menu items do. Each test gets its own
 * unit from TestSupport::beginWindowTest in init and hands it back to endWindowTest in cleanup.
 * Some tests let the real 500 ms timer tick and wait with QTRY macros. Others stop the timer and
 * call timerTCPConnect_Action themselves, so the retry counter and texts can be stepped exactly.
 */
#include "TestSupport.h"

#include "AppGlobal.h"
#include "Canvas.h"
#include "FakeUnit.h"
#include "MainMenuBar.h"
#include "UnitSocket.h"
#include "frmCSU.h"
#include "frmMain.h"
#include "frmMonitor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>

// Holds only the fake unit; m_unit is replaced in init before every test, so no unit state carries
// from one test to the next.
class TestHomeWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeUnit> m_unit;

    // Returns the home window only when TestSupport::activate succeeds, so callers can QVERIFY a
    // non-null result before relying on an active, connecting window.
    frmMain *openHome()
    {
        frmMain *home = Lumvane::frmMain();
        return TestSupport::activate(home) ? home : nullptr;
    }

    // True only when both the lens kit and monitor buttons are visible; the tests use this to tell
    // the connected layout from the disconnected one.
    static bool buttonsShown(frmMain *home)
    {
        return !home->btnLensKit()->isHidden() && !home->btnMonitor()->isHidden();
    }

private slots:
    void init()
    {
        m_unit = TestSupport::beginWindowTest();
        QVERIFY(m_unit);
    }

    void cleanup() { TestSupport::endWindowTest(m_unit); }

    // Calling Lumvane::frmMain twice must give the same window, and building it must point the
    // socket at the fake unit's address and start the loop at once.
    void builtAsDeclared()
    {
        frmMain *home = Lumvane::frmMain();
        QCOMPARE(Lumvane::frmMain(), home);
        QCOMPARE(home->centralWidget()->size(), QSize(720, 473));
        QCOMPARE(home->TCPSocket1()->Address(), m_unit->address().toString());
        QCOMPARE(home->timerTCPConnect()->interval(), 500);
        QVERIFY(home->timerTCPConnect()->isActive());
        QVERIFY(home->btnLensKit()->isHidden());
        QVERIFY(home->btnMonitor()->isHidden());
        QVERIFY(!home->btnLogo()->isHidden());
        QCOMPARE(home->imgHeader()->geometry(), QRect(63, 20, 611, 206));
        QCOMPARE(home->lblMessageCenter()->geometry(), QRect(20, 442, 680, 20));
        QCOMPARE(home->btnLensKit()->focusPolicy(), Qt::NoFocus);
        QVERIFY(home->lblMessageCenter()->text().isEmpty());
    }

    // The home window keeps its own colours under a dark desktop theme: the
    // status line's white text straight on the black rectangle.
    void statusLineWhiteOnBlackUnderADarkTheme()
    {
        const QPalette previous = QApplication::palette();
        // The guard puts the old palette back on every return path, including a failing QCOMPARE,
        // so later tests do not inherit the dark theme.
        const auto restore = qScopeGuard([&previous] { QApplication::setPalette(previous); });
        QPalette dark(QColor(0x2d, 0x2d, 0x2d));
        dark.setColor(QPalette::WindowText, QColor(0xf0, 0xf0, 0xf0));
        QApplication::setPalette(dark);

        frmMain *home = Lumvane::frmMain();
        QLabel *status = home->lblMessageCenter();
        home->MessageCenter("WWWW");
        QVERIFY(!status->autoFillBackground());
        QCOMPARE(status->palette().color(QPalette::WindowText), QColor(Qt::white));
        // Grabs the status line's rectangle from Rectangle1: a black pixel at (2, 2) shows no
        // background was filled, and some pixel brighter than 200 shows white glyphs of the wide
        // "WWWW" text were drawn.
        const QImage drawn = home->Rectangle1()->grab(status->geometry()).toImage();
        int brightest = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                brightest = std::max(brightest, qGray(drawn.pixel(x, y)));
        QCOMPARE(drawn.pixelColor(2, 2), QColor(Qt::black));
        QVERIFY(brightest > 200);
    }

    void connectsAndSendsNothing()
    {
        frmMain *home = openHome();
        QVERIFY(home);
        QTRY_COMPARE(home->windowTitle(), QStringLiteral("Telvaris - Connected"));
        QVERIFY(!home->timerTCPConnect()->isActive());
        QVERIFY(buttonsShown(home));
        QCOMPARE(home->lblMessageCenter()->text(), QStringLiteral("Telvaris Connected!"));
        QCOMPARE(home->TCPConnectRetry, 0);
        QCOMPARE(AppGlobal::CONNECTED, false); // the home window never sets it
        QCOMPARE(m_unit->connectionCount(), 1);
        QVERIFY(m_unit->allReceived().isEmpty());
    }

    void refusedConnect()
    {
        m_unit->refuse();
        AppGlobal::CONNECTED = true;
        frmMain *home = Lumvane::frmMain();
        // The spy is attached before the event loop runs, so the refused connect's error cannot be
        // missed.
        QSignalSpy errors(home->TCPSocket1(), &UnitSocket::Error);
        QVERIFY(errors.wait(5000));
        QCOMPARE(home->windowTitle(), QStringLiteral("Telvaris - Not Connected"));
        QCOMPARE(home->lblMessageCenter()->text(),
            QStringLiteral("Telvaris not connected: ") + errors.first().first().toString());
        QVERIFY(!errors.first().first().toString().isEmpty());
        QCOMPARE(home->TCPConnectRetry, 0);
        QCOMPARE(AppGlobal::CONNECTED, false);
        QVERIFY(home->timerTCPConnect()->isActive()); // the loop goes on
        // The refusal reset the counter to 0, and a tick shows the count from before its own
        // increment, hence "Connecting...0".
        home->timerTCPConnect_Action();
        QCOMPARE(home->lblMessageCenter()->text(), QStringLiteral("Connecting...0"));

        // The unit comes up: the running loop finds it.
        QVERIFY(m_unit->accept());
        QTRY_COMPARE_WITH_TIMEOUT(home->windowTitle(), QStringLiteral("Telvaris - Connected"), 5000);
    }

    // A unit that leaves connects unanswered for seconds (still starting):
    // the loop counts on without an error, and the window links within a
    // tick of the unit answering.
    void linksWithinATickOfTheUnitAnswering()
    {
        QVERIFY(m_unit->ignoreConnects());
        frmMain *home = openHome();
        QVERIFY(home);
        QSignalSpy errors(home->TCPSocket1(), &UnitSocket::Error);
        // Sixteen ticks at 500 ms is about 8 s of unanswered connects; the 30 s timeout leaves
        // room for a slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(home->TCPConnectRetry >= 16, 30000);
        QCOMPARE(home->windowTitle(), QStringLiteral("Telvaris Connecting..."));
        QVERIFY(home->lblMessageCenter()->text().startsWith(QStringLiteral("Connecting...")));
        QCOMPARE(errors.count(), 0);

        QElapsedTimer sinceAnswering;
        QVERIFY(m_unit->accept());
        sinceAnswering.start();
        QTRY_COMPARE_WITH_TIMEOUT(home->windowTitle(), QStringLiteral("Telvaris - Connected"), 5000);
        const qint64 linkedAfter = sinceAnswering.elapsed();
        qInfo("linked %lld ms after the unit answered", linkedAfter);
        // The link must come within one loop interval plus 500 ms of slack, 1000 ms with the
        // declared interval.
        QVERIFY2(linkedAfter <= home->timerTCPConnect()->interval() + 500, qPrintable(QString::number(linkedAfter)));
        QCOMPARE(home->lblMessageCenter()->text(), QStringLiteral("Telvaris Connected!"));
        QCOMPARE(errors.count(), 0);
        // Exactly one open connection shows that the unanswered attempts left nothing open once
        // the link was made.
        QTRY_COMPARE(m_unit->openConnectionCount(), 1);
    }

    void lostLinkStaysLostUntilTheWindowIsActivated()
    {
        frmMain *home = openHome();
        QVERIFY(home);
        QTRY_COMPARE(home->windowTitle(), QStringLiteral("Telvaris - Connected"));
        // A nonzero counter shows that losing the link resets it to 0.
        home->TCPConnectRetry = 7;
        m_unit->dropAll();
        QTRY_COMPARE(home->windowTitle(), QStringLiteral("Telvaris - Not Connected"));
        QVERIFY(!buttonsShown(home));
        QVERIFY(home->lblMessageCenter()->text().startsWith(QStringLiteral("Telvaris not connected: ")));
        QCOMPARE(home->TCPConnectRetry, 0);
        QVERIFY(!home->timerTCPConnect()->isActive()); // no reconnect on its own
        // Still one connection: after a lost link no attempt is made until the window is activated
        // again.
        QCOMPARE(m_unit->connectionCount(), 1);

        // The logo double-click re-arms the loop.
        home->btnLogo()->DoubleClick(5, 5);
        QVERIFY(home->timerTCPConnect()->isActive());
        QTRY_COMPARE(home->windowTitle(), QStringLiteral("Telvaris - Connected"));
        QCOMPARE(m_unit->connectionCount(), 2);
    }

    void losingTheFrontDropsTheLinkAndComingBackReconnects()
    {
        frmMain *home = openHome();
        QVERIFY(home);
        QTRY_COMPARE(home->windowTitle(), QStringLiteral("Telvaris - Connected"));
        QSignalSpy closed(m_unit.get(), &FakeUnit::connectionClosed);

        // Another window takes the front, which is what makes the home window drop its link.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        // The close may already have been seen while waiting for activation, so the count is
        // checked before waiting.
        QVERIFY(closed.count() > 0 || closed.wait(5000));
        // Title, buttons and counter stay as they were.
        QCOMPARE(home->windowTitle(), QStringLiteral("Telvaris - Connected"));
        QVERIFY(buttonsShown(home));
        QVERIFY(!home->timerTCPConnect()->isActive());

        // With the counter at 3, the first tick after activation showing "Connecting...3" proves
        // that activation restarts the loop without resetting the counter.
        home->TCPConnectRetry = 3;
        QStringList afterTicks;
        connect(
            home->timerTCPConnect(), &QTimer::timeout, this, [&] { afterTicks << home->lblMessageCenter()->text(); });
        home->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(home));
        QVERIFY(home->timerTCPConnect()->isActive());
        QTRY_VERIFY(!afterTicks.isEmpty());
        QCOMPARE(afterTicks.first(), QStringLiteral("Connecting...3"));
        QTRY_COMPARE(m_unit->connectionCount(), 2);
        QTRY_COMPARE(home->lblMessageCenter()->text(), QStringLiteral("Telvaris Connected!"));
        QVERIFY(m_unit->allReceived().isEmpty());
    }

    void connectLoopTexts()
    {
        // Refusing connects and stopping the timer means only the direct calls below change the
        // texts and the counter.
        m_unit->refuse();
        frmMain *home = Lumvane::frmMain();
        home->timerTCPConnect()->stop();

        home->timerTCPConnect_Action();
        QCOMPARE(home->windowTitle(), QStringLiteral("Telvaris Connecting..."));
        QCOMPARE(home->lblMessageCenter()->text(), QStringLiteral("Connecting...0"));
        QCOMPARE(home->TCPConnectRetry, 1);

        // From 99 the tick shows 99 and moves the counter to 100; the next tick, at 100, shows the
        // timeout text; later ticks keep that text while the counter still rises, here to 102.
        home->TCPConnectRetry = 99; // the 100th tick
        home->timerTCPConnect_Action();
        QCOMPARE(home->lblMessageCenter()->text(), QStringLiteral("Connecting...99"));
        home->timerTCPConnect_Action(); // the 101st
        QCOMPARE(home->lblMessageCenter()->text(), QStringLiteral("Connection timout: Restart app, reboot Telvaris"));
        home->timerTCPConnect_Action();
        QCOMPARE(home->lblMessageCenter()->text(), QStringLiteral("Connection timout: Restart app, reboot Telvaris"));
        QCOMPARE(home->TCPConnectRetry, 102);
    }

    void connectedWhileTheLoopIsStoppedOnlyChangesTheTitle()
    {
        m_unit->refuse();
        frmMain *home = Lumvane::frmMain();
        home->timerTCPConnect()->stop();
        home->MessageCenter("as before");
        home->TCPConnectRetry = 42;
        // With the loop stopped, the connected handler changes only the title: the buttons, the
        // message line and the counter stay as they were.
        home->TCPSocket1_Connected();
        QCOMPARE(home->windowTitle(), QStringLiteral("Telvaris - Connected"));
        QVERIFY(!buttonsShown(home));
        QCOMPARE(home->lblMessageCenter()->text(), QStringLiteral("as before"));
        QCOMPARE(home->TCPConnectRetry, 42);
        QVERIFY(!home->timerTCPConnect()->isActive());
    }

    void activationWhileTheLoopRunsChangesNothing()
    {
        m_unit->refuse();
        frmMain *home = Lumvane::frmMain();
        home->TCPConnectRetry = 5;
        // While the loop is running, activation neither restarts the timer nor touches the
        // counter.
        home->Event_Activate();
        QVERIFY(home->timerTCPConnect()->isActive());
        QCOMPARE(home->TCPConnectRetry, 5);
    }

    void pictureButtonsOpenOneWindowEach()
    {
        frmMain *home = openHome();
        QVERIFY(home);
        // Each press returns false; a second press must reuse the same lens kit window, and only
        // one visible frmCSU may exist among the top-level widgets.
        QCOMPARE(home->btnLensKit_MouseDown(1, 1), false);
        frmCSU *kit = Lumvane::frmCSU();
        QCOMPARE(home->btnLensKit_MouseDown(1, 1), false);
        QCOMPARE(Lumvane::frmCSU(), kit);
        int kits = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            kits += qobject_cast<frmCSU *>(w) && !w->isHidden() ? 1 : 0;
        QCOMPARE(kits, 1);
        QVERIFY(!kit->isHidden());

        QCOMPARE(home->btnMonitor_MouseDown(1, 1), false);
        QList<frmMonitor *> monitors;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *monitor = qobject_cast<frmMonitor *>(w); monitor && !monitor->isHidden())
                monitors << monitor;
        QCOMPARE(monitors.size(), 1);
        QCOMPARE(Lumvane::frmMonitor(), monitors.first());

        // The monitor can be minimised; the button brings it back.
        monitors.first()->showMinimized();
        QTRY_VERIFY(monitors.first()->isMinimized());
        QCOMPARE(home->btnMonitor_MouseDown(1, 1), false);
        QCOMPARE(Lumvane::frmMonitor(), monitors.first());
        QVERIFY(!monitors.first()->isMinimized());
    }

    void menuItemsInFrontOfTheHomeWindow()
    {
        // Records the names of the modal windows the menu items show, and anything not expected,
        // so they can be compared after the choices.
        TestSupport::DialogRecorder dialogs;
        frmMain *home = openHome();
        QVERIFY(home);
        MainMenuBar *bar = MainMenuBar::instance();
        // The lens reset and send-all items cannot be chosen while the home window is in front.
        QVERIFY(!bar->choose("ResetLenses"));
        QVERIFY(!bar->choose("SendAllLenses"));
        QVERIFY(bar->choose("menuAppHelp"));
        QVERIFY(bar->choose("menuAboutApp"));
        QVERIFY(bar->choose("menuLensMotorSetup"));
        QCOMPARE(dialogs.modalsShown, (QStringList {"frmHelp", "frmAboutApp", "frmLensMotorSetupHelp"}));
        QVERIFY(dialogs.unexpected.isEmpty());
    }

    void helpWindowTakesTheFrontAndGivesItBack()
    {
        TestSupport::DialogRecorder dialogs;
        dialogs.runModalsForReal(true);
        frmMain *home = openHome();
        QVERIFY(home);
        QTRY_COMPARE(home->windowTitle(), QStringLiteral("Telvaris - Connected"));
        QSignalSpy closed(m_unit.get(), &FakeUnit::connectionClosed);

        bool sawModal = false;
        // The modal runs for real, so menuAppHelp_Action blocks in its event loop; this queued
        // call runs inside that loop, waits for the modal, checks the home window dropped its
        // link, then closes the modal so the action returns.
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY(QApplication::activeModalWidget());
            sawModal = true;
            QTRY_VERIFY(closed.count() > 0); // the home window dropped its link
            QApplication::activeModalWidget()->close();
        });
        QVERIFY(home->menuAppHelp_Action());
        QVERIFY(sawModal);
        // Getting the front back restarts the loop, which makes a second connection to the unit.
        home->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(home));
        QTRY_COMPARE(m_unit->connectionCount(), 2);
        QTRY_COMPARE(home->windowTitle(), QStringLiteral("Telvaris - Connected"));
    }
};

// The included moc output supplies the Q_OBJECT code for the class defined in this source file.
LUMVANE_TEST_MAIN(TestHomeWindow)
#include "tst_home_window.moc"
