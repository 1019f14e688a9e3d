#include "TestSupport.h"

#include "AppGlobal.h"
#include "FakeUnit.h"
#include "ImplicitInstance.h"
#include "frmAboutApp.h"
#include "frmCSU.h"
#include "frmHelp.h"
#include "frmLensMotorSetupHelp.h"
#include "frmMain.h"
#include "frmMonitor.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTest>

namespace {

// Every window that is reached through its class accessor.
struct WindowClass {
    const char *name;
    QWidget *(*accessor)();
};

const WindowClass Windows[] = {
    {"frmMain", [] { return static_cast<QWidget *>(Lumvane::frmMain()); }},
    {"frmCSU", [] { return static_cast<QWidget *>(Lumvane::frmCSU()); }},
    {"frmMonitor", [] { return static_cast<QWidget *>(Lumvane::frmMonitor()); }},
    {"frmHelp", [] { return static_cast<QWidget *>(Lumvane::frmHelp()); }},
    {"frmAboutApp", [] { return static_cast<QWidget *>(Lumvane::frmAboutApp()); }},
    {"frmLensMotorSetupHelp", [] { return static_cast<QWidget *>(Lumvane::frmLensMotorSetupHelp()); }},
};

// Stands in for a handler that runs while a window is being built: the first
// time a window of the class gets a child or is polished (whatever its
// controls are), it asks the class accessor for the window once and keeps
// the answer. Events that reach the object while only its base classes are
// constructed carry a base class's name and are not taken.
class AccessorProbe : public QObject
{
public:
    explicit AccessorProbe(const WindowClass &window)
        : m_window(window)
    {
        qApp->installEventFilter(this);
    }
    ~AccessorProbe() override { qApp->removeEventFilter(this); }

    // The accessor call whose building is watched, as the caller sees it.
    QWidget *open()
    {
        m_opening = true;
        QWidget *opened = m_window.accessor();
        m_opening = false;
        return opened;
    }

    bool asked = false;
    QPointer<QObject> beingBuilt;
    QPointer<QWidget> answer;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (m_opening && !asked && (type == QEvent::ChildAdded || type == QEvent::Polish)
            && qstrcmp(watched->metaObject()->className(), m_window.name) == 0) {
            asked = true;
            beingBuilt = watched;
            answer = m_window.accessor();
        }
        return false;
    }

private:
    const WindowClass &m_window;
    bool m_opening = false;
};

int windowsOfClass(const char *name)
{
    int count = 0;
    const auto widgets = QApplication::topLevelWidgets();
    for (const QWidget *w : widgets) {
        if (qstrcmp(w->metaObject()->className(), name) == 0 && !Lumvane::isClosed(w))
            ++count;
    }
    return count;
}

// Closes a window the way its user does: a help window through its dialog's
// ending, any other through its close.
void closeAsTheUserDoes(QWidget *window)
{
    if (auto *dialog = qobject_cast<QDialog *>(window))
        dialog->done(QDialog::Rejected);
    else
        window->close();
}

} // namespace

class TestWindowInstances : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeUnit> m_unit;

private slots:
    void initTestCase()
    {
        m_unit = TestSupport::startFakeUnit(FakeUnit::Mode::Silent);
        QVERIFY(m_unit);
    }

    void cleanup()
    {
        TestSupport::closeAllWindows();
        AppGlobal::ResetAll();
    }

    void accessorReturnsTheWindowBeingBuilt_data()
    {
        QTest::addColumn<int>("window");
        for (int i = 0; i < int(std::size(Windows)); ++i)
            QTest::newRow(Windows[i].name) << i;
    }

    // Asked while its window is built, the accessor returns that window, both
    // for the first window of the class and for one built after the previous
    // window was closed (but not yet deleted): never a second window, never
    // the closed one.
    void accessorReturnsTheWindowBeingBuilt()
    {
        QFETCH(int, window);
        const WindowClass &windowClass = Windows[window];

        QPointer<QWidget> closed;
        for (const char *round : {"first window", "after a close"}) {
            AccessorProbe probe(windowClass);
            QWidget *opened = probe.open();
            QVERIFY2(opened, round);
            if (!probe.asked)
                QSKIP("nothing reached the window while it was built: it builds no controls yet");
            QVERIFY2(probe.beingBuilt == opened, round);
            QVERIFY2(probe.answer == opened, round);
            QVERIFY2(opened != closed, round);
            QCOMPARE(windowClass.accessor(), opened);
            QCOMPARE(windowsOfClass(windowClass.name), 1);

            closed = opened;
            closeAsTheUserDoes(opened);
        }
    }
};

LUMVANE_TEST_MAIN(TestWindowInstances)
#include "tst_window_instances.moc"
