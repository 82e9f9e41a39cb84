#pragma once

#include <QString>

// Texts of capability, control limits and run rules.
namespace uac::controltexts {

// Why a capability index has no value, for the tooltip of its "—".
inline const QString tooFewCurrents = QStringLiteral("Needs at least two readable currents");
inline const QString noMovingRange
    = QStringLiteral("Needs two readable currents in a row: an unreadable one breaks the pair");
inline const QString noSpread = QStringLiteral("The currents do not vary: σ is 0");
inline const QString noLimit = QStringLiteral("No limit in force");
inline const QString beyondRange = QStringLiteral("The currents are too far apart to compute it");
inline const QString noneFromTheCurrents
    = QStringLiteral("The currents do not vary, or no two readable ones came in a row");
inline const QString notKept
    = QStringLiteral("Not kept: the run was filed by a version that did not work it out");

// Why no baseline came of the subgroups collected for one.
inline const QString baselineNoSpread
    = QStringLiteral("The baseline's currents do not vary: σ̂ is 0, nothing could be judged");
inline const QString baselineBeyondRange
    = QStringLiteral("The baseline's currents are too far apart for control limits");

// An alarm: %1 the rule's number, %2 its name.
inline const QString alarm = QStringLiteral("Out of control: rule %1 (%2)");
// An alarm's event: %1 the alarm, %2 the subgroup, %3 its mean in microamps.
inline const QString alarmAt = QStringLiteral("%1 at subgroup %2, mean %3 µA");
// %1 the rules acknowledged, "rule 1, rule 4".
inline const QString alarmsAcknowledged = QStringLiteral("Alarms acknowledged: %1");
inline const QString ruleNumber = QStringLiteral("rule %1");
inline const QString ruleSeparator = QStringLiteral(", ");

// The baseline's events. %1 the operator's reason, %2 how many subgroups, %3 of how many
// currents.
inline const QString baselineAsked
    = QStringLiteral("Set baseline: %1 (the next %2 subgroups of %3 currents give it)");
// A baseline taken from a past run: %1 the operator's reason, %2 the run's number, %3 how
// many subgroups, %4 of how many currents.
inline const QString baselineAskedFromRun
    = QStringLiteral("Set baseline: %1 (from run %2: its first %3 subgroups of %4 currents)");
// Why a past run gave no baseline: %1 the subgroups it has, %2 of how many currents, %3 how
// many a baseline needs.
inline const QString baselineTooFewSubgroups
    = QStringLiteral("The run has only %1 subgroups of %2 readable currents; a baseline needs %3");
// %1 the centre line, %2 and %3 the control limits, %4 σ̂, all in microamps; %5 k, %6 how many
// subgroups. σ̂ is written without its combining hat, which PDF text places on the wrong letter.
inline const QString baselineSet = QStringLiteral(
    "Baseline set: centre %1 µA, control limits %2 to %3 µA, σ %4 µA (estimated), %6 subgroups "
    "of %5");
// %1 why.
inline const QString baselineNotSet = QStringLiteral("No baseline: %1");
// What the chart says while nothing is judged.
inline const QString noBaseline = QStringLiteral("No baseline: nothing is judged out of control");
// %1 subgroups gathered, %2 wanted.
inline const QString collectingBaseline
    = QStringLiteral("Setting the baseline: %1 of %2 subgroups");

// The control chart's lines as the charts label them.
inline const QString centreLine = QStringLiteral("CL");
inline const QString upperLimit = QStringLiteral("UCL");
inline const QString lowerLimit = QStringLiteral("LCL");
inline const QString subgroupAxis = QStringLiteral("subgroup");

// The rule sets' names as stored and published.
inline const QString westernElectricWord = QStringLiteral("westernElectric");
inline const QString nelsonWord = QStringLiteral("nelson");

// The Western Electric rules, on the subgroup means, zones at 1, 2 and 3 σ̂ of the mean.
inline const QString westernElectric1 = QStringLiteral("one point beyond a control limit");
inline const QString westernElectric2
    = QStringLiteral("two of three points beyond 2 σ on one side of the centre line");
inline const QString westernElectric3
    = QStringLiteral("four of five points beyond 1 σ on one side of the centre line");
inline const QString westernElectric4
    = QStringLiteral("eight points on one side of the centre line");

// Nelson's eight rules.
inline const QString nelson1 = QStringLiteral("one point beyond a control limit");
inline const QString nelson2 = QStringLiteral("nine points on one side of the centre line");
inline const QString nelson3 = QStringLiteral("six points steadily increasing or decreasing");
inline const QString nelson4 = QStringLiteral("fourteen points alternating up and down");
inline const QString nelson5
    = QStringLiteral("two of three points beyond 2 σ on one side of the centre line");
inline const QString nelson6
    = QStringLiteral("four of five points beyond 1 σ on one side of the centre line");
inline const QString nelson7 = QStringLiteral("fifteen points within 1 σ of the centre line");
inline const QString nelson8
    = QStringLiteral("eight points beyond 1 σ on both sides of the centre line, none within");

} // namespace uac::controltexts
