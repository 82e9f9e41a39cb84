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
    // Measurements are kept as waiting for the plant's broker until it acknowledges them, and
    // pruning leaves them alone. Off: they are stored as not for a broker.
    bool outbox = false;
    // The names the bench publishes under, with the outbox: each run keeps those it was taken
    // under, so that what of it waits goes out under them, whatever the names are by then.
    QString site = {};
    QString bench = {};
    // How often what was handed over is written: sooner means a measurement reaches the
    // broker sooner, at the cost of more, smaller transactions.
    int batchIntervalMs = 100;
};

} // namespace uac
