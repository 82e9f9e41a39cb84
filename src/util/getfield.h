#pragma once

#include <QString>

namespace uac {

// Splits `text` at `delimiter`. n = -1 trims delimiter characters off both ends (and stores
// the left-trimmed text back into `text`); n >= 1 returns field n (empty when there are fewer
// fields, or n > 8000); n = 0 or n <= -2 returns the number of fields as decimal digits.
// A delimiter of " " or "" splits at runs of spaces and is set to " " in the caller's variable.
// Throws std::out_of_range when the position table of 8001 slots would overflow.
QString getfield(QString &text, qint32 n, QString &delimiter);

} // namespace uac
