#include "stats/runname.h"

#include "stats/statstexts.h"

namespace uac {

bool RunNameField::check(const QString &text)
{
    m_text.clear();
    m_error.clear();
    // Checked before the spaces around it are dropped: trimming also drops line breaks and
    // tabs, which would then pass unseen at either end.
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t character = text.at(i).unicode();
        if (QChar::isHighSurrogate(character) && i + 1 < text.size()
            && text.at(i + 1).isLowSurrogate()) {
            character = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        // Control, format, private and unassigned characters, half a surrogate pair (whose
        // code is a surrogate, never printable), and the line and paragraph separators, which
        // Qt counts as printable but which break a line.
        const QChar::Category category = QChar::category(character);
        if (!QChar::isPrint(character) || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph) {
            m_error = statstexts::runNameUnprintable.arg(
                QStringLiteral("U+%1").arg(uint(character), 4, 16, QLatin1Char('0')).toUpper());
            return false;
        }
    }
    const QString trimmed = text.trimmed();
    const qsizetype characters = QStringView(trimmed).toUcs4().size();
    if (characters > maxChars) {
        m_error = statstexts::runNameTooLong.arg(maxChars).arg(characters);
        return false;
    }
    m_text = trimmed;
    return true;
}

} // namespace uac
