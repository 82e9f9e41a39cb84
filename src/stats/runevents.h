#pragma once

#include "responses/measurementstream.h"

#include <QString>
#include <QtGlobal>
#include <deque>

namespace uac {

// Something the monitor lists: what the main window reported, and what the run model saw.
struct RunEventEntry
{
    EventKind kind = EventKind::Status;
    QString text; // as the list shows it
    qint64 firstWallMs = 0;
    qint64 lastWallMs = 0;
    qint64 repeats = 1;
};

// The events in the order they came, newest first, up to a bound. An event is counted on the
// newest entry instead of listed again only when it is that entry's event once more: the same
// kind and the same text, every value in it included. When the bound is reached the oldest
// entry goes, and the log counts how many went.
class RunEventLog
{
public:
    explicit RunEventLog(qsizetype capacity);

    void add(EventKind kind, const QString &text, qint64 wallMs);

    qsizetype size() const { return qsizetype(m_entries.size()); }
    qsizetype capacity() const { return m_capacity; }
    // 0 is the newest.
    const RunEventEntry &at(qsizetype index) const { return m_entries[size_t(index)]; }
    // Entries ever listed (repeats not counted), and of them those that went for the bound.
    qint64 added() const { return m_added; }
    qint64 dropped() const { return m_dropped; }

private:
    std::deque<RunEventEntry> m_entries;
    qsizetype m_capacity;
    qint64 m_added = 0;
    qint64 m_dropped = 0;
};

} // namespace uac
