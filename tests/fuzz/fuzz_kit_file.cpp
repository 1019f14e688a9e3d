// libFuzzer target: arbitrary bytes read as a kit file, and as the text of a
// kit line. Aborts when a result breaks what loading and saving rely on.
#include "KitFile.h"

#include <QBuffer>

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

void readsAsAFile(const QByteArray &bytes)
{
    const ReadResult r = readBytes(bytes);
    if (!r.loaded()) {
        check(r.lines.isEmpty() && !r.problem().isEmpty());
        return;
    }
    check(r.lines.size() == LineCount);
    KitValues again;
    for (int i = 0; i < LineCount; ++i) {
        const QString &line = r.lines[i];
        check(!line.contains(QLatin1Char('\n')) && !line.contains(QLatin1Char('\r')));
        check(toWindowsAnsi(line) == line);
        check(fieldCount(line) >= FieldCount);
        const std::optional<LoadedSlot> slot = slotFromLine(line);
        check(slot && *slot == r.kit[i]);
        check(slot->Smoothing >= -1 && slot->Smoothing <= 9);
        again[i] = SlotValues {slot->LensName, QStringLiteral("0"), slot->FocalLength, slot->MinADFocus, slot->MinFocus,
            slot->MaxADFocus, slot->Smoothing, slot->FStop};
    }
    // What was loaded saves without complaint and loads back the same.
    check(!problemForSaving(again));
    const ReadResult back = readBytes(content(again));
    check(back.loaded() && back.kit == r.kit);
}

// The same bytes as UTF-16 text (lone surrogates included) for one line.
void parsesAsALine(const uint8_t *data, size_t size)
{
    const QString line = QString::fromUtf16(reinterpret_cast<const char16_t *>(data), qsizetype(size / 2));
    const std::optional<LoadedSlot> slot = slotFromLine(line);
    check(bool(slot) == (fieldCount(line) >= FieldCount));
    if (slot)
        check(slot->Smoothing >= -1 && slot->Smoothing <= 9);
    const QString name = kitName(line);
    check(line.contains(name));
    check(withExtension(line).endsWith(QStringLiteral(".qvd"), Qt::CaseInsensitive));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    readsAsAFile(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    parsesAsALine(data, size);
    return 0;
}
