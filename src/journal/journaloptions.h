#pragma once

#include <QString>
#include <QtGlobal>

namespace uac {

// Where the journal lives and how much it keeps.
struct JournalOptions
{
    QString folder; // holds journal.sqlite; made when missing
    // The measurements of runs that ended longer ago than this are pruned.
    int keepDays = 90;
    // Beyond this many bytes in use, the measurements of the oldest runs are pruned.
    qint64 maxBytes = qint64(2) * 1024 * 1024 * 1024;
    // Measurements held in memory while the file cannot be written; beyond, the oldest go.
    qsizetype backlogLimit = 1000000;
};

} // namespace uac
