#include "util/numbers.h"

#include <QVarLengthArray>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace uac {

namespace {

// The longest leading decimal number of a text: optional blanks, an optional sign, then digits
// with at most one "." among them. What numericValue reads and isWholeDecimal asks to be all.
struct LeadingNumber
{
    QStringView digits; // the digits and the point, without blanks or sign
    bool negative = false;
    bool anyDigit = false;
    qsizetype end = 0; // where the number ends in the text
};

LeadingNumber leadingNumber(QStringView text)
{
    LeadingNumber number;
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    if (i < size && (text[i] == u'+' || text[i] == u'-')) {
        number.negative = text[i] == u'-';
        ++i;
    }
    const qsizetype first = i;
    bool point = false;
    for (; i < size; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9')
            number.anyDigit = true;
        else if (c == u'.' && !point)
            point = true;
        else
            break;
    }
    number.digits = text.sliced(first, i - first);
    number.end = i;
    return number;
}

} // namespace

double numericValue(QStringView text)
{
    const LeadingNumber number = leadingNumber(text);
    if (!number.anyDigit)
        return 0.0;

    // The number is copied as ASCII so the parse cannot depend on the C locale.
    QVarLengthArray<char, 64> ascii(number.digits.size(), 0);
    bool point = false;
    bool nonZeroWhole = false;
    for (qsizetype i = 0; i < number.digits.size(); ++i) {
        const char c = char(number.digits[i].unicode());
        point = point || c == '.';
        nonZeroWhole = nonZeroWhole || (!point && c != '0');
        ascii[i] = c;
    }

    double value = 0.0;
    const auto [end, error] = std::from_chars(
        ascii.data(), ascii.data() + ascii.size(), value, std::chars_format::fixed);
    Q_UNUSED(end);
    if (error == std::errc::result_out_of_range)
        value = nonZeroWhole ? std::numeric_limits<double>::infinity() : 0.0;
    if (value == 0.0)
        return 0.0; // never -0
    return number.negative ? -value : value;
}

bool isWholeDecimal(QStringView text)
{
    const LeadingNumber number = leadingNumber(text);
    return number.anyDigit && number.end == text.size();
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
