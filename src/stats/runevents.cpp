#include "stats/runevents.h"

#include <algorithm>

namespace uac {

RunEventLog::RunEventLog(qsizetype capacity)
    : m_capacity(std::max<qsizetype>(1, capacity))
{ }

void RunEventLog::add(EventKind kind, const QString &text, qint64 wallMs)
{
    if (!m_entries.empty() && m_entries.front().kind == kind && m_entries.front().text == text) {
        RunEventEntry &repeated = m_entries.front();
        repeated.lastWallMs = wallMs;
        ++repeated.repeats;
        return;
    }
    m_entries.push_front(RunEventEntry { kind, text, wallMs, wallMs, 1 });
    ++m_added;
    if (qsizetype(m_entries.size()) > m_capacity) {
        m_entries.pop_back();
        ++m_dropped;
    }
}

} // namespace uac
