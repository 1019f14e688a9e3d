// libFuzzer target: the first frame of an arbitrary read, the reply and
// record fields taken out of it, and a lens record built from an arbitrary
// name. Aborts when a result breaks what the windows rely on.
#include "UnitProtocol.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace UnitProtocol;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void readsFirstFrame(QByteArrayView read)
{
    const QString payload = firstFramePayload(read);
    check(payload.size() <= read.size());
    check(!payload.contains(QLatin1Char(ETX)));
    check((kindOf(payload) == FrameKind::None) == (payload.isEmpty() || !QStringLiteral("DLV").contains(payload[0])));

    const VersionParts version = versionReplyParts(payload);
    check(version.first.size() <= 2 && version.second.size() <= 2);
    const DiagReading sample = diagSampleFields(payload);
    check(sample.feet.size() <= 2 && sample.inches.size() <= 2 && sample.adFocus.size() <= 5);

    if (const std::optional<DiagReading> reading = monitorReading(read))
        check(read.contains('D') && reading->feet.size() <= 2 && reading->inches.size() <= 2);

    const ReadBackLens lens = decodeLensRecord(payload);
    const Kit::LensSlot &v = lens.values;
    check(lens.lensNumber.size() <= 1 && v.LensName.size() <= 16);
    check(v.FocalLength.size() <= 3 && v.MinFocus.size() <= 3);
    check(v.MinADFocus.size() <= 5 && v.MaxADFocus.size() <= 5);
    check(v.FStop.isEmpty() && v.MotorDirection.isEmpty());
    check(lens.slot >= 0 && lens.slot <= 8 && v.Smoothing >= 0 && v.Smoothing <= 9);
    const QString next = nextLensNumber(lens.lensNumber);
    check(next.toInt() >= 1 && next.toInt() <= 10);
}

// The same bytes as UTF-16 text (lone surrogates included) for a lens name:
// the record keeps its 41 characters, gives the name back and carries it in
// upper case.
void encodesName(const uint8_t *data, size_t size)
{
    if (size < 1)
        return;
    const int slot = 1 + data[0] % 8;
    Kit::LensSlot sent;
    sent.LensName = QString::fromUtf16(reinterpret_cast<const char16_t *>(data + 1), qsizetype((size - 1) / 2));
    sent.FocalLength = QStringLiteral("35");
    sent.MinFocus = QStringLiteral("39");
    sent.Smoothing = 4;
    sent.MinADFocus = QStringLiteral("0");
    sent.MaxADFocus = QStringLiteral("63000");
    sent.MotorDirection = QStringLiteral("0");

    const QByteArray record = LensRecord(sent, slot);
    check(record.size() == LensRecordLength + 2);
    const ReadBackLens lens = decodeLensRecord(firstFramePayload(record));
    check(lens.slot == slot);
    check(lens.values.LensName == QString::fromLatin1(toUnitLatin1(lensNameField(sent.LensName, slot))));
    // Upper case on the wire: no byte of the name has an upper case other
    // than itself (a letter whose upper case Latin-1 lacks goes out as '?').
    for (const QChar c : lens.values.LensName)
        check(c.toUpper() == c);
    check(lens.values.FocalLength == QStringLiteral("035") && lens.values.Smoothing == 4);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    readsFirstFrame(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    encodesName(data, size);
    return 0;
}
