#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace uac {

// Reads the hexadecimal digits of `text` (everything else is ignored); the rightmost eight
// are a 32-bit two's complement pattern, fewer are an unsigned number.
// Throws std::overflow_error for a text longer than 32767 characters.
qint32 hextolong(const QString &text);

// Reads `text` as hextolong does, but only when it is exactly eight hexadecimal digits (either
// case) and nothing else; anything else gives no value. For a payload that the device always
// sends whole, where a stray character means a damaged frame rather than one to skip.
std::optional<qint32> hextolongStrict(QStringView text);

// `value` rounded half to even, as upper-case hexadecimal zero-padded to `width` characters
// (cut to the last `width`). Throws std::overflow_error when the rounded value lies outside
// the signed 32-bit range, std::invalid_argument for a negative width.
QString hexpad(double value, int width);

} // namespace uac
