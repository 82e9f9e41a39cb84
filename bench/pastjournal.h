#pragma once

#include <QString>
#include <QtGlobal>

namespace uac::bench {

// Writes a journal as `path` straight into the file, for the benchmarks of past runs: `runs`
// ended runs of `each` measurements, then one ended run of `big` measurements, currents spread
// around the limit as a real run has them. False when it could not.
bool writeJournal(const QString &path, int runs, qint64 each, qint64 big);

} // namespace uac::bench
