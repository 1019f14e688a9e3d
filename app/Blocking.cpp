/*
 * Sends every modal dialog, message box and file chooser through one process-wide set of hooks.
 * When the matching hook is set, it answers in place of the real dialog; otherwise the Qt dialog
 * runs and blocks. exchangeHooks installs a new set and returns the old one, so a caller can swap
 * hooks in and restore them afterwards.
 */
#include "Blocking.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

#include <utility>

namespace {
// Linux desktops would otherwise bring up a native dialog outside Qt's reach.
#if defined(Q_OS_LINUX)
constexpr QFileDialog::Options DialogOptions = QFileDialog::DontUseNativeDialog;
#else
constexpr QFileDialog::Options DialogOptions = {};
#endif

// A function-local static, built on first use, so the hooks exist before any caller reaches them.
Blocking::Hooks &hooks()
{
    static Blocking::Hooks h;
    return h;
}
} // namespace

namespace Blocking {

int showModal(QDialog *dialog)
{
    if (hooks().modal)
        return hooks().modal(dialog);
    return dialog->exec();
}

void messageBox(QWidget *parent, const QString &text)
{
    if (hooks().message) {
        hooks().message(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok, parent);
    box.exec();
}

QString saveFileName(QWidget *parent, const QString &suggestedName, const QString &filter)
{
    if (hooks().saveFile)
        return hooks().saveFile(suggestedName, filter);
    return QFileDialog::getSaveFileName(parent, QString(), suggestedName, filter, nullptr, DialogOptions);
}

QString openFileName(QWidget *parent, const QString &filter)
{
    if (hooks().openFile)
        return hooks().openFile(filter);
    return QFileDialog::getOpenFileName(parent, QString(), QString(), filter, nullptr, DialogOptions);
}

Hooks exchangeHooks(const Hooks &h)
{
    // std::exchange hands back the previous hooks for the caller to put back later.
    return std::exchange(hooks(), h);
}

} // namespace Blocking
