#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <initializer_list>

class QAction;
class QEvent;
class QMainWindow;
class QMenu;
class QMenuBar;
class QWidget;

// The application's one menu bar: three menus and their items, built once.
// The home and lens kit windows show it; each registers handlers by item name
// while it is built, and a choice goes to the handler that the front window
// registered for that item (nothing happens when it registered none).
//
// The bar enables its items itself, so that an item never shows enabled where
// choosing it would do nothing: an item is enabled while the front window
// (QApplication::activeWindow(), the one a choice goes to) has a handler for
// it and disabled otherwise, so all of them while no window is in front. The
// quit item is always enabled. The states are worked out again each time one
// of the menus is about to show and each time a window with handlers comes to
// the front or leaves it; a disabled item ignores QAction::trigger().
class MainMenuBar : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<bool()>;
    // One row of a window's menu handler table: the item's name and what
    // choosing it does.
    struct MenuHandler {
        const char *item;
        Handler handler;
    };

    // The shared instance, built at the first call.
    static MainMenuBar *instance();

    QMenu *menu(const QString &name) const;
    QAction *item(const QString &name) const;

    // Makes the shared menus the menu bar of `window`.
    void showIn(QMainWindow *window);

    // Registers the window's handlers, in table order. A name that is not one
    // of the bar's items stops the program: a misspelt name would otherwise
    // leave its item silently doing nothing.
    void AddMenuHandlers(QWidget *window, std::initializer_list<MenuHandler> table);

    // What choosing the item does: runs the front window's handler for it.
    // Returns whether a handler took the item.
    bool choose(const QString &itemName);

    // Enables each item that the front window has a handler for and disables
    // the others (the quit item stays enabled).
    void refreshItems();

protected:
    // A registered window that comes to the front or leaves it.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MainMenuBar();
    void Untitled0();
    void Untitled1();
    void Untitled2();
    QMenu *addMenu(const char *name, const QString &caption);
    QAction *addItem(const char *menuName, const char *name, const QString &caption);
    // An item whose choice goes to the front window's handler.
    QAction *addHandledItem(const char *menuName, const char *name, const QString &caption);

    QList<QMenu *> m_menus;
    QHash<QString, QAction *> m_items;
    // The items whose choice goes to the front window's handler, in bar order.
    QList<QAction *> m_handledItems;
    struct Registration {
        QPointer<QWidget> window;
        QHash<QString, Handler> handlers;
    };
    QList<Registration> m_registrations;
    // The handlers that `window` registered; null for no window or one that
    // registered none.
    const QHash<QString, Handler> *handlersOf(const QWidget *window) const;
#if defined(Q_OS_MACOS)
    QMenuBar *m_globalBar = nullptr;
#endif
};
