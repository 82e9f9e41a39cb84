#pragma once

#include <QString>
#include <QStringView>

namespace uac {

// The device speaks of currents in thousandths of a microamp (nanoamps).
constexpr double thousandthsPerMicroamp = 1000.0;

// The longest leading decimal number of `text` after leading blanks: optional sign, digits,
// at most one "." as the point; the rest is ignored and a text without one reads as 0.
// Independent of the locale. A number beyond the range of a double reads as +/-infinity.
double numericValue(QStringView text);

// True when `text` is a whole decimal number and nothing else: optional leading blanks, an
// optional sign, digits with at most one "." among them and at least one digit.
bool isWholeDecimal(QStringView text);

// `value` in the pattern "0.000": at least one integer digit, "." and exactly three decimals.
QString formatFixed3(double value);

// Nearest whole number, a half going to the even neighbour (40000.5 -> 40000, 40001.5 -> 40002).
double roundHalfEven(double value);

} // namespace uac
