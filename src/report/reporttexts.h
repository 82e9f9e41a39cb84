#pragma once

#include <QString>

// The texts of a run's report.
namespace uac::reporttexts {

// %1 the run's number.
inline const QString title = QStringLiteral("uA Current — report of run %1");
// The document's title in its properties: %1 the run's number.
inline const QString documentTitle = QStringLiteral("Run %1");
inline const QString creator = QStringLiteral("uA Current");

inline const QString lot = QStringLiteral("Lot");
inline const QString operatorName = QStringLiteral("Operator");
inline const QString host = QStringLiteral("Host");
inline const QString port = QStringLiteral("Port");
inline const QString version = QStringLiteral("Program version");
inline const QString start = QStringLiteral("Start");
inline const QString end = QStringLiteral("End");
inline const QString limit = QStringLiteral("Limit");
// A field the journal holds no text for.
inline const QString notGiven = QStringLiteral("—");
// %1 the time, %2 why the run ended.
inline const QString endedWithReason = QStringLiteral("%1 (%2)");
inline const QString notEnded
    = QStringLiteral("not ended: the run went on, or the program was stopped without closing");
// %1 the limit.
inline const QString limitAtStart = QStringLiteral("%1 µA at the start of the run");
inline const QString noLimit = QStringLiteral("— (no measurement)");
// %1 the limit, from the summary of a run whose measurements were pruned.
inline const QString limitAtEnd = QStringLiteral("%1 µA at the end of the run");
inline const QString measurements = QStringLiteral("Measurements");
// %1 when retention pruned them.
inline const QString prunedOn
    = QStringLiteral("pruned from the journal on %1; the statistics are the run's summary, kept "
                     "in the journal");
inline const QString prunedAtAnUnknownTime
    = QStringLiteral("pruned from the journal; the statistics are the run's summary, kept in "
                     "the journal");
// %1 the sample, %2 the time, %3 the limit before, %4 the limit after.
inline const QString limitChange = QStringLiteral("changed at sample %1, %2: from %3 to %4 µA");

inline const QString statistics = QStringLiteral("Statistics");
inline const QString chart = QStringLiteral("Currents of the whole run");
inline const QString histogram = QStringLiteral("Distribution of the run");
inline const QString events = QStringLiteral("Events");
inline const QString noEvents = QStringLiteral("No events");
inline const QString noMeasurements = QStringLiteral("No measurement in this run");
// %1 how often it came in a row, %2 the time of the last.
inline const QString repeated = QStringLiteral("×%1 until %2");

// On each page: %1 its number, %2 the pages.
inline const QString pageOf = QStringLiteral("page %1 of %2");
// At the foot of each page, beside it: %1 the run's number, %2 its lot.
inline const QString footer = QStringLiteral("Run %1 · lot %2");

inline const QString pdfNotMade = QStringLiteral("the PDF could not be made");

} // namespace uac::reporttexts
