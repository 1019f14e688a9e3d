// Prints the document type the program declares, as JSON, so that the
// packaging checks can compare what each operating system is told with it.
#include "DocumentType.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

int main()
{
    QJsonArray types;
    for (const FileType &t : LensDatabaseFile::AllFileTypes()) {
        types.append(QJsonObject {
            {QStringLiteral("name"), t.name},
            {QStringLiteral("extensions"), t.extensions},
            {QStringLiteral("macType"), t.macType},
            {QStringLiteral("macCreator"), t.macCreator},
            {QStringLiteral("mimeType"), t.mimeType},
            {QStringLiteral("imported"), t.imported},
            {QStringLiteral("conformsTo"), t.conformsTo},
            {QStringLiteral("identifier"), t.identifier},
        });
    }
    const QByteArray json = QJsonDocument(types).toJson(QJsonDocument::Compact);
    std::fwrite(json.constData(), 1, static_cast<size_t>(json.size()), stdout);
    std::fputc('\n', stdout);
    return 0;
}
