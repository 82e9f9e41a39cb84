#pragma once

#include <QString>
#include <QtGlobal>
#include <deque>

namespace uac {

// Something the monitor lists: what the main window reported, and what the run model saw.
struct RunEventEntry
{
    enum class Kind {
        Status, // a text of the main window's status line
        PortOpened,
        PortClosed,
        PortLost,
        CommandSent,
        CountsReset, // a new run began
        LimitChanged, // a measurement was judged against another limit than the one before
    };
    Kind kind = Kind::Status;
    QString text; // the latest text of a repeated event
    qint64 firstWallMs = 0;
    qint64 lastWallMs = 0;
    qint64 repeats = 1;
};

// The latest events, newest first, in bounded memory. An event like one of the few newest
// (same kind, same text once numbers are ignored: "Log not written (7 waiting): …") is not
// added again but counted on that entry, which moves to the top; so a message repeated at
// line rate, even alternating with another, cannot push every other event out.
class RunEventLog
{
public:
    static constexpr int lookBack = 8; // newest entries a repeat is looked for in

    explicit RunEventLog(qsizetype capacity);

    void add(RunEventEntry::Kind kind, const QString &text, qint64 wallMs);
    void clear() { m_entries.clear(); }

    qsizetype size() const { return qsizetype(m_entries.size()); }
    qsizetype capacity() const { return m_capacity; }
    // 0 is the newest.
    const RunEventEntry &at(qsizetype index) const { return m_entries[size_t(index)]; }

private:
    std::deque<RunEventEntry> m_entries;
    qsizetype m_capacity;
};

} // namespace uac
