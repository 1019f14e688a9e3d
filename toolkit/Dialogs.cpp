#include "Dialogs.h"

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>

#include <utility>

namespace {
// Linux desktops would otherwise bring up a native dialog outside Qt's reach.
#if defined(Q_OS_LINUX)
constexpr QFileDialog::Options DialogOptions = QFileDialog::DontUseNativeDialog;
#else
constexpr QFileDialog::Options DialogOptions = {};
#endif

// The one extension a filter such as "Kits (*.qvd)" names, without its dot;
// empty when it names none or several.
QString onlyExtension(const QString &filter)
{
    static const QRegularExpression one(QStringLiteral(R"(\(\*\.([^\s()*]+)\)\s*$)"));
    const QRegularExpressionMatch match = one.match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

Dialogs::Hooks &hooks()
{
    static Dialogs::Hooks h;
    return h;
}
} // namespace

namespace Dialogs {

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
    QMessageBox box(QMessageBox::NoIcon, QString(), QString(), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText); // file names and values shown as they are
    box.setText(text);
    box.exec();
}

QString saveFileName(QWidget *parent, const QString &suggestedName, const QString &filter)
{
    if (hooks().saveFile)
        return hooks().saveFile(suggestedName, filter);
    // A name chosen without the filter's one extension gets it. The dialog
    // adds it to a name without a dot and asks before replacing that file;
    // for a name with another dot ("Zeiss CP.2") the question is asked here.
    const QString extension = onlyExtension(filter);
    QString name = suggestedName;
    for (;;) {
        QFileDialog dialog(parent, QString(), QString(), filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOptions(DialogOptions);
        dialog.setDefaultSuffix(extension);
        dialog.selectFile(name);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        QString chosen = dialog.selectedFiles().constFirst();
        if (extension.isEmpty() || chosen.endsWith(QLatin1Char('.') + extension, Qt::CaseInsensitive))
            return chosen;
        chosen += QLatin1Char('.') + extension;
        if (!QFileInfo::exists(chosen))
            return chosen;
        const QString question = QStringLiteral("%1 already exists.\nDo you want to replace it?");
        if (QMessageBox::question(parent, QString(), question.arg(QFileInfo(chosen).fileName())) == QMessageBox::Yes)
            return chosen;
        name = chosen; // back to the dialog, in the same folder
    }
}

QString openFileName(QWidget *parent, const QString &filter)
{
    if (hooks().openFile)
        return hooks().openFile(filter);
    return QFileDialog::getOpenFileName(parent, QString(), QString(), filter, nullptr, DialogOptions);
}

Hooks exchangeHooks(const Hooks &h)
{
    return std::exchange(hooks(), h);
}

} // namespace Dialogs
