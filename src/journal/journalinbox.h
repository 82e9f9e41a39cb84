#pragma once

#include "journal/journalitems.h"

#include <QMutex>
#include <vector>

namespace uac {

// The hand-over from the window's thread to the journal's: a list behind a mutex. Putting an
// item in costs the window's thread a lock and a move, never a wait for the disk; the journal's
// thread takes the whole list at once.
class JournalInbox
{
public:
    // Measurements at which the journal's thread is woken rather than left to its timer.
    static constexpr qsizetype batchRows = 1000;

    // At most this many measurements wait here. More can only come while the journal's thread
    // is held up inside the file system for long; those are refused and counted.
    static constexpr qsizetype limit = 1000000;

    // True when this item fills a batch: the caller then wakes the journal's thread.
    bool put(JournalItem &&item);
    // Swaps everything waiting, oldest first, into `items`, which must be empty; its room
    // takes the next items, so neither thread grows a list item by item once running.
    // `refused` gets the measurements refused since the last take.
    void take(std::vector<JournalItem> &items, qint64 *refused);

private:
    QMutex m_mutex;
    std::vector<JournalItem> m_items;
    qsizetype m_measurements = 0;
    qint64 m_refused = 0;
};

} // namespace uac
