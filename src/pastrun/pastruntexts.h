#pragma once

#include "stats/statstexts.h"

#include <QString>

// The texts of past runs read from the journal: their table and what goes wrong reading them.
namespace uac::pastruntexts {

// Names the newest run where a run's number is asked for.
inline const QString lastRun = QStringLiteral("last");
// The end of a run that did not end (it goes on, or the program was stopped without closing).
inline const QString notEnded = QStringLiteral("not ended");

// The columns of the table of runs, in order.
inline const QString columnId = QStringLiteral("Run");
inline const QString columnLot = QStringLiteral("Lot");
inline const QString columnOperator = QStringLiteral("Operator");
inline const QString columnPort = QStringLiteral("Port");
inline const QString columnStart = QStringLiteral("Start");
inline const QString columnEnd = QStringLiteral("End");
inline const QString columnSamples = QStringLiteral("Samples");
inline const QString columnYield = QStringLiteral("Yield");
inline const QString &columnReadable = statstexts::figureReadable;
inline const QString &columnCpu = statstexts::figureCpu;
inline const QString &columnPpu = statstexts::figurePpu;
// Measurements of the run the plant's broker has not acknowledged: empty for none.
inline const QString columnNotSent = QStringLiteral("Not sent");

// %1 the journal file, %2 why.
inline const QString journalUnreadable = QStringLiteral("the journal %1 cannot be read: %2");
// %1 what was given.
inline const QString notARun = QStringLiteral("'%1' names no run: give a run's number or 'last'");
// %1 the run's number, %2 the journal file.
inline const QString noSuchRun = QStringLiteral("there is no run %1 in the journal %2");
// The run going on, which the journal does not hold (yet): %1 the journal file.
inline const QString runNotJournaled
    = QStringLiteral("the current run is not in the journal %1 yet; try again in a moment");
// %1 the journal file.
inline const QString noRuns = QStringLiteral("the journal %1 holds no run");

// %1 the number of samples of a run whose measurements were pruned, in the table of runs.
inline const QString prunedSamples = QStringLiteral("%1 (pruned)");
// Why a pruned run has no measurements to export: %1 the run, %2 when, %3 its summary's samples.
inline const QString prunedOn
    = QStringLiteral("the measurements of run %1 were pruned from the journal on %2 (its summary "
                     "counted %3 samples); only its summary is kept");
// The same for a journal that did not note when: %1 the run, %2 its summary's samples.
inline const QString prunedAtAnUnknownTime
    = QStringLiteral("the measurements of run %1 are no longer in the journal (its summary "
                     "counted %2 samples): they were pruned; only its summary is kept");
// Why a read or a file was not finished: the operator stopped it.
inline const QString cancelled = QStringLiteral("cancelled");
// %1 the journal, never written over by an export or a report.
inline const QString outputIsJournal
    = QStringLiteral("it is the journal %1 or one of its files, which are never overwritten");
// %1 the file, %2 why.
inline const QString notWritten = QStringLiteral("%1 not written: %2");

} // namespace uac::pastruntexts
