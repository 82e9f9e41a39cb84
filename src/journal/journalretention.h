#pragma once

#include <QtGlobal>
#include <optional>

namespace uac {

class SqliteDb;
struct JournalOptions;

// Prunes the measurements of whole runs, oldest first: those of runs whose last measurement
// (or end) is older than options.keepDays before `nowMs`, then more while the file's pages in
// use hold more than options.maxBytes. The run `current` is left alone. A pruned run keeps its
// row and summary; one that never ended (the program was killed) gets its summary from its
// measurements first. A run holding measurements that wait for the plant's broker is never
// pruned, and pruning stops there; when the file is then still beyond options.maxBytes,
// `held` gets the bytes in use. Returns the number of runs pruned, or -1 when the file failed.
int pruneJournal(SqliteDb &db, const JournalOptions &options, qint64 nowMs, qint64 current,
    std::optional<qint64> *held);

} // namespace uac
