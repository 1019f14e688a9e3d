#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Multi-line texts: declared with the platform's own line end, shown with
// their lines broken.
//
// LUMVANE_EOL is that line end as a string literal, for declared texts:
// CR LF on Windows, CR on macOS, LF elsewhere.
#if defined(Q_OS_WIN)
#define LUMVANE_EOL "\r\n"
#elif defined(Q_OS_MACOS)
#define LUMVANE_EOL "\r"
#else
#define LUMVANE_EOL "\n"
#endif

namespace LineEnd {

// The platform's line end.
inline QString EndOfLine()
{
    return QStringLiteral(LUMVANE_EOL);
}

// The lines joined with the platform's line end: one between two lines, none
// before the first or after the last.
QString joined(const QStringList &lines);

// The lines of a text whose lines end in CR LF, CR or LF, without their line
// ends. A line end at the very end starts no further line.
QStringList lines(const QString &text);

// The text with every line end (CR LF, lone CR, LF) as one LF: a label draws
// a lone CR as a space, so texts are turned into this form before a label
// shows them.
QString forDisplay(const QString &text);

} // namespace LineEnd
