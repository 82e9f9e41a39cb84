#include "stats/runname.h"

#include "stats/statstexts.h"

namespace uac {

bool RunNameField::check(const QString &text)
{
    m_text.clear();
    m_error.clear();
    const QString trimmed = text.trimmed();
    qsizetype characters = 0;
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        ++characters;
        char32_t character = trimmed.at(i).unicode();
        if (QChar::isHighSurrogate(character) && i + 1 < trimmed.size()
            && trimmed.at(i + 1).isLowSurrogate()) {
            character = QChar::surrogateToUcs4(trimmed.at(i), trimmed.at(i + 1));
            ++i;
        }
        // Control, format, private and unassigned characters, and half a surrogate pair
        // (whose code is a surrogate, never printable).
        if (!QChar::isPrint(character)) {
            m_error = statstexts::runNameUnprintable.arg(
                QStringLiteral("U+%1").arg(uint(character), 4, 16, QLatin1Char('0')).toUpper());
            return false;
        }
    }
    if (characters > maxChars) {
        m_error = statstexts::runNameTooLong.arg(maxChars).arg(characters);
        return false;
    }
    m_text = trimmed;
    return true;
}

} // namespace uac
