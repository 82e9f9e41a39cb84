#include "util/numbers.h"

#include <QVarLengthArray>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace uac {

double numericValue(QStringView text)
{
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < size && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }

    // The number is copied as ASCII so the parse cannot depend on the C locale.
    QVarLengthArray<char, 64> ascii;
    bool point = false;
    bool anyDigit = false;
    bool nonZeroWhole = false;
    for (; i < size; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            anyDigit = true;
            nonZeroWhole = nonZeroWhole || (!point && c != u'0');
            ascii.append(char(c));
        } else if (c == u'.' && !point) {
            point = true;
            ascii.append('.');
        } else {
            break;
        }
    }
    if (!anyDigit)
        return 0.0;

    double value = 0.0;
    const auto [end, error] = std::from_chars(
        ascii.data(), ascii.data() + ascii.size(), value, std::chars_format::fixed);
    Q_UNUSED(end);
    if (error == std::errc::result_out_of_range)
        value = nonZeroWhole ? std::numeric_limits<double>::infinity() : 0.0;
    if (value == 0.0)
        return 0.0; // never -0
    return negative ? -value : value;
}

bool isWholeDecimal(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    bool point = false;
    bool anyDigit = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9')
            anyDigit = true;
        else if (c == u'.' && !point)
            point = true;
        else
            return false;
    }
    return anyDigit;
}

QString formatFixed3(double value)
{
    // Room for the largest double written out in full, with sign, point and decimals.
    char text[400];
    const auto [end, error]
        = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3);
    if (error != std::errc())
        return QString::number(value, 'f', 3);
    const char *begin = text;
    if (*begin == '-' && std::all_of(begin + 1, static_cast<const char *>(end), [](char c) {
            return c == '0' || c == '.';
        }))
        ++begin; // a value that rounds to zero shows no sign
    return QString::fromLatin1(begin, end - begin);
}

double roundHalfEven(double value)
{
    // The program never changes the floating-point rounding mode, so it is to-nearest-even.
    return std::nearbyint(value);
}

} // namespace uac
