/*
 * Builds the default kit and converts smoothing levels between their text forms. The default kit
 * is made on first use and shared from then on. numberFromText finds the longest leading number in
 * a text and lets Qt convert just that prefix; truncateToInt then turns it into a clamped int. The
 * kit-file forms add one to the row index and the record forms carry the index itself, and both
 * read back through these two helpers.
 */
#include "LensKit.h"

#include <cmath>
#include <limits>

namespace Kit {

namespace {

LensKit makeDefaultKit()
{
    // clang-format off
    const char *const focalLengths[SlotCount] = {"18", "28", "35", "50", "85", "100", "135", "150"};
    // clang-format on
    LensKit kit;
    for (int i = 0; i < SlotCount; ++i) {
        kit[i] = LensSlot {
            .LensName = QString::number(i + 1) + QStringLiteral(" EMPTY"),
            .FocalLength = QString::fromLatin1(focalLengths[i]),
            .FStop = QStringLiteral("2.4"),
            .MinFocus = QStringLiteral("39"),
            .Smoothing = 4, // the row "5"
            .MotorDirection = QString(), // not part of it
            .MinADFocus = QStringLiteral("0"),
            .MaxADFocus = QStringLiteral("63000"),
        };
    }
    return kit;
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Index just past the run of digits that starts at `i`.
qsizetype skipDigits(QStringView text, qsizetype i)
{
    while (i < text.size() && isDigit(text[i]))
        ++i;
    return i;
}

} // namespace

const LensKit &defaultKit()
{
    // Initialised once, on the first call, so every caller gets a reference to the same object.
    static const LensKit kit = makeDefaultKit();
    return kit;
}

QString resetMessage()
{
    return QStringLiteral("Lenses reset to defaults");
}

double numberFromText(QStringView text)
{
    qsizetype i = 0;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    const qsizetype intStart = i;
    i = skipDigits(text, i);
    qsizetype digits = i - intStart;
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        const qsizetype fracEnd = skipDigits(text, i + 1);
        digits += fracEnd - (i + 1);
        i = fracEnd;
    }
    // A lone sign or dot has no digits, so "-" and "." give 0.
    if (digits == 0)
        return 0.0;
    // An exponent counts only when digits follow it: "5e" is 5.
    if (i < text.size() && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        if (j < text.size() && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-')))
            ++j;
        const qsizetype expEnd = skipDigits(text, j);
        // A dangling exponent is left out of the prefix: for "5e+", j stops past the sign, expEnd
        // equals j, and only "5" is converted.
        if (expEnd > j)
            i = expEnd;
    }
    bool ok = false;
    // Only the scanned prefix is converted, so trailing text is ignored: "2.4mm" gives 2.4.
    const double value = text.first(i).toString().toDouble(&ok);
    if (ok)
        return value;
    // Only an exponent too large for a double fails here.
    return text[0] == QLatin1Char('-') ? -std::numeric_limits<double>::infinity()
                                       : std::numeric_limits<double>::infinity();
}

int truncateToInt(double value)
{
    if (std::isnan(value))
        return 0;
    const double t = std::trunc(value);
    // The bounds are compared as doubles before the cast, so the conversion to int never sees an
    // out-of-range value: 3e9 gives INT_MAX.
    if (t <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (t >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(t);
}

namespace Smoothing {

QStringList rowTexts()
{
    QStringList rows;
    for (int level = 1; level <= Levels; ++level)
        rows << QString::number(level);
    return rows;
}

QString kitFileText(int row)
{
    if (row < 0 || row >= Levels)
        return QString();
    return QString::number(row + 1);
}

int rowFromKitFileText(QStringView field)
{
    // For example, "12abc" gives 12 - 1 = 11, which names no row; smoothingRow then maps it to
    // NoRow.
    return truncateToInt(numberFromText(field) - 1.0);
}

QString recordText(int row)
{
    return QString::number(row);
}

int rowFromRecordText(QStringView character)
{
    // No offset is applied, so "-1" reads back as -1, the no-row value that recordText writes.
    return truncateToInt(numberFromText(character));
}

} // namespace Smoothing

} // namespace Kit
