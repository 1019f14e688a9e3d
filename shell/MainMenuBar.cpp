/*
 * Builds the shared menus once, keeps each item under its object name, and routes the choice of a
 * handled item to the handlers registered by whichever window is in front. Windows register
 * through AddMenuHandlers, which also installs this object as their event filter. Enabled states
 * are worked out again from those registrations whenever a menu is about to show or a registered
 * window's activation changes. On macOS the menus sit on one bar without a parent; elsewhere
 * showIn gives each window its own bar holding the same QMenu objects.
 */
#include "MainMenuBar.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <utility>

MainMenuBar *MainMenuBar::instance()
{
    // Lives until the application ends.
    static MainMenuBar *shared = new MainMenuBar();
    return shared;
}

MainMenuBar::MainMenuBar()
{
    setObjectName(QStringLiteral("MainMenuBar"));
    // The builders run in this order, which sets the order of m_menus and so the order of the
    // menus on every bar.
    Untitled0();
    Untitled1();
    Untitled2();
#if defined(Q_OS_MACOS)
    // A menu bar without a parent is the application's own on macOS.
    m_globalBar = new QMenuBar(nullptr);
    for (QMenu *m : m_menus)
        m_globalBar->addMenu(m);
#endif
    // No window has registered yet, so every handled item starts disabled.
    refreshItems();
}

QMenu *MainMenuBar::addMenu(const char *name, const QString &caption)
{
    // The menu has no parent; m_menus keeps it, and the shared instance holds that list until the
    // program ends.
    auto *m = new QMenu(caption);
    m->setObjectName(QString::fromLatin1(name));
    m->menuAction()->setObjectName(QString::fromLatin1(name));
    m_menus.append(m);
    // Each opening of the menu works out the enabled states again from the current front window.
    connect(m, &QMenu::aboutToShow, this, &MainMenuBar::refreshItems);
    return m;
}

QAction *MainMenuBar::addItem(const char *menuName, const char *name, const QString &caption)
{
    // The menu is looked up by object name, so a menu must be added before its items.
    QMenu *target = menu(QString::fromLatin1(menuName));
    auto *action = new QAction(caption, this);
    const QString itemName = QString::fromLatin1(name);
    action->setObjectName(itemName);
    target->addAction(action);
    // A later item with the same name replaces the earlier one in this lookup, but both stay in
    // the menu.
    m_items.insert(itemName, action);
    return action;
}

QAction *MainMenuBar::addHandledItem(const char *menuName, const char *name, const QString &caption)
{
    QAction *action = addItem(menuName, name, caption);
    const QString itemName = action->objectName();
    // The name is captured by value and resolved only when the item is triggered, so the choice
    // goes to whichever window is in front at that moment.
    connect(action, &QAction::triggered, this, [this, itemName] { choose(itemName); });
    m_handledItems.append(action);
    return action;
}

void MainMenuBar::Untitled0()
{
    addMenu("FileMenu", QStringLiteral("&File"));
#if defined(Q_OS_WIN)
    QAction *quit = addItem("FileMenu", "FileQuit", QStringLiteral("E&xit"));
#else
    QAction *quit = addItem("FileMenu", "FileQuit", QStringLiteral("&Quit"));
    // Uses the platform's standard quit shortcut; the Windows item gets no shortcut.
    quit->setShortcut(QKeySequence::Quit);
#endif
    // The framework's own quit item: it quits whichever window is in front.
    quit->setMenuRole(QAction::QuitRole);
    // The quit item is never put in m_handledItems, so refreshItems never disables it. It closes
    // all windows, sending each one its close event, rather than calling quit directly.
    connect(quit, &QAction::triggered, qApp, &QApplication::closeAllWindows);
}

void MainMenuBar::Untitled1()
{
    addMenu("MenuDownload", QStringLiteral("&Utilities"));
    // These items are enabled only while the front window has a handler for them.
    addHandledItem("MenuDownload", "MenuItemDownload", QStringLiteral("&Download Latest Lenses"));
    addHandledItem("MenuDownload", "ResetLenses", QStringLiteral("Reset Lenses"));
    addHandledItem("MenuDownload", "SendAllLenses", QStringLiteral("Send Lenses"));
}

void MainMenuBar::Untitled2()
{
    addMenu("menuHelp", QStringLiteral("&Help"));
    addHandledItem("menuHelp", "menuAboutApp", QStringLiteral("&About"));
    addHandledItem("menuHelp", "menuAppHelp", QStringLiteral("&App Help"));
    addHandledItem("menuHelp", "menuLensMotorSetup", QStringLiteral("Motor Setup"));
}

QMenu *MainMenuBar::menu(const QString &name) const
{
    // A linear search by object name; it returns null when no menu has the name.
    for (QMenu *m : m_menus)
        if (m->objectName() == name)
            return m;
    return nullptr;
}

QAction *MainMenuBar::item(const QString &name) const
{
    // Returns null for an unknown name.
    return m_items.value(name);
}

void MainMenuBar::showIn(QMainWindow *window)
{
#if defined(Q_OS_MACOS)
    // On macOS the bar built in the constructor serves every window.
    Q_UNUSED(window);
#else
    // The new bar is parented to the window, but the QMenu objects are shared, so the same menu
    // appears in every window's bar.
    auto *bar = new QMenuBar(window);
    bar->setObjectName(QStringLiteral("MainMenuBar"));
    for (QMenu *m : m_menus)
        bar->addMenu(m);
    window->setMenuBar(bar);
#endif
}

void MainMenuBar::AddMenuHandlers(QWidget *window, std::initializer_list<MenuHandler> table)
{
    // Registrations whose window has been destroyed, and whose QPointer is therefore null, are
    // dropped first, so the list only holds live windows.
    m_registrations.removeIf([](const Registration &r) { return r.window.isNull(); });
    auto it = std::find_if(
        m_registrations.begin(), m_registrations.end(), [window](const Registration &r) { return r.window == window; });
    // On a window's first registration, a new entry is made and the window is watched for
    // activation changes; a later call adds to or replaces entries in the same table.
    if (it == m_registrations.end()) {
        it = m_registrations.insert(m_registrations.end(), Registration {window, {}});
        window->installEventFilter(this);
    }
    for (const MenuHandler &row : table) {
        const QString itemName = QString::fromLatin1(row.item);
        if (!m_items.contains(itemName))
            qFatal("%s registers a handler for \"%s\", which is not an item of the menu bar",
                window->metaObject()->className(), row.item);
        // Inserting replaces any handler already registered for the same item.
        it->handlers.insert(itemName, row.handler);
    }
    refreshItems(); // the window may already be in front
}

const QHash<QString, MainMenuBar::Handler> *MainMenuBar::handlersOf(const QWidget *window) const
{
    if (!window)
        return nullptr;
    for (const Registration &r : m_registrations)
        if (r.window == window)
            return &r.handlers;
    return nullptr;
}

bool MainMenuBar::choose(const QString &itemName)
{
    // The choice goes to QApplication::activeWindow() at this moment. With no window in front, or
    // a front window with no registrations, the choice is dropped and false is returned.
    const QHash<QString, Handler> *handlers = handlersOf(QApplication::activeWindow());
    if (!handlers)
        return false;
    const Handler handler = handlers->value(itemName);
    // An empty std::function counts as no handler; otherwise the handler's own result is returned.
    return handler ? handler() : false;
}

void MainMenuBar::refreshItems()
{
    const QHash<QString, Handler> *handlers = handlersOf(QApplication::activeWindow());
    for (QAction *action : std::as_const(m_handledItems))
        action->setEnabled(handlers && handlers->value(action->objectName()));
}

bool MainMenuBar::eventFilter(QObject *watched, QEvent *event)
{
    // Sent to the window that comes to the front and to the one that leaves
    // it (also when it closes with no other window taking its place) once
    // QApplication::activeWindow() names the new front window. Only the
    // registered windows are watched: the states change only when one of
    // them comes or goes.
    if (event->type() == QEvent::ActivationChange)
        refreshItems();
    // The event is passed on unchanged; this filter never consumes it.
    return QObject::eventFilter(watched, event);
}
