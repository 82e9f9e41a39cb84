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
inline const QString bench = QStringLiteral("Bench");
inline const QString site = QStringLiteral("Site");
// %1 the run's host: the bench's name when plant.conf names none.
inline const QString benchIsHost
    = QStringLiteral("%1 (the host's name: plant.conf names no bench)");
inline const QString noSite = QStringLiteral("— (plant.conf names no site)");
inline const QString host = QStringLiteral("Host");
inline const QString port = QStringLiteral("Port");
inline const QString version = QStringLiteral("Program version");
inline const QString start = QStringLiteral("Start");
inline const QString end = QStringLiteral("End");
inline const QString limit = QStringLiteral("Limit");
inline const QString made = QStringLiteral("Report made");
// %1 when, %2 the version of the program that made it.
inline const QString madeBy = QStringLiteral("%1 by uA Current %2");
// A field the journal holds no text for.
inline const QString notGiven = QStringLiteral("—");
// %1 the time, %2 why the run ended.
inline const QString endedWithReason = QStringLiteral("%1 (%2)");
inline const QString notEnded
    = QStringLiteral("not ended: the run went on, or the program was stopped without closing");
// %1 the limit.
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

inline const QString verdict = QStringLiteral("Lot verdict");
inline const QString accepted = QStringLiteral("ACCEPTED");
inline const QString rejected = QStringLiteral("REJECTED");
inline const QString noVerdict = QStringLiteral("NO VERDICT");
// %1 the yield, %2 the parts passed, %3 the parts, %4 the least yield, %5 plant.conf.
inline const QString acceptedBecause
    = QStringLiteral("The yield of %1 % (%2 of %3 parts passed, each as judged against the "
                     "limit in force when it was measured) is at least the minimum yield of "
                     "%4 % that minimum_yield in %5 sets.");
inline const QString rejectedBecause
    = QStringLiteral("The yield of %1 % (%2 of %3 parts passed, each as judged against the "
                     "limit in force when it was measured) is below the minimum yield of %4 % "
                     "that minimum_yield in %5 sets.");
// %1 plant.conf.
inline const QString noRule
    = QStringLiteral("No acceptance rule is set: %1 names no minimum_yield (the least yield, in "
                     "percent, at which a lot is accepted), so this report judges no lot.");
// %1 what minimum_yield says, %2 plant.conf.
inline const QString unreadableRule
    = QStringLiteral("The acceptance rule cannot be read: minimum_yield = %1 in %2 is no "
                     "percentage from 0 to 100, so this report judges no lot.");
// %1 the least yield, %2 plant.conf.
inline const QString nothingToJudge
    = QStringLiteral("The run holds no measurement to judge against the minimum yield of %1 % "
                     "that minimum_yield in %2 sets.");

inline const QString limits = QStringLiteral("Limits in force");
inline const QString columnLimit = QStringLiteral("Limit (µA)");
inline const QString columnFrom = QStringLiteral("From");
inline const QString columnTo = QStringLiteral("To");
inline const QString columnSet = QStringLiteral("Set");
inline const QString columnSamples = QStringLiteral("Samples");
inline const QString columnPasses = QStringLiteral("Pass");
inline const QString columnFails = QStringLiteral("Fail");
inline const QString columnYield = QStringLiteral("Yield");
// %1 the sample's number, %2 its time.
inline const QString sampleAt = QStringLiteral("sample %1\n%2");
inline const QString setEntered = QStringLiteral("entered");
inline const QString setRead = QStringLiteral("read from the device");
inline const QString setSent = QStringLiteral("sent to the device");
inline const QString setNotTold = QStringLiteral("not in the run's events");
inline const QString setAtStart = QStringLiteral("in force when the run began");
inline const QString noLimitSpans = QStringLiteral("No measurement, so no limit was in force.");

inline const QString review = QStringLiteral("Review and approval");
inline const QString reviewedBy = QStringLiteral("Reviewed by");
inline const QString approvedBy = QStringLiteral("Approved by");
inline const QString signName = QStringLiteral("Name");
inline const QString signDate = QStringLiteral("Date");
inline const QString signature = QStringLiteral("Signature");

inline const QString statistics = QStringLiteral("Statistics");

// The capability block: each index with its n and bound, or why it has none, then how they are
// worked out, so the page stands without the manual.
inline const QString capability = QStringLiteral("Capability against the upper limit");
// %1 the index, %2 its lower bound, %3 n.
inline const QString indexWithBoundAndN
    = QStringLiteral("%1, one-sided 95 % lower bound %2, from n = %3 readable currents");
// %1 the index, %2 n.
inline const QString indexWithN = QStringLiteral("%1, from n = %2 readable currents");
// %1 why there is none.
inline const QString indexNone = QStringLiteral("— (%1)");
inline const QString baseline = QStringLiteral("Baseline");
// %1 when it was set, %2 the key of the run it came of, %3 k.
inline const QString baselineSource
    = QStringLiteral("set %1 from run %2, subgroups of %3 (see the control chart)");
inline const QString noBaselineSet = QStringLiteral("none set by the end of this run");
inline const QString capabilityDefinitions = QStringLiteral(
    "Cpu = (limit − mean) / (3 σw), σw = MR̄ / 1.128 from the moving ranges of consecutive "
    "readable currents: the within variation (an unreadable measurement breaks the pair). Ppu = "
    "(limit − mean) / (3 s), s the overall standard deviation (n − 1). Both against the limit of "
    "the latest measurement. Lower bounds by Bissell's approximation, index − 1.645 √(1/(9n) + "
    "index² / (2(n − 1))).");
inline const QString chart = QStringLiteral("Currents of the whole run");
inline const QString histogram = QStringLiteral("Distribution of the run");
inline const QString events = QStringLiteral("Events");
inline const QString controlChart = QStringLiteral("Control chart of the subgroup means");
// %1 k, %2 the rules, %3 when the baseline was set, %4 the run it came of.
inline const QString controlNote = QStringLiteral(
    "Subgroups of %1 currents, judged by the %2 against the baseline set %3 from run %4.");
inline const QString westernElectric = QStringLiteral("Western Electric rules 1–4");
inline const QString nelson = QStringLiteral("Nelson rules 1–8");
inline const QString noBaseline = QStringLiteral(
    "No baseline was set by the end of this run: nothing was judged out of control.");
inline const QString alarms = QStringLiteral("Alarms and acknowledgements");
inline const QString noAlarms = QStringLiteral("No alarm, baseline or acknowledgement in this run");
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
