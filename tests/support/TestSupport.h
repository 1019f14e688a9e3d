#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "Dialogs.h"
#include "FakeUnit.h"

#include <memory>

class QImage;
class QTimer;
class QWidget;
class UnitBehaviour;
class frmCSU;

namespace TestSupport {

// Points every socket built from now on at the fake unit.
void pointAt(const FakeUnit &unit);

// A fake unit listening on loopback that every socket built from now on
// talks to; null when it cannot listen.
std::unique_ptr<FakeUnit> startFakeUnit(FakeUnit::Mode mode = FakeUnit::Mode::Answer);

// Test-only speed for tests that do not measure a timer's period: each timer
// that `window` owns directly runs at its period divided by `factor` (at
// least 1 ms), running or not as before. Timers named in `keep` keep their
// declared periods; one test per window pins those periods.
void runTimersFaster(QObject *window, int factor = 20, const QStringList &keep = {});

// For a lens kit window: waits until its unit has answered the version
// request (the lens group is enabled), then until no reply to an earlier
// request can still be on its way (a version request may have gone out again
// before the first reply came, and a late reply read together with the next
// frame would hide that frame). A sample asked for now is answered after
// everything asked before; once the window holds it, the link is quiet.
// Leaves ADFocusValue empty and the unit's AD reading at 31500.
bool settleKitLink(frmCSU *kit, const FakeUnit &unit, UnitBehaviour &behaviour);

// Screenshot tests: the whole screen as a person sees it (the window
// manager's frames too), saved as `fileName` in the folder the screenshot
// runner names (LUMVANE_SCREENSHOT_DIR) unless the name is empty.
QImage screenshot(const QString &fileName = QString());

// Brings the window to the front and waits until it is the active one.
bool activate(QWidget *window);

// True when some interface other than loopback is up.
bool nonLoopbackInterfaceVisible();

// Installs the guard that refuses to build a window while the endpoint still
// names the real unit and a real network can be reached, points the lens
// database download at a closed loopback port, points the picture lookup at
// the source tree's resources and the movie plugin lookup at the build's
// plugin.
void setUpProcess();

// Closes every top-level window and lets the closed ones be deleted.
void closeAllWindows();

// What a window test starts from (in init): a fake unit that accepts and
// stays silent, every socket pointed at it, and the shared state as at
// program start; null when the unit cannot listen. endWindowTest (in cleanup)
// closes every window, then stops the unit.
std::unique_ptr<FakeUnit> beginWindowTest();
void endWindowTest(std::unique_ptr<FakeUnit> &unit);

// The same with a fake unit that answers as a unit does (UnitBehaviour):
// false when it cannot listen. endUnitTest (in cleanup) closes every window,
// then stops the unit.
bool beginUnitTest(std::unique_ptr<FakeUnit> &unit, std::unique_ptr<UnitBehaviour> &behaviour);
void endUnitTest(std::unique_ptr<FakeUnit> &unit, std::unique_ptr<UnitBehaviour> &behaviour);

// While it lives, closes the modal window still open `ms` milliseconds after
// it was made: a failed check inside a modal window then fails the test
// instead of leaving the window waiting for a person.
class ModalGuard
{
public:
    explicit ModalGuard(int ms);
    ~ModalGuard();
    ModalGuard(const ModalGuard &) = delete;
    ModalGuard &operator=(const ModalGuard &) = delete;

private:
    std::unique_ptr<QTimer> m_timer;
};

// Answers what would block (modal windows, message boxes, file dialogs) and
// remembers what was asked. Anything asked that no answer was queued for is
// recorded as unexpected (and cancelled) instead of hanging the test, and
// fails the test when the recorder goes; the recorder then puts back the
// answers it replaced. Without a recorder, anything that would block fails
// the test at once.
class DialogRecorder
{
public:
    DialogRecorder();
    ~DialogRecorder();

    // Modal windows are not run but recorded by class name, unless a window
    // is allowed to run for real.
    void runModalsForReal(bool real) { m_realModals = real; }
    void queueSaveFileName(const QString &name) { m_saveNames.append(name); }
    void queueOpenFileName(const QString &name) { m_openNames.append(name); }
    void expectMessageBoxes(bool expected) { m_messagesExpected = expected; }

    QStringList modalsShown;
    QStringList messages;
    QStringList unexpected;

private:
    std::unique_ptr<Dialogs::ScopedHooks> m_hooks;
    bool m_realModals = false;
    bool m_messagesExpected = false;
    QStringList m_saveNames;
    QStringList m_openNames;
};

} // namespace TestSupport

// A QtTest main that prepares the process the same way for every suite.
#define LUMVANE_TEST_MAIN(TestClass)                                                                                   \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        TestSupport::prepareEnvironment();                                                                             \
        QApplication app(argc, argv);                                                                                  \
        TestSupport::setUpProcess();                                                                                   \
        TestClass tc;                                                                                                  \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        const int result = QTest::qExec(&tc, argc, argv);                                                              \
        TestSupport::endProcess();                                                                                     \
        return result;                                                                                                 \
    }

namespace TestSupport {
// Offscreen platform and a private runtime folder unless the caller set them.
void prepareEnvironment();
// After the tests, while the application object still exists: every window
// closes and every media player stops, its threads done, so that the process
// ends the same way each time.
void endProcess();
} // namespace TestSupport
