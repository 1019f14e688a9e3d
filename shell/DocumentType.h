#pragma once

#include <QList>
#include <QString>

// A declared document type, as the operating system learns it from the
// application's packaging and as the kit file dialogs use it for filtering.
struct FileType {
    QString name;
    QString extensions;
    QString macType;
    QString macCreator;
    QString mimeType;
    bool imported = false;
    QString conformsTo;
    QString identifier;

    // "Name (*.ext)" for a file dialog.
    QString dialogFilter() const;
};

namespace LensDatabaseFile {
// The one type of the set: kit files.
const FileType &TelvarisLensDatabase();
// Every type of the set, in declaration order.
const QList<FileType> &AllFileTypes();
} // namespace LensDatabaseFile
