/*
 * Tests the one shared menu bar and the cache that loads the shipped pictures and clips. The menu
 * tests check four things: the declared menus and items, that Quit closes and deletes every
 * window, that the home and kit windows show the same bar, and that choosing or enabling an item
 * follows the handlers the active window registered. The resource tests point the Resources folder
 * at a temporary directory, put files in or take them out, and check what later calls return.
 * initTestCase starts the fake unit before any window is built. cleanup closes every window and
 * restores the shipped folder and caches, so no test sees another's windows, folder or cached
 * results.
 */
#include "TestSupport.h"

#include "Canvas.h"
#include "FakeUnit.h"
#include "MainMenuBar.h"
#include "Movie.h"
#include "Resources.h"
#include "frmCSU.h"
#include "frmMain.h"
#include "frmMonitor.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

class TestMenusAndPictures : public QObject
{
    Q_OBJECT

    FakeUnit m_unit;

    // Files are copied from the source tree because the tests point the Resources folder at
    // temporary directories that start empty.
    static QString shipped(const QString &file) { return QStringLiteral(LUMVANE_SOURCE_DIR "/resources/") + file; }

    // The menus a window's menu bar shows, in order.
    static QList<QMenu *> shownMenus(QMainWindow *window)
    {
        // Each bar action maps to its submenu, so comparing these lists checks the menus' identity
        // and their order together.
        QList<QMenu *> shown;
        for (QAction *a : window->menuBar()->actions())
            shown << a->menu();
        return shown;
    }

    // The bar's items that show enabled, in bar order.
    static QStringList enabledItems()
    {
        // The three menus are walked in declared order, so the result lines up with homeItems and
        // kitItems, which are written in that same order.
        MainMenuBar *bar = MainMenuBar::instance();
        QStringList enabled;
        for (const char *menu : {"FileMenu", "MenuDownload", "menuHelp"})
            for (QAction *a : bar->menu(menu)->actions())
                if (a->isEnabled())
                    enabled << a->objectName();
        return enabled;
    }

    // Quit and the items each window has handlers for, in bar order.
    static QStringList homeItems()
    {
        // The home window has handlers for the download and help items but not for reset or send;
        // Quit is enabled whatever window is in front.
        return {"FileQuit", "MenuItemDownload", "menuAboutApp", "menuAppHelp", "menuLensMotorSetup"};
    }
    static QStringList kitItems()
    {
        return {"FileQuit", "ResetLenses", "SendAllLenses", "menuAboutApp", "menuAppHelp", "menuLensMotorSetup"};
    }

private slots:
    void initTestCase()
    {
        // The fake unit must listen before TestSupport::pointAt aims the application at it, so
        // every window built later talks to it.
        QVERIFY(m_unit.listen());
        m_unit.setMode(FakeUnit::Mode::Silent);
        TestSupport::pointAt(m_unit);
    }

    void cleanup()
    {
        // Windows close before the folder and caches are reset, so no open window keeps using
        // pictures from a deleted temporary folder.
        TestSupport::closeAllWindows();
        Resources::setFolderForTests(QStringLiteral(LUMVANE_SOURCE_DIR "/resources"));
        Resources::resetForTests();
    }

    void menusAsDeclared()
    {
        MainMenuBar *bar = MainMenuBar::instance();
        QMainWindow window;
        bar->showIn(&window);
        QStringList menus;
        for (QMenu *m : shownMenus(&window))
            menus << m->objectName() + QLatin1Char('=') + m->title();
        // Each entry is objectName=title, with the mnemonic ampersand kept, in bar order.
        QCOMPARE(menus, (QStringList {"FileMenu=&File", "MenuDownload=&Utilities", "menuHelp=&Help"}));

        const QList<QPair<QString, QStringList>> items {
            {"FileMenu", {"FileQuit"}},
            {"MenuDownload", {"MenuItemDownload", "ResetLenses", "SendAllLenses"}},
            {"menuHelp", {"menuAboutApp", "menuAppHelp", "menuLensMotorSetup"}},
        };
        for (const auto &[menu, names] : items) {
            QStringList found;
            for (QAction *a : bar->menu(menu)->actions())
                found << a->objectName();
            QCOMPARE(found, names);
        }
        QCOMPARE(bar->item("MenuItemDownload")->text(), QStringLiteral("&Download Latest Lenses"));
        QCOMPARE(bar->item("ResetLenses")->text(), QStringLiteral("Reset Lenses"));
        QCOMPARE(bar->item("SendAllLenses")->text(), QStringLiteral("Send Lenses"));
        QCOMPARE(bar->item("menuAboutApp")->text(), QStringLiteral("&About"));
        QCOMPARE(bar->item("menuAppHelp")->text(), QStringLiteral("&App Help"));
        QCOMPARE(bar->item("menuLensMotorSetup")->text(), QStringLiteral("Motor Setup"));
        // Quit is the only item that may carry a key sequence.
        for (const char *name :
            {"MenuItemDownload", "ResetLenses", "SendAllLenses", "menuAboutApp", "menuAppHelp", "menuLensMotorSetup"})
            QVERIFY2(bar->item(name)->shortcut().isEmpty(), qPrintable(name));

        // The Quit item differs by platform: on Windows it reads "E&xit" with no shortcut;
        // elsewhere it reads "&Quit" with the standard Quit sequence. QuitRole lets Qt move it to
        // the application menu on macOS.
        QAction *quit = bar->item("FileQuit");
#if defined(Q_OS_WIN)
        QCOMPARE(quit->text(), QStringLiteral("E&xit"));
        QVERIFY(quit->shortcut().isEmpty());
#else
        QCOMPARE(quit->text(), QStringLiteral("&Quit"));
        QCOMPARE(quit->shortcut(), QKeySequence(QKeySequence::Quit));
#endif
        QCOMPARE(quit->menuRole(), QAction::QuitRole);
    }

    void quitClosesEveryWindow()
    {
        // Closing the last window would end the application's event loop;
        // this test only looks at the windows.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        // The scope guard restores the setting even when a QVERIFY below returns early.
        const auto restore = qScopeGuard([] { QGuiApplication::setQuitOnLastWindowClosed(true); });
        // QPointer turns null when its window is deleted, which tells a closed-for-good window
        // from a hidden one.
        const QList<QPointer<QWidget>> windows {Lumvane::frmMain(), Lumvane::frmCSU(), Lumvane::frmMonitor()};
        for (const QPointer<QWidget> &w : windows)
            QVERIFY(w && w->isVisible());

        MainMenuBar::instance()->item("FileQuit")->trigger();
        for (const QPointer<QWidget> &w : windows)
            QVERIFY(!w || !w->isVisible());
        TestSupport::closeAllWindows();
        for (const QPointer<QWidget> &w : windows)
            QVERIFY(w.isNull()); // closed for good: deleted, not hidden
    }

    void homeAndKitWindowsShowTheOneMenuBar()
    {
        MainMenuBar *bar = MainMenuBar::instance();
        // Comparing the singleton before and after the windows are built shows that building them
        // does not create a second bar.
        QCOMPARE(MainMenuBar::instance(), bar);
        frmMain *home = Lumvane::frmMain();
        frmCSU *kit = Lumvane::frmCSU();
        QCOMPARE(MainMenuBar::instance(), bar);
        const QList<QMenu *> declared {bar->menu("FileMenu"), bar->menu("MenuDownload"), bar->menu("menuHelp")};
        // Checked first, so a missing menu fails here rather than making the comparisons below
        // meaningless.
        QVERIFY(!declared.contains(nullptr));
        for (QMainWindow *w : {static_cast<QMainWindow *>(home), static_cast<QMainWindow *>(kit)})
            QCOMPARE(shownMenus(w), declared);
    }

    void choiceGoesToTheFrontWindowsHandler()
    {
        MainMenuBar *bar = MainMenuBar::instance();
        QWidget first;
        QWidget second;
        int firstCalls = 0;
        int secondCalls = 0;
        // Each handler returns true, which choose reports as a handled choice.
        bar->AddMenuHandlers(&first, {{"ResetLenses", [&] {
                                           ++firstCalls;
                                           return true;
                                       }}});
        bar->AddMenuHandlers(&second, {{"SendAllLenses", [&] {
                                            ++secondCalls;
                                            return true;
                                        }}});

        first.show();
        first.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&first));
        QVERIFY(bar->choose("ResetLenses"));
        // With first in front, only first's handler is reachable, so choose returns false and
        // secondCalls stays 0.
        QVERIFY(!bar->choose("SendAllLenses")); // registered by another window only
        second.show();
        second.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&second));
        // Now second is in front: SendAllLenses runs second's handler, and ResetLenses, registered
        // only by first, runs nothing. Each count ends at 1: firstCalls from the choose above,
        // secondCalls from this trigger.
        bar->item("SendAllLenses")->trigger();
        bar->item("ResetLenses")->trigger();
        QCOMPARE(firstCalls, 1);
        QCOMPARE(secondCalls, 1);
    }

    // An item is enabled only where choosing it runs a handler: the front
    // window's. Every window is open; only the front one counts. With none in
    // front (the last one closed: its registration outlives it) only quit is.
    void itemsEnabledForTheFrontWindow_data()
    {
        QTest::addColumn<QString>("front");
        QTest::addColumn<QStringList>("enabled");
        QTest::newRow("home") << "frmMain" << homeItems();
        QTest::newRow("kit") << "frmCSU" << kitItems();
        QTest::newRow("range monitor") << "frmMonitor" << QStringList {"FileQuit"};
        // An empty name stands for no window in front.
        QTest::newRow("none") << "" << QStringList {"FileQuit"};
    }
    void itemsEnabledForTheFrontWindow()
    {
        QFETCH(QString, front);
        QFETCH(QStringList, enabled);
        const QList<QWidget *> windows {Lumvane::frmMain(), Lumvane::frmCSU(), Lumvane::frmMonitor()};
        // A window manager brings each window forward as it maps it: all are
        // mapped before one is brought to the front.
        for (QWidget *w : windows)
            QVERIFY(QTest::qWaitForWindowExposed(w));
        MainMenuBar *bar = MainMenuBar::instance();
        if (front.isEmpty()) {
            // The home window registers handlers and is then closed; its registration stays, yet
            // only Quit may show enabled afterwards.
            QVERIFY(TestSupport::activate(windows[0])); // its items enabled, then gone
            TestSupport::closeAllWindows();
            QCOMPARE(QApplication::activeWindow(), nullptr);
        } else {
            // Windows are matched by class name. Each non-empty row names one of the three windows
            // built above, so find_if always finds one.
            QWidget *window = *std::find_if(windows.begin(), windows.end(),
                [&front](QWidget *w) { return QLatin1String(w->metaObject()->className()) == front; });
            QVERIFY(TestSupport::activate(window));
        }
        // refreshItems recomputes the enabled states at once, without waiting for an activation
        // change.
        bar->refreshItems();
        QCOMPARE(enabledItems(), enabled);
    }

    // Without asking: the states follow the front window as it changes, also
    // when the front window closes and none takes its place, and a menu about
    // to show works them out again.
    void itemsFollowTheFrontWindow()
    {
        const QStringList quitOnly {"FileQuit"};
        frmCSU *kit = Lumvane::frmCSU();
        QVERIFY(TestSupport::activate(kit));
        QCOMPARE(enabledItems(), kitItems());
        frmMain *home = Lumvane::frmMain();
        QVERIFY(TestSupport::activate(home));
        QCOMPARE(enabledItems(), homeItems());
        frmMonitor *monitor = Lumvane::frmMonitor();
        QVERIFY(TestSupport::activate(monitor));
        // The range monitor registers no handlers, so only Quit is enabled.
        QCOMPARE(enabledItems(), quitOnly);

        home->close();
        monitor->close();
        QVERIFY(TestSupport::activate(kit));
        QCOMPARE(enabledItems(), kitItems());
        kit->close();
        // QTRY is used because the states are updated only after the kit window's close is
        // processed.
        QTRY_COMPARE(enabledItems(), quitOnly);

        QAction *reset = MainMenuBar::instance()->item("ResetLenses");
        // The item is forced into a stale state, so the check below can only pass if showing the
        // menu recomputes it.
        reset->setEnabled(true); // out of date
        QMenu *utilities = MainMenuBar::instance()->menu("MenuDownload");
        utilities->popup(QPoint(0, 0));
        const auto hide = qScopeGuard([utilities] { utilities->hide(); });
        // This is checked right after popup, so the recompute must happen while the menu is being
        // shown.
        QVERIFY(!reset->isEnabled());
    }

    void pictureLoadedOnceAndShared()
    {
        QTemporaryDir dir;
        // The folder is empty at first, so the first call finds no file.
        Resources::setFolderForTests(dir.path());
        const QString header = dir.filePath("vesktelvarisheader.png");

        // Missing: nothing, and tried again at the next use.
        QVERIFY(Resources::vesktelvarisheader().isNull());
        QVERIFY(QFile::copy(shipped("vesktelvarisheader.png"), header));
        const QPixmap loaded = Resources::vesktelvarisheader();
        QVERIFY(!loaded.isNull());

        // Loaded: never loaded again, every caller gets the same picture.
        QVERIFY(QFile::remove(header));
        // The same cacheKey means the same pixmap data: the picture was not read again, though its
        // file is gone.
        QCOMPARE(Resources::vesktelvarisheader().cacheKey(), loaded.cacheKey());
        frmMain *home = Lumvane::frmMain();
        // The home window's header uses the cached picture too, not a copy it loaded itself.
        QCOMPARE(home->imgHeader()->backdrop().cacheKey(), loaded.cacheKey());
    }

    void homeWindowWithoutItsPicturesStillBuilds()
    {
        QTemporaryDir dir;
        Resources::setFolderForTests(dir.path());
        frmMain *home = Lumvane::frmMain();
        // Every backdrop is null, yet the home window is still built.
        QVERIFY(home->imgHeader()->backdrop().isNull());
        QVERIFY(home->btnLogo()->backdrop().isNull());
        QVERIFY(home->btnLensKit()->backdrop().isNull());
    }

    void clipOpenedOncePerRun_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("plays");
        // "none" writes no file, "text" writes a line of text, "empty" writes zero bytes, and
        // "clip" copies the shipped clip. Only the shipped clip may play.
        QTest::newRow("missing") << "none" << false;
        QTest::newRow("not a movie") << "text" << false;
        QTest::newRow("empty") << "empty" << false;
        QTest::newRow("a clip") << "clip" << true;
    }
    void clipOpenedOncePerRun()
    {
        QFETCH(QString, file);
        QFETCH(bool, plays);
        QTemporaryDir dir;
        Resources::setFolderForTests(dir.path());
        const QString path = dir.filePath("MIN-cropped.mp4");
        if (file == "clip") {
            QVERIFY(QFile::copy(shipped("MIN-cropped.mp4"), path));
        } else if (file != "none") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(file == "text" ? "not a movie at all\n" : "");
        }

        Movie *first = Resources::MINcropped();
        // With no file there is no Movie; any file, even one that cannot play, gives a Movie.
        QCOMPARE(first != nullptr, file != "none");
        if (first) {
            // Opening is transient, so the test waits for it to end before reading the outcome.
            QTRY_VERIFY(first->state() != Movie::State::Opening);
            QCOMPARE(first->state() == Movie::State::Playable, plays);
        }

        // Opened once: what the first use found holds for the rest of the
        // run, whatever becomes of the file.
        QFile::remove(path);
        // For the non-playing cases a real clip is now put in place, yet both calls below still
        // return null. For the playing case the file is gone, yet the same Movie comes back.
        // Calling twice shows that a later call does not retry either.
        if (!plays)
            QVERIFY(QFile::copy(shipped("MIN-cropped.mp4"), path));
        QCOMPARE(Resources::MINcropped(), plays ? first : nullptr);
        QCOMPARE(Resources::MINcropped(), plays ? first : nullptr);

        // The other clip has its own mark.
        QVERIFY(QFile::copy(shipped("MAX-cropped.mp4"), dir.filePath("MAX-cropped.mp4")));
        // MAXcropped keeps its own result, so it still opens from the current temporary folder
        // after MINcropped's result was fixed.
        Movie *max = Resources::MAXcropped();
        QVERIFY(max);
        QCOMPARE(max->file(), QUrl::fromLocalFile(dir.filePath("MAX-cropped.mp4")));
    }

    void everyShippedPictureLoadsAtItsCanvasSize()
    {
        // Each accessor is paired with the pixel size its picture must load at. They read the
        // shipped folder that cleanup restored.
        const QList<QPair<QPixmap (*)(), QSize>> pictures {
            {&Resources::vesktelvarisheader, {611, 206}},
            {&Resources::homescreeniconlenskitsmall, {286, 62}},
            {&Resources::homescreeniconmonitorsmall, {267, 62}},
            {&Resources::homekorrundlogo, {125, 100}},
            {&Resources::mlogostroke, {200, 200}},
            {&Resources::calibrateiconsmall, {78, 76}},
            {&Resources::homescreeniconvesklogosmall, {77, 75}},
        };
        for (const auto &[accessor, size] : pictures)
            QCOMPARE(accessor().size(), size);
        for (Movie *clip : {Resources::MINcropped(), Resources::MAXcropped()}) {
            QVERIFY(clip);
            // Each shipped clip must reach Playable, not just stop opening.
            QTRY_COMPARE(clip->state(), Movie::State::Playable);
        }
    }
};

LUMVANE_TEST_MAIN(TestMenusAndPictures)
#include "tst_menus_and_pictures.moc"
