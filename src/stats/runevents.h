#pragma once

#include "responses/measurementstream.h"

#include <QString>
#include <QtGlobal>
#include <deque>
#include <optional>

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

// Whether `text` of `kind` is the event `previousText` of `previousKind` once more. The same
// kind and words; for what is said over and over while a fault lasts (the status line of a log
// that stays blocked counts its waiting lines, the broker's and the journal's states) the
// figures in it may differ. A limit's or a port's event is a new one whenever its value is.
bool isRepeatOf(
    EventKind kind, const QString &text, EventKind previousKind, const QString &previousText);

// The events in the order they came, newest first, up to a bound. An event is counted on the
// newest entry instead of listed again when it is that entry's event once more (isRepeatOf) or
// goes on with it (RunEvent::continuesLast), and the entry then reads as the latest said it. When
// the bound is reached the oldest entry goes, and the log counts how many went.
class RunEventLog
{
public:
    explicit RunEventLog(qsizetype capacity);

    void add(EventKind kind, const QString &text, qint64 wallMs, bool continuesLast = false);
    // An event that came `repeats` times in a row, the last at `lastWallMs`, as a journal keeps
    // it.
    void add(
        EventKind kind, const QString &text, qint64 firstWallMs, qint64 lastWallMs, qint64 repeats);

    qsizetype size() const { return qsizetype(m_entries.size()); }
    qsizetype capacity() const { return m_capacity; }
    // 0 is the newest.
    const RunEventEntry &at(qsizetype index) const { return m_entries[size_t(index)]; }
    // Entries ever listed (repeats not counted), and of them those that went for the bound.
    qint64 added() const { return m_added; }
    qint64 dropped() const { return m_dropped; }

private:
    void add(const RunEventEntry &entry, bool continuesLast);

    std::deque<RunEventEntry> m_entries;
    qsizetype m_capacity;
    qint64 m_added = 0;
    qint64 m_dropped = 0;
};

// Folds an event that comes right after itself, or goes on with the last one
// (RunEvent::continuesLast), into the first, for the journal and the broker's topic: one event with
// a count and the time of the last, not one per measurement while a fault lasts.
class EventRepeats
{
public:
    // The repeats of the last new event so far.
    struct Streak
    {
        qint64 repeats = 1; // how often it came, the first time included
        qint64 lastWallMs = 0;
        QString text; // as the latest said it, as stored
    };

    // True when `event` repeats the last one: it is counted into the streak. False when it is
    // new: the streak starts afresh with it.
    bool add(const RunEvent &event);
    const Streak &streak() const { return m_streak; }
    // Nothing came yet, as at the start of a run.
    void clear();

private:
    struct Told
    {
        EventKind kind;
        QString text; // as stored
    };
    std::optional<Told> m_last;
    Streak m_streak;
};

} // namespace uac
