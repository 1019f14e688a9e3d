/*
 * Declares the kit file type once, in a static list built on first use, and turns a type into a
 * file dialog filter by splitting its semicolon-separated extensions into wildcard patterns.
 */
#include "DocumentType.h"

#include <QStringList>

namespace {

FileType declareTelvarisLensDatabase()
{
    FileType t;
    t.name = QStringLiteral("Korrund Telvaris Lens Database File");
    t.extensions = QStringLiteral(".qvd");
    t.macType = QStringLiteral(".qvd");
    t.macCreator = QString();
    t.mimeType = QString();
    t.imported = false;
    t.conformsTo = QString();
    // The identifier is the fixed prefix plus the name with each space turned into a hyphen.
    t.identifier = QStringLiteral("com.korrund.lumvane-") + QString(t.name).replace(QLatin1Char(' '), QLatin1Char('-'));
    return t;
}

} // namespace

QString FileType::dialogFilter() const
{
    QStringList patterns;
    // Each non-empty extension is trimmed and prefixed with '*', so ".qvd" gives "*.qvd" and the
    // filter reads "Name (*.qvd)".
    for (const QString &ext : extensions.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        patterns << QLatin1Char('*') + ext.trimmed();
    return name + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

namespace LensDatabaseFile {

const QList<FileType> &AllFileTypes()
{
    // Holds exactly one entry, which is why TelvarisLensDatabase can take first() without checking
    // for an empty list.
    static const QList<FileType> all {declareTelvarisLensDatabase()};
    return all;
}

const FileType &TelvarisLensDatabase()
{
    return AllFileTypes().first();
}

} // namespace LensDatabaseFile
