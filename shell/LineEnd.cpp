/*
 * Splits text at any kind of line end, joins lines with the platform's line end, and rewrites line
 * ends as LF for labels.
 */
#include "LineEnd.h"

namespace LineEnd {

QString joined(const QStringList &lines)
{
    return lines.join(EndOfLine());
}

QStringList lines(const QString &text)
{
    QStringList result;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n') {
            line.append(c);
            continue;
        }
        // CR LF counts as a single line end because its LF is skipped, so "a\r\nb" gives two
        // lines, not three.
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        result.append(line);
        line.clear();
    }
    // A trailing line end leaves line empty, so no empty last line is added; inner empty lines are
    // kept, and an empty text gives no lines.
    if (!line.isEmpty())
        result.append(line);
    return result;
}

QString forDisplay(const QString &text)
{
    QString shown = text;
    // CR LF is replaced first, so that its CR does not become a second LF.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(u'\r', u'\n');
    return shown;
}

} // namespace LineEnd
