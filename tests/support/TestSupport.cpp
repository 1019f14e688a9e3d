#include "TestSupport.h"

#include "AppGlobal.h"
#include "Dialogs.h"
#include "Endpoint.h"
#include "FakeUnit.h"
#include "ImplicitInstance.h"
#include "MediaLoader.h"
#include "Resources.h"
#include "UnitBehaviour.h"
#include "frmCSU.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QNetworkInterface>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// Defaults of AddressSanitizer for every test program; ASAN_OPTIONS adds to
// them. Its tracking of the thread-local blocks of libraries loaded at run
// time (it intercepts __tls_get_addr) now and then records, in a process that
// has played clips, a block for the main thread that is none (seen: one at
// 0x102a, 4 GiB long); LeakSanitizer's check at exit then dies reading it
// ("Tracer caught signal 11") after every test has passed. Without that
// tracking the check reads the thread-local storage of the program and of
// the libraries it was linked with, not of those loaded later.
extern "C" const char *__asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
#endif

namespace TestSupport {

void pointAt(const FakeUnit &unit)
{
    UnitEndpoint::pointTestsAt({unit.address().toString(), unit.port()});
}

std::unique_ptr<FakeUnit> startFakeUnit(FakeUnit::Mode mode)
{
    auto unit = std::make_unique<FakeUnit>();
    if (!unit->listen())
        return nullptr;
    unit->setMode(mode);
    pointAt(*unit);
    return unit;
}

void runTimersFaster(QObject *window, int factor, const QStringList &keep)
{
    const auto timers = window->findChildren<QTimer *>(Qt::FindDirectChildrenOnly);
    for (QTimer *timer : timers) {
        if (keep.contains(timer->objectName()))
            continue;
        const bool running = timer->isActive();
        timer->setInterval(std::max(1, timer->interval() / factor));
        if (!running)
            timer->stop();
    }
}

bool settleKitLink(frmCSU *kit, const FakeUnit &unit, UnitBehaviour &behaviour)
{
    if (!QTest::qWaitFor([kit] { return kit->gbLenses()->isEnabled(); }, 8000))
        return false;
    const auto samplesAsked = [&unit] {
        const QList<QByteArray> frames = unit.allFrames();
        return frames.count(QByteArray("S1"));
    };
    behaviour.setAdReadingText("drain");
    bool settled = false;
    // One request at a time, so none is left on its way either.
    for (int attempt = 0; attempt < 10 && !settled; ++attempt) {
        const qsizetype before = samplesAsked();
        kit->RequestDiag();
        settled = QTest::qWaitFor([&] { return samplesAsked() == before + 1; }, 5000)
            && QTest::qWaitFor([kit] { return kit->ADFocusValue == QLatin1String("drain"); }, 500);
    }
    behaviour.setAdReading(31500);
    kit->ADFocusValue.clear();
    return settled;
}

QImage screenshot(const QString &fileName)
{
    QCoreApplication::processEvents();
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    if (!fileName.isEmpty()) {
        const QString folder = qEnvironmentVariable("LUMVANE_SCREENSHOT_DIR", QDir::currentPath());
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(fileName);
        if (!shot.save(path))
            qWarning("could not save %s", qPrintable(path));
        qInfo("screenshot: %s", qPrintable(path));
    }
    return shot;
}

bool activate(QWidget *window)
{
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

bool nonLoopbackInterfaceVisible()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        const auto flags = iface.flags();
        if (flags.testFlag(QNetworkInterface::IsUp) && !flags.testFlag(QNetworkInterface::IsLoopBack))
            return true;
    }
    return false;
}

void prepareEnvironment()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QByteArray dir = QDir::tempPath().toLocal8Bit() + "/lumvane-runtime-" + QByteArray::number(getuid());
        QDir().mkpath(QString::fromLocal8Bit(dir));
        QFile::setPermissions(
            QString::fromLocal8Bit(dir), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", dir);
    }
    if (qEnvironmentVariableIsEmpty("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "60000");
}

// Outside a DialogRecorder nothing may block: whatever would has failed the
// test, and is answered with a cancel so that the test goes on.
void installFailingDialogHooks()
{
    auto fail = [](const QString &what) {
        const QByteArray message = "unexpected " + what.toUtf8();
        QTest::qFail(message.constData(), __FILE__, __LINE__);
    };
    Dialogs::Hooks hooks;
    hooks.modal = [fail](QDialog *dialog) {
        fail(QStringLiteral("modal window ") + QString::fromLatin1(dialog->metaObject()->className()));
        dialog->close();
        return 0;
    };
    hooks.message = [fail](const QString &text) { fail(QStringLiteral("message box: ") + text); };
    hooks.saveFile = [fail](const QString &suggested, const QString &) {
        fail(QStringLiteral("save dialog for ") + suggested);
        return QString();
    };
    hooks.openFile = [fail](const QString &) {
        fail(QStringLiteral("open dialog"));
        return QString();
    };
    Dialogs::exchangeHooks(hooks);
}

void setUpProcess()
{
    installFailingDialogHooks();
    Lumvane::setWindowBuildGuard([](const char *className) {
        if (UnitEndpoint::current() == UnitEndpoint::declared() && nonLoopbackInterfaceVisible()) {
            std::fprintf(stderr,
                "refusing to build %s: the endpoint still names the real unit and a network "
                "is reachable; point the test at a fake unit first\n",
                className);
            std::abort();
        }
    });
    Resources::setFolderForTests(QStringLiteral(LUMVANE_SOURCE_DIR "/resources"));
    // The movie plugin is not beside a test but where the build puts it.
    Media::setPluginFolderForTests(QStringLiteral(LUMVANE_MEDIA_PLUGIN_DIR));
    // A download that a test did not point at its own server goes to a
    // loopback port where nothing listens, never to the maker's host.
    MakerWebServer::pointTestsAt({QStringLiteral("127.0.0.1"), 9});
}

void endProcess()
{
    closeAllWindows();
    Media::endPlayback();
}

void closeAllWindows()
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows)
        w->close();
    // Deferred deletes only run from the event loop, not from nested waits.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::unique_ptr<FakeUnit> beginWindowTest()
{
    std::unique_ptr<FakeUnit> unit = startFakeUnit(FakeUnit::Mode::Silent);
    AppGlobal::ResetAll();
    return unit;
}

void endWindowTest(std::unique_ptr<FakeUnit> &unit)
{
    closeAllWindows();
    unit.reset();
}

bool beginUnitTest(std::unique_ptr<FakeUnit> &unit, std::unique_ptr<UnitBehaviour> &behaviour)
{
    unit = startFakeUnit();
    if (!unit)
        return false;
    behaviour = std::make_unique<UnitBehaviour>(*unit);
    AppGlobal::ResetAll();
    return true;
}

void endUnitTest(std::unique_ptr<FakeUnit> &unit, std::unique_ptr<UnitBehaviour> &behaviour)
{
    closeAllWindows();
    behaviour.reset();
    unit.reset();
}

ModalGuard::ModalGuard(int ms)
    : m_timer(std::make_unique<QTimer>())
{
    m_timer->setSingleShot(true);
    QObject::connect(m_timer.get(), &QTimer::timeout, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            w->close();
    });
    m_timer->start(ms);
}

ModalGuard::~ModalGuard() = default;

DialogRecorder::DialogRecorder()
{
    Dialogs::Hooks hooks;
    hooks.modal = [this](QDialog *dialog) {
        if (m_realModals)
            return dialog->exec();
        modalsShown.append(QString::fromLatin1(dialog->metaObject()->className()));
        dialog->close();
        return 0;
    };
    hooks.message = [this](const QString &text) {
        messages.append(text);
        if (!m_messagesExpected)
            unexpected.append(QStringLiteral("message box: ") + text);
    };
    hooks.saveFile = [this](const QString &suggested, const QString &) {
        if (m_saveNames.isEmpty()) {
            unexpected.append(QStringLiteral("save dialog for ") + suggested);
            return QString();
        }
        return m_saveNames.takeFirst();
    };
    hooks.openFile = [this](const QString &) {
        if (m_openNames.isEmpty()) {
            unexpected.append(QStringLiteral("open dialog"));
            return QString();
        }
        return m_openNames.takeFirst();
    };
    m_hooks = std::make_unique<Dialogs::ScopedHooks>(hooks);
}

DialogRecorder::~DialogRecorder()
{
    if (!unexpected.isEmpty())
        QTest::qFail(
            qPrintable(QStringLiteral("unexpected: ") + unexpected.join(QStringLiteral("; "))), __FILE__, __LINE__);
}

} // namespace TestSupport
