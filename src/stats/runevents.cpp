#include "stats/runevents.h"

#include <algorithm>

namespace uac {

namespace {

// Two texts alike but for their numbers (counts, sizes, values) are the same message.
bool sameBesidesNumbers(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        const bool digitA = a.at(i).isDigit();
        const bool digitB = b.at(j).isDigit();
        if (digitA && digitB) {
            while (i < a.size() && a.at(i).isDigit())
                ++i;
            while (j < b.size() && b.at(j).isDigit())
                ++j;
            continue;
        }
        if (a.at(i) != b.at(j))
            return false;
        ++i;
        ++j;
    }
    return i == a.size() && j == b.size();
}

} // namespace

RunEventLog::RunEventLog(qsizetype capacity)
    : m_capacity(std::max<qsizetype>(1, capacity))
{ }

void RunEventLog::add(RunEventEntry::Kind kind, const QString &text, qint64 wallMs)
{
    const size_t searched = std::min<size_t>(m_entries.size(), lookBack);
    for (size_t i = 0; i < searched; ++i) {
        RunEventEntry &entry = m_entries[i];
        if (entry.kind != kind || !sameBesidesNumbers(entry.text, text))
            continue;
        RunEventEntry repeated = std::move(entry);
        m_entries.erase(m_entries.begin() + qsizetype(i));
        repeated.text = text;
        repeated.lastWallMs = wallMs;
        ++repeated.repeats;
        m_entries.push_front(std::move(repeated));
        return;
    }
    m_entries.push_front(RunEventEntry { kind, text, wallMs, wallMs, 1 });
    if (qsizetype(m_entries.size()) > m_capacity)
        m_entries.pop_back();
}

} // namespace uac
