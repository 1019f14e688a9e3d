// libFuzzer target: arbitrary bytes read as a kit file (also behind a UTF-8
// byte order mark), as the text of a kit line, and as the values of a kit to
// save. Aborts when a result breaks what loading and saving rely on.
#include "KitFile.h"

#include <QBuffer>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace Kit::File;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

ReadResult readBytes(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return read(buffer);
}

// Whether a NUL byte comes before the end of the eighth line (line ends LF,
// CR LF or a lone CR).
bool nulInTheFirstLines(const QByteArray &bytes)
{
    int ends = 0;
    for (qsizetype i = 0; i < bytes.size() && ends < LineCount; ++i) {
        if (bytes[i] == '\0')
            return true;
        if (bytes[i] == '\n' || bytes[i] == '\r') {
            ++ends;
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        }
    }
    return false;
}

ReadResult readsAsAFile(const QByteArray &bytes)
{
    const ReadResult r = readBytes(bytes);
    // Only a NUL byte in the first eight lines makes a file "not text", and
    // while no line can be too long, every such file is.
    const bool nul = nulInTheFirstLines(bytes);
    if (r.status == ReadResult::Status::NotText)
        check(nul && r.line >= 1 && r.line <= LineCount);
    else if (bytes.size() <= MaxLineBytes)
        check(!nul);
    if (!r.loaded()) {
        check(r.lines.isEmpty() && !r.problem().isEmpty());
        return r;
    }
    check(r.lines.size() == LineCount);
    Kit::LensKit again;
    for (int i = 0; i < LineCount; ++i) {
        const QString &line = r.lines[i];
        check(!line.contains(QLatin1Char('\n')) && !line.contains(QLatin1Char('\r')) && !line.contains(QChar(0)));
        check(toWindowsAnsi(line) == line);
        check(fieldCount(line) >= FieldCount);
        const std::optional<Kit::LensSlot> slot = slotFromLine(line);
        check(slot && *slot == r.kit[i]);
        check(slot->Smoothing >= -1 && slot->Smoothing <= 9);
        check(slot->MotorDirection.isEmpty());
        again[i] = *slot;
        again[i].MotorDirection = QStringLiteral("0");
    }
    // What was loaded saves without complaint and loads back the same.
    check(!problemForSaving(again));
    const ReadResult back = readBytes(content(again));
    check(back.loaded() && back.kit == r.kit);
    return r;
}

// A UTF-8 byte order mark in front of a file changes nothing of what it reads
// as, whichever encoding its lines are read in.
void aByteOrderMarkChangesNothing(const QByteArray &bytes, const ReadResult &r)
{
    const QByteArray mark = "\xEF\xBB\xBF";
    if (bytes.isEmpty() || bytes.startsWith(mark) || bytes.size() + mark.size() > MaxLineBytes)
        return;
    const ReadResult marked = readBytes(mark + bytes);
    check(marked.status == r.status && marked.line == r.line && marked.count == r.count);
    check(marked.lines == r.lines && marked.kit == r.kit);
}

// The same bytes as UTF-16 text (lone surrogates included) for one line.
void parsesAsALine(const uint8_t *data, size_t size)
{
    const QString line = QString::fromUtf16(reinterpret_cast<const char16_t *>(data), qsizetype(size / 2));
    const std::optional<Kit::LensSlot> slot = slotFromLine(line);
    check(bool(slot) == (fieldCount(line) >= FieldCount));
    if (slot)
        check(slot->Smoothing >= -1 && slot->Smoothing <= 9);
    const QString name = kitName(line);
    check(line.contains(name));
    check(withExtension(line).endsWith(QStringLiteral(".qvd"), Qt::CaseInsensitive));
}

// The bytes as the slots of a kit the window holds: the first eight bytes
// pick each slot's smoothing row (or none), the rest is UTF-16 text (lone
// surrogates included) dealt out to the text fields in slot order, a field
// ending at each U+001F.
Kit::LensKit kitFrom(const uint8_t *data, size_t size)
{
    Kit::LensKit kit;
    const size_t rows = std::min<size_t>(size, Kit::SlotCount);
    for (size_t i = 0; i < rows; ++i)
        kit[i].Smoothing = int(data[i] % (Kit::Smoothing::Levels + 1)) - 1;
    const QString text
        = QString::fromUtf16(reinterpret_cast<const char16_t *>(data + rows), qsizetype((size - rows) / 2));
    const QStringList values = text.split(QChar(0x1F));
    qsizetype next = 0;
    for (Kit::LensSlot &slot : kit) {
        for (QString *field : {&slot.LensName, &slot.MotorDirection, &slot.FocalLength, &slot.MinADFocus,
                 &slot.MinFocus, &slot.MaxADFocus, &slot.FStop})
            *field = next < values.size() ? values[next++] : QString();
    }
    return kit;
}

// Whatever saving does not refuse, loading accepts, and gives back what
// loading makes of each value: the text in Windows ANSI, the smoothing row
// as it was, the motor direction left to the window. A byte order mark at
// the very start of the file is the file's own, not part of slot 1's name.
void savedKitsLoad(const uint8_t *data, size_t size)
{
    const Kit::LensKit kit = kitFrom(data, size);
    if (const std::optional<ValueProblem> problem = problemForSaving(kit)) {
        check(problem->slot >= 1 && problem->slot <= LineCount && !describe(*problem).isEmpty());
        return;
    }
    const ReadResult r = readBytes(content(kit));
    check(r.loaded());
    for (int i = 0; i < LineCount; ++i) {
        Kit::LensSlot expected;
        const Kit::LensSlot &saved = kit[i];
        QString name = saved.LensName;
        if (i == 0 && name.startsWith(QChar(0xFEFF)))
            name.remove(0, 1);
        expected.LensName = toWindowsAnsi(name);
        expected.FocalLength = toWindowsAnsi(saved.FocalLength);
        expected.MinFocus = toWindowsAnsi(saved.MinFocus);
        expected.MinADFocus = toWindowsAnsi(saved.MinADFocus);
        expected.MaxADFocus = toWindowsAnsi(saved.MaxADFocus);
        expected.Smoothing = saved.Smoothing;
        expected.FStop = toWindowsAnsi(saved.FStop);
        check(r.kit[i] == expected);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    aByteOrderMarkChangesNothing(bytes, readsAsAFile(bytes));
    parsesAsALine(data, size);
    savedKitsLoad(data, size);
    return 0;
}
