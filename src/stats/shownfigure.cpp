#include "stats/shownfigure.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace uac {

namespace {

// From here on a figure is shown with an exponent: written out it would take more room than
// a glance can read, and the largest double has 309 digits.
constexpr double largestFixed = 1e9;

// Written out in full; no minus sign in front of a value that rounds to zero.
QString fixed(double value, int decimals)
{
    // Room for the largest double written out in full, with sign, point and decimals.
    char text[400];
    const auto [end, error]
        = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    if (error != std::errc())
        return QString::number(value, 'f', decimals);
    const char *begin = text;
    if (*begin == '-' && std::all_of(begin + 1, static_cast<const char *>(end), [](char c) {
            return c == '0' || c == '.';
        }))
        ++begin;
    return QString::fromLatin1(begin, end - begin);
}

} // namespace

ShownFigure shownFigure(double value, int decimals)
{
    if (!std::isfinite(value) || std::abs(value) < largestFixed)
        return { fixed(value, decimals), QString() };
    return { QString::number(value, 'e', decimals), fixed(value, decimals) };
}

} // namespace uac
