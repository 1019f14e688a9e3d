#pragma once

#include <QString>

#include <functional>

class QDialog;
class QWidget;

// Everything that blocks until the user answers goes through here, so that
// tests can give the answer instead of a person.
namespace Dialogs {

// Shows the dialog modally and returns when it has been closed.
int showModal(QDialog *dialog);

// A modal message box with one OK button.
void messageBox(QWidget *parent, const QString &text);

// File dialogs filtered by `filter`; an empty result means cancelled. When
// the filter names one extension, the save dialog's answer ends with it.
QString saveFileName(QWidget *parent, const QString &suggestedName, const QString &filter);
QString openFileName(QWidget *parent, const QString &filter);

// Test hooks: each replaces the real dialog while set.
struct Hooks {
    std::function<int(QDialog *)> modal;
    std::function<void(const QString &text)> message;
    std::function<QString(const QString &suggestedName, const QString &filter)> saveFile;
    std::function<QString(const QString &filter)> openFile;
};
// Installs `hooks` and returns the ones they replace.
Hooks exchangeHooks(const Hooks &hooks);

// Installs hooks for its own lifetime, then puts back the ones it replaced,
// so that a test's answers never outlive the test.
class ScopedHooks
{
public:
    explicit ScopedHooks(const Hooks &hooks)
        : m_previous(exchangeHooks(hooks))
    {
    }
    ~ScopedHooks() { exchangeHooks(m_previous); }
    ScopedHooks(const ScopedHooks &) = delete;
    ScopedHooks &operator=(const ScopedHooks &) = delete;

private:
    Hooks m_previous;
};

} // namespace Dialogs
