/*
 * Builds one shared set of menus and sends each item's trigger to the handler that the front
 * window registered for it. The constructor makes the File, Utilities and Help menus. On macOS
 * they go onto one parentless bar; elsewhere showIn gives each window its own QMenuBar that holds
 * the same QMenu objects. Windows register handlers by item name through AddMenuHandler, and
 * choose runs the active window's handler. The quit item skips the handlers and closes every
 * window.
 */
#include "MainMenuBar.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

MainMenuBar *MainMenuBar::instance()
{
    // Lives until the application ends.
    static MainMenuBar *shared = new MainMenuBar();
    return shared;
}

MainMenuBar::MainMenuBar()
{
    setObjectName(QStringLiteral("MainMenuBar"));
    Untitled0();
    Untitled1();
    Untitled2();
#if defined(Q_OS_MACOS)
    // A menu bar without a parent is the application's own on macOS.
    m_globalBar = new QMenuBar(nullptr);
    for (QMenu *m : m_menus)
        m_globalBar->addMenu(m);
#endif
}

QMenu *MainMenuBar::addMenu(const char *name, const QString &caption)
{
    // Made without a parent, so no bar owns it and the same menu can go on every window's bar.
    auto *m = new QMenu(caption);
    m->setObjectName(QString::fromLatin1(name));
    m->menuAction()->setObjectName(QString::fromLatin1(name));
    m_menus.append(m);
    return m;
}

QAction *MainMenuBar::addItem(const char *menuName, const char *name, const QString &caption)
{
    // Menus have to be added before their items; an unknown menu name gives a null target.
    QMenu *target = menu(QString::fromLatin1(menuName));
    auto *action = new QAction(caption, this);
    const QString itemName = QString::fromLatin1(name);
    action->setObjectName(itemName);
    target->addAction(action);
    // A repeated item name replaces the earlier entry, so item returns the latest action.
    m_items.insert(itemName, action);
    connect(action, &QAction::triggered, this, [this, itemName] {
        // Quit closes all windows directly instead of asking the front window's handler.
        if (itemName == QLatin1String("FileQuit"))
            QApplication::closeAllWindows();
        else
            choose(itemName);
    });
    return action;
}

void MainMenuBar::Untitled0()
{
    addMenu("FileMenu", QStringLiteral("&File"));
#if defined(Q_OS_WIN)
    QAction *quit = addItem("FileMenu", "FileQuit", QStringLiteral("E&xit"));
#else
    QAction *quit = addItem("FileMenu", "FileQuit", QStringLiteral("&Quit"));
    quit->setShortcut(QKeySequence::Quit);
#endif
    // The framework's own quit item: it quits whichever window is in front.
    quit->setMenuRole(QAction::QuitRole);
}

void MainMenuBar::Untitled1()
{
    addMenu("MenuDownload", QStringLiteral("&Utilities"));
    addItem("MenuDownload", "MenuItemDownload", QStringLiteral("&Download Latest Lenses"));
    addItem("MenuDownload", "ResetLenses", QStringLiteral("Reset Lenses"));
    addItem("MenuDownload", "SendAllLenses", QStringLiteral("Send Lenses"));
}

void MainMenuBar::Untitled2()
{
    addMenu("menuHelp", QStringLiteral("&Help"));
    addItem("menuHelp", "menuAboutApp", QStringLiteral("&About"));
    addItem("menuHelp", "menuAppHelp", QStringLiteral("&App Help"));
    addItem("menuHelp", "menuLensMotorSetup", QStringLiteral("Motor Setup"));
}

QMenu *MainMenuBar::menu(const QString &name) const
{
    // Linear search by object name; null when no menu matches.
    for (QMenu *m : m_menus)
        if (m->objectName() == name)
            return m;
    return nullptr;
}

QAction *MainMenuBar::item(const QString &name) const
{
    // Null for an item name that was never added.
    return m_items.value(name);
}

void MainMenuBar::showIn(QMainWindow *window)
{
#if defined(Q_OS_MACOS)
    Q_UNUSED(window);
#else
    // Each window gets a bar of its own that holds the shared menus; setMenuBar makes the window
    // its owner.
    auto *bar = new QMenuBar(window);
    bar->setObjectName(QStringLiteral("MainMenuBar"));
    for (QMenu *m : m_menus)
        bar->addMenu(m);
    window->setMenuBar(bar);
#endif
}

void MainMenuBar::AddMenuHandler(QWidget *window, const QString &itemName, Handler handler)
{
    // Entries whose window is null are dropped first, which keeps the list to live windows.
    m_registrations.removeIf([](const Registration &r) { return r.window.isNull(); });
    for (Registration &r : m_registrations) {
        if (r.window == window) {
            // Registering the same item again for a window replaces its earlier handler.
            r.handlers.insert(itemName, std::move(handler));
            return;
        }
    }
    m_registrations.append({window, {{itemName, std::move(handler)}}});
}

bool MainMenuBar::choose(const QString &itemName)
{
    // Only the active window is asked; with no active window the choice is ignored and false is
    // returned.
    QWidget *front = QApplication::activeWindow();
    if (!front)
        return false;
    for (const Registration &r : m_registrations) {
        if (r.window == front) {
            const Handler handler = r.handlers.value(itemName);
            // An item the window never registered, or an empty handler, gives false; otherwise the
            // handler's own result is returned.
            return handler ? handler() : false;
        }
    }
    return false;
}
