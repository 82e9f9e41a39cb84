#include "util/hex.h"

#include "util/numbers.h"

#include <stdexcept>

namespace uac {

namespace {

int hexDigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

} // namespace

qint32 hextolong(const QString &text)
{
    if (text.size() > 32767)
        throw std::overflow_error("hextolong: text longer than 32767 characters");
    // Shifting into 32 bits keeps exactly the rightmost eight digits. Eight digits are then a
    // two's complement pattern; fewer can never reach the sign bit.
    quint32 bits = 0;
    for (const QChar c : text) {
        const int digit = hexDigitValue(c.unicode());
        if (digit >= 0)
            bits = (bits << 4) | quint32(digit);
    }
    return static_cast<qint32>(bits);
}

std::optional<qint32> hextolongStrict(QStringView text)
{
    constexpr qsizetype digits = 8;
    if (text.size() != digits)
        return std::nullopt;
    quint32 bits = 0;
    for (const QChar c : text) {
        const int digit = hexDigitValue(c.unicode());
        if (digit < 0)
            return std::nullopt;
        bits = (bits << 4) | quint32(digit);
    }
    return static_cast<qint32>(bits);
}

QString hexpad(double value, int width)
{
    const double rounded = roundHalfEven(value);
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0))
        throw std::overflow_error("hexpad: value outside the signed 32-bit range");
    if (width < 0)
        throw std::invalid_argument("hexpad: negative width");

    constexpr int padding = 18;
    char text[padding + 8];
    int digits = 0;
    char reversed[8];
    quint32 bits = static_cast<quint32>(static_cast<qint32>(rounded));
    do {
        reversed[digits++] = "0123456789ABCDEF"[bits & 0xF];
        bits >>= 4;
    } while (bits != 0);
    const int length = padding + digits;
    for (int i = 0; i < padding; ++i)
        text[i] = '0';
    for (int i = 0; i < digits; ++i)
        text[padding + i] = reversed[digits - 1 - i];

    const int kept = width < length ? width : length;
    return QString::fromLatin1(text + length - kept, kept);
}

} // namespace uac
