// Saving and loading kit files from the lens kit window.
#include "frmCSU.h"

#include "Dialogs.h"
#include "DocumentType.h"
#include "KitFile.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>

#include <exception>

namespace {

// While this file exists in the working folder, "Save Kit" does nothing.
constexpr char LocalKitFile[] = "local-kit.tsv";
constexpr char SuggestedName[] = "local-kit";

Kit::LensKit kitOf(const frmCSU &w)
{
    Kit::LensKit kit;
    for (int n = 1; n <= Kit::SlotCount; ++n)
        kit[n - 1] = w.ReadSlot(n);
    return kit;
}

QString notSaved(const QString &why)
{
    return QStringLiteral("The kit was not saved. ") + why;
}

} // namespace

void frmCSU::btnSaveToLocal_Action()
{
    try {
        SaveToLocalKit();
    } catch (const std::exception &e) {
        Dialogs::messageBox(this, notSaved(QString::fromLocal8Bit(e.what())));
    }
}

void frmCSU::SaveToLocalKit()
{
    if (QFileInfo::exists(QString::fromLatin1(LocalKitFile)))
        return;
    LocalKit.clear();

    // Refuse before asking for a name when the kit cannot be written as it
    // stands, and again after the dialog: the unit may have changed a slot
    // while it was open.
    if (const auto problem = Kit::File::problemForSaving(kitOf(*this))) {
        Dialogs::messageBox(this, notSaved(Kit::File::describe(*problem)));
        return;
    }
    const QString chosen = Dialogs::saveFileName(
        this, QString::fromLatin1(SuggestedName), LensDatabaseFile::TelvarisLensDatabase().dialogFilter());
    if (chosen.isEmpty())
        return;
    const QString path = Kit::File::withExtension(chosen);

    const Kit::LensKit kit = kitOf(*this);
    if (const auto problem = Kit::File::problemForSaving(kit)) {
        Dialogs::messageBox(this, notSaved(Kit::File::describe(*problem)));
        return;
    }
    const QString failure = Kit::File::write(path, kit);
    if (!failure.isNull())
        Dialogs::messageBox(this,
            notSaved(QStringLiteral("\"%1\" could not be written: %2. Any file of that name is as it was.")
                         .arg(QDir::toNativeSeparators(path), failure)));
}

void frmCSU::btnLoadKit_Action()
{
    try {
        LoadLocalKit();
    } catch (const std::exception &e) {
        Dialogs::messageBox(this, QStringLiteral("The kit was not loaded. ") + QString::fromLocal8Bit(e.what()));
    }
}

void frmCSU::LoadLocalKit()
{
    // A cancelled dialog changes nothing: the slots are not filled again from
    // LocalKit.
    const QString path = Dialogs::openFileName(this, LensDatabaseFile::TelvarisLensDatabase().dialogFilter());
    if (path.isEmpty())
        return;

    // The whole file is checked before anything of the window changes.
    const Kit::File::ReadResult file = Kit::File::read(path);
    using Status = Kit::File::ReadResult::Status;
    const QString fileName = QFileInfo(path).fileName();
    switch (file.status) {
    case Status::Loaded:
        break;
    case Status::CannotOpen:
    case Status::CannotRead:
        Dialogs::messageBox(this,
            QStringLiteral("The kit file \"%1\" could not be read: %2.")
                .arg(QDir::toNativeSeparators(path), file.problem()));
        return;
    case Status::TooFewLines:
    case Status::TooFewFields:
    case Status::LineTooLong:
    case Status::NotText:
    case Status::NotAFile:
        MessageCenter(QStringLiteral("Kit not loaded from %1: %2").arg(fileName, file.problem()));
        return;
    }

    LocalKit = file.lines;
    const QString loaded = QStringLiteral("Loaded Kit: ") + Kit::File::kitName(fileName);
    lblKitName()->setText(loaded);
    lblMessageCenter()->setText(loaded);

    // Slot by slot, all of a slot's fields before the next slot; the motor
    // direction stays as it is.
    for (int n = 1; n <= Kit::SlotCount; ++n)
        WriteSlot(n, file.kit[n - 1], Kit::File::LoadedFields);
}
