#include "KitFile.h"

#include "ReplacingFile.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QStringDecoder>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

namespace Kit::File {

namespace {

constexpr QLatin1Char Tab('\t');
constexpr QLatin1String Extension(".qvd");

// windows-1252 0x80 to 0x9F; the five bytes the code page leaves undefined
// stand for the control characters of the same value.
constexpr char16_t High1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

bool inWindows1252(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return true;
    for (char16_t mapped : High1252)
        if (mapped == c)
            return true;
    return false;
}

// One line's bytes from a device: without its line end, which is LF, CR LF
// or a lone CR. No more than MaxLineBytes + 1 bytes of a line are looked at.
enum class LineRead { Line, End, TooLong, NotText, Error };

LineRead readLine(QIODevice &device, QByteArray &line)
{
    line.clear();
    char buffer[16384];
    for (;;) {
        const qint64 n = device.peek(buffer, qint64(sizeof buffer));
        if (n < 0)
            return LineRead::Error;
        if (n == 0)
            // End of data: a last line without a line end still counts.
            return line.isEmpty() ? LineRead::End : LineRead::Line;
        // Up to the byte that makes the line too long, if it comes to that.
        const qint64 end = std::min(n, MaxLineBytes + 1 - line.size());
        qint64 i = 0;
        while (i < end && buffer[i] != '\n' && buffer[i] != '\r')
            ++i;
        // Text holds no NUL byte; UTF-16 text and binary files do.
        if (std::memchr(buffer, '\0', size_t(i)))
            return LineRead::NotText;
        line.append(buffer, i);
        if (line.size() > MaxLineBytes)
            return LineRead::TooLong;
        if (i == n) {
            if (device.skip(n) != n)
                return LineRead::Error;
            continue;
        }
        const bool cr = buffer[i] == '\r';
        if (device.skip(i + 1) != i + 1)
            return LineRead::Error;
        if (cr) {
            // CR LF is one line end; the LF may lie beyond this buffer.
            char next = 0;
            const qint64 got = device.peek(&next, 1);
            if (got < 0)
                return LineRead::Error;
            if (got == 1 && next == '\n' && device.skip(1) != 1)
                return LineRead::Error;
        }
        return LineRead::Line;
    }
}

// The lines as text: UTF-8 when every one of them is valid UTF-8, else
// windows-1252. A UTF-8 byte order mark at the start of the file is dropped
// first, so that it is part of slot 1's name in neither.
QStringList decode(QList<QByteArray> raw)
{
    if (!raw.isEmpty() && raw.first().startsWith("\xEF\xBB\xBF"))
        raw.first().remove(0, 3);
    QStringList lines;
    bool utf8 = true;
    for (const QByteArray &bytes : raw) {
        QStringDecoder decoder(
            QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        lines << decoder.decode(bytes);
        if (decoder.hasError()) {
            utf8 = false;
            break;
        }
    }
    if (utf8)
        return lines;
    lines.clear();
    for (const QByteArray &bytes : raw)
        lines << fromWindows1252(bytes);
    return lines;
}

// A loaded slot as saving writes it again: loading leaves the motor direction
// to the window, which holds its declared "0" for good.
LensSlot asSaved(LensSlot slot)
{
    slot.MotorDirection = QStringLiteral("0");
    return slot;
}

// The one length check of saving and loading: the line saving writes for the
// slot, in UTF-8, stays within MaxLineBytes.
bool fits(const LensSlot &slot)
{
    return lineOf(slot).toUtf8().size() <= MaxLineBytes;
}

// The first character in a value that a kit file cannot keep, as the kind of
// problem it makes.
std::optional<ValueProblem::Kind> unkeepable(const QString &value)
{
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'\t':
            return ValueProblem::Kind::Tab;
        case u'\n':
        case u'\r':
            return ValueProblem::Kind::LineBreak;
        case u'\0':
            return ValueProblem::Kind::Nul;
        default:
            break;
        }
    }
    return std::nullopt;
}

ReadResult notLoaded(ReadResult::Status status, int line = 0, qsizetype count = 0, const QString &error = QString())
{
    ReadResult r;
    r.status = status;
    r.line = line;
    r.count = count;
    r.error = error;
    return r;
}

const QLatin1String Folder("a folder");
const QLatin1String NoRegularFile("something other than a regular file");

#if defined(Q_OS_UNIX)
// What a file of this mode is when it is no regular file, as notAFile names it.
QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return Folder;
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    return NoRegularFile;
}
#endif

} // namespace

QString lineOf(const LensSlot &slot)
{
    const QString fields[FieldCount] = {
        slot.LensName,
        QStringLiteral("1"),
        slot.MotorDirection,
        slot.FocalLength,
        QStringLiteral("021"),
        slot.MinADFocus,
        slot.MinFocus,
        slot.MaxADFocus,
        Kit::Smoothing::kitFileText(slot.Smoothing),
        slot.FStop,
    };
    QString line = fields[0];
    for (int i = 1; i < FieldCount; ++i)
        line += Tab + fields[i];
    return line;
}

qsizetype fieldCount(QStringView line)
{
    return line.count(Tab) + 1;
}

std::optional<LensSlot> slotFromLine(QStringView line)
{
    const QList<QStringView> fields = line.split(Tab);
    if (fields.size() < FieldCount)
        return std::nullopt;
    LensSlot slot;
    slot.LensName = fields[LensNameField].toString();
    slot.FocalLength = fields[FocalLengthField].toString();
    slot.MinFocus = fields[MinFocusField].toString();
    slot.MinADFocus = fields[MinADFocusField].toString();
    slot.MaxADFocus = fields[MaxADFocusField].toString();
    slot.Smoothing = smoothingRow(fields[SmoothingField]);
    slot.FStop = fields[FStopField].toString();
    return slot;
}

int smoothingRow(QStringView field)
{
    const int row = Kit::Smoothing::rowFromKitFileText(field);
    return row >= 0 && row < Kit::Smoothing::Levels ? row : Kit::Smoothing::NoRow;
}

QByteArray lineEnd()
{
#if defined(Q_OS_WIN)
    return QByteArrayLiteral("\r\n");
#else
    return QByteArrayLiteral("\n");
#endif
}

QByteArray content(const LensKit &kit)
{
    QByteArray bytes;
    for (const LensSlot &slot : kit)
        bytes += lineOf(slot).toUtf8() + lineEnd();
    return bytes;
}

std::optional<ValueProblem> problemForSaving(const LensKit &kit)
{
    for (int i = 0; i < SlotCount; ++i) {
        const LensSlot &s = kit[i];
        const std::pair<const QString *, const char *> fields[] = {
            {&s.LensName, "lens name"},
            {&s.MotorDirection, "motor direction"},
            {&s.FocalLength, "focal length"},
            {&s.MinADFocus, "min AD focus"},
            {&s.MinFocus, "min focus"},
            {&s.MaxADFocus, "max AD focus"},
            {&s.FStop, "F-stop"},
        };
        for (const auto &[value, name] : fields) {
            if (const auto kind = unkeepable(*value))
                return ValueProblem {*kind, i + 1, QString::fromLatin1(name)};
        }
        // Loading checks the line as it would be saved again, with the motor
        // direction it leaves to the window.
        if (!fits(s) || !fits(asSaved(s))) {
            // Name the field that makes the line too long.
            const auto longest = std::max_element(std::begin(fields), std::end(fields),
                [](const auto &a, const auto &b) { return a.first->size() < b.first->size(); });
            return ValueProblem {ValueProblem::Kind::TooLong, i + 1, QString::fromLatin1(longest->second)};
        }
    }
    return std::nullopt;
}

QString describe(const ValueProblem &problem)
{
    const auto holds = [&problem](const char *what) {
        return QStringLiteral("The %1 of slot %2 holds %3, which a kit file cannot keep.")
            .arg(problem.field)
            .arg(problem.slot)
            .arg(QLatin1String(what));
    };
    switch (problem.kind) {
    case ValueProblem::Kind::Tab:
        return holds("a tab");
    case ValueProblem::Kind::LineBreak:
        return holds("a line break");
    case ValueProblem::Kind::Nul:
        return holds("a NUL character");
    case ValueProblem::Kind::TooLong:
        return QStringLiteral("The %1 of slot %2 is too long for a kit file.").arg(problem.field).arg(problem.slot);
    }
    return QString();
}

QString write(const QString &path, const LensKit &kit)
{
    ReplacingFile target(path);
    if (!target.open())
        return target.errorString();
    if (!target.write(content(kit)))
        return target.errorString();
    if (!target.commit())
        return target.errorString();
    return QString();
}

QString ReadResult::problem() const
{
    switch (status) {
    case Status::Loaded:
        return QString();
    case Status::CannotOpen:
    case Status::CannotRead:
        return error;
    case Status::TooFewLines:
        if (count == 0)
            return QStringLiteral("the file is empty; a kit file has %1 lines").arg(LineCount);
        return QStringLiteral("the file ends after line %1; a kit file has %2 lines").arg(count).arg(LineCount);
    case Status::TooFewFields:
        return QStringLiteral("line %1 has too few fields (%2 of %3)").arg(line).arg(count).arg(FieldCount);
    case Status::LineTooLong:
        return QStringLiteral("line %1 is too long for a kit file").arg(line);
    case Status::NotText:
        return QStringLiteral("the file is not a text kit file (line %1 holds a NUL byte)").arg(line);
    case Status::NotAFile:
        return QStringLiteral("it is %1, not a file").arg(error);
    }
    return QString();
}

ReadResult read(QIODevice &device)
{
    QList<QByteArray> raw;
    QByteArray bytes;
    while (raw.size() < LineCount) {
        switch (readLine(device, bytes)) {
        case LineRead::Line:
            raw << bytes;
            continue;
        case LineRead::End:
            return notLoaded(ReadResult::Status::TooFewLines, 0, raw.size());
        case LineRead::TooLong:
            return notLoaded(ReadResult::Status::LineTooLong, int(raw.size()) + 1);
        case LineRead::NotText:
            return notLoaded(ReadResult::Status::NotText, int(raw.size()) + 1);
        case LineRead::Error:
            return notLoaded(ReadResult::Status::CannotRead, 0, 0, device.errorString());
        }
    }

    ReadResult result;
    const QStringList decoded = decode(std::move(raw));
    for (int i = 0; i < LineCount; ++i) {
        const QString line = toWindowsAnsi(decoded[i]);
        const std::optional<LensSlot> slot = slotFromLine(line);
        if (!slot)
            return notLoaded(ReadResult::Status::TooFewFields, i + 1, fieldCount(line));
        // Whatever loads must save: a windows-1252 byte may take three in
        // UTF-8, and saving writes the constants a line may leave out.
        if (!fits(asSaved(*slot)))
            return notLoaded(ReadResult::Status::LineTooLong, i + 1);
        result.lines << line;
        result.kit[i] = *slot;
    }
    result.status = ReadResult::Status::Loaded;
    return result;
}

ReadResult read(const QString &path)
{
    if (const QString what = notAFile(path); !what.isNull())
        return notLoaded(ReadResult::Status::NotAFile, 0, 0, what);
    return readRegularFile(path);
}

ReadResult readRegularFile(const QString &path)
{
    QFile input;
#if defined(Q_OS_UNIX)
    // Opened without waiting: what the name stands for may have changed since
    // it was looked at, and a named pipe opened for reading would otherwise
    // wait for a writer. What was opened is read only once it is known to be
    // a regular file, whose reads never wait.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return notLoaded(ReadResult::Status::CannotOpen, 0, 0, qt_error_string(errno));
    struct stat status = {};
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        return notLoaded(ReadResult::Status::CannotOpen, 0, 0, qt_error_string(error));
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        return notLoaded(ReadResult::Status::NotAFile, 0, 0, kindOf(status.st_mode));
    }
    if (!input.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return notLoaded(ReadResult::Status::CannotOpen, 0, 0, input.errorString());
    }
#else
    input.setFileName(path);
    if (!input.open(QIODevice::ReadOnly))
        return notLoaded(ReadResult::Status::CannotOpen, 0, 0, input.errorString());
#endif
    return read(input);
}

QString notAFile(const QString &path)
{
    const QFileInfo info(path);
#if defined(Q_OS_WIN)
    if (isWindowsDeviceName(info.fileName()))
        return QStringLiteral("a device");
#endif
    if (!info.exists() || info.isFile())
        return QString(); // opening it tells what is wrong, if anything
    if (info.isDir())
        return Folder;
#if defined(Q_OS_UNIX)
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) == 0)
        return kindOf(status.st_mode);
#endif
    return NoRegularFile;
}

bool isWindowsDeviceName(QStringView fileName)
{
    QStringView base = fileName.left(fileName.indexOf(QLatin1Char('.')));
    while (base.endsWith(QLatin1Char(' ')))
        base.chop(1);
    for (const char *name : {"CON", "PRN", "AUX", "NUL"})
        if (base.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    if (base.size() != 4)
        return false;
    const QStringView stem = base.left(3);
    if (stem.compare(QLatin1String("COM"), Qt::CaseInsensitive) != 0
        && stem.compare(QLatin1String("LPT"), Qt::CaseInsensitive) != 0)
        return false;
    const char16_t last = base[3].unicode();
    return (last >= u'0' && last <= u'9') || last == u'\u00B9' || last == u'\u00B2' || last == u'\u00B3';
}

QString kitName(const QString &fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype at = name.indexOf(Extension, 0, Qt::CaseInsensitive);
    return at < 0 ? name : name.left(at);
}

QString withExtension(const QString &path)
{
    return path.endsWith(Extension, Qt::CaseInsensitive) ? path : path + Extension;
}

QString fromWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        *out++ = QChar(u >= 0x80 && u < 0xA0 ? High1252[u - 0x80] : char16_t(u));
    }
    return text;
}

QString toWindowsAnsi(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4())
        out += inWindows1252(c) ? QChar(char16_t(c)) : QLatin1Char('?');
    return out;
}

} // namespace Kit::File
