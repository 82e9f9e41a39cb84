#pragma once

#include <QString>

namespace uac {

// Reads the hexadecimal digits of `text` (everything else is ignored); the rightmost eight
// are a 32-bit two's complement pattern, fewer are an unsigned number.
// Throws std::overflow_error for a text longer than 32767 characters.
qint32 hextolong(const QString &text);

// `value` rounded half to even, as upper-case hexadecimal zero-padded to `width` characters
// (cut to the last `width`). Throws std::overflow_error when the rounded value lies outside
// the signed 32-bit range, std::invalid_argument for a negative width.
QString hexpad(double value, int width);

} // namespace uac
