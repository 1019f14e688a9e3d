#pragma once

#include "DeclaredControls.h"

#include <QDialog>
#include <QSize>

#include <span>

class QWindow;

// Base of the help and about windows: modal windows that are built anew after
// each close. Each is transient for the window it was opened from, so that it
// stays in front of the windows it blocks.
//
// Every help window is built the same way, from its declared settings and its
// control table: Layout applies the settings, CreateControls runs
// CreateControls0, which creates the table's controls in order and then lets
// the window find them (controlsCreated); last the window's Open event is
// raised.
class HelpWindow : public QDialog
{
    Q_OBJECT

public:
    // A help window's declared settings.
    struct Settings {
        const char *title;
        QSize size;
        QSize minimum;
        QSize maximum;
        bool resizable;
        // The close button is always there.
        bool minimiseButton;
        bool maximiseButton;
    };

    // Builds the window (see Lumvane::implicitInstance).
    void Build();

    void done(int result) override;

    // Shows the window modally and returns when it has been closed: within
    // `parent` (which it then belongs to) when one is given, otherwise modal
    // to the whole application. A window already shown is only brought to
    // the front and activated: it runs one modal loop, not a second one.
    // Closed, the window deletes itself, before this returns: neither this
    // function nor its caller may touch it afterwards.
    void ShowModal(QWidget *parent);

signals:
    // The window has been built; the last step of Build.
    void Open();

protected:
    // The declarations live as long as the program.
    HelpWindow(const Settings &settings, std::span<const Declared::Control> controls);

    // Applies the declared window settings. A size outside the declared
    // limits opens at the nearest size within them.
    void Layout();
    void CreateControls();
    void CreateControls0();
    // Runs once every declared control stands: the window finds its controls
    // and binds the events it handles. Nothing is selected or playing while
    // the controls are built, so binding them only now runs no handler early.
    virtual void controlsCreated() = 0;

    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Whether this window, shown modally, blocks `window`.
    bool blocks(const QWindow *window) const;
    void bringForward();
    // Brings the window forward once the events at hand have been handled.
    void bringForwardSoon();

    const Settings &m_settings;
    const std::span<const Declared::Control> m_controls;
    bool m_forwardPending = false;
};

// The Help menu's three items, as every window that serves them handles them.
// The motor set-up help is shown within `motorSetupParent` when one is given.
namespace HelpMenu {
bool menuAboutApp_Action();
bool menuAppHelp_Action();
bool menuLensMotorSetup_Action(QWidget *motorSetupParent);
} // namespace HelpMenu
