#pragma once

#include <QDialog>
#include <QSize>

class QWindow;

// Base of the help and about windows: modal windows that are built anew after
// each close. Each is transient for the window it was opened from, so that it
// stays in front of the windows it blocks.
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

    HelpWindow();
    // Builds the window's contents (see Lumvane::implicitInstance); a help
    // window that declares contents hides this with its own.
    void Build() { }

    void done(int result) override;

    // Shows the window modally and returns when it has been closed: within
    // `parent` (which it then belongs to) when one is given, otherwise modal
    // to the whole application. A window already shown is only brought to
    // the front and activated: it runs one modal loop, not a second one.
    void ShowModal(QWidget *parent);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Applies the declared window settings. A size outside the declared
    // limits opens at the nearest size within them.
    void applySettings(const Settings &settings);

private:
    // Whether this window, shown modally, blocks `window`.
    bool blocks(const QWindow *window) const;
    void bringForward();
    // Brings the window forward once the events at hand have been handled.
    void bringForwardSoon();

    bool m_forwardPending = false;
};

// The Help menu's three items, as every window that serves them handles them.
// The motor set-up help is shown within `motorSetupParent` when one is given.
namespace HelpMenu {
bool menuAboutApp_Action();
bool menuAppHelp_Action();
bool menuLensMotorSetup_Action(QWidget *motorSetupParent);
} // namespace HelpMenu
