#pragma once

#include "stats/statstexts.h"

#include <QDateTime>
#include <QString>

// The texts of the monitor window.
namespace uac::monitortexts {

inline const QString windowTitle = QStringLiteral("uA Current Monitor");
inline const QString openAction = QStringLiteral("Monitor…");
inline const QString settingsOrganisation = QStringLiteral("uacurrent");
inline const QString settingsApplication = QStringLiteral("monitor");
// The monitor's place and size on the screen at its last closing.
inline const QString placeKey = QStringLiteral("place");
// Where the divider between the view and the tabs below it was left.
inline const QString splitKey = QStringLiteral("split");
// The lot and operator of the run, and the chart's X axis ("sample" or "time").
inline const QString lotKey = QStringLiteral("lot");
inline const QString operatorKey = QStringLiteral("operator");
inline const QString xAxisKey = QStringLiteral("xaxis");
// Whether the chart shows the control chart's means and limits, and the run rules chosen.
inline const QString controlChartKey = QStringLiteral("controlchart");
inline const QString rulesKey = QStringLiteral("rules");
inline const QString subgroupKey = QStringLiteral("subgroup");

// The control chart in the readout.
inline const QString setBaseline = QStringLiteral("Set baseline…");
inline const QString acknowledge = QStringLiteral("&Acknowledge");
// %1 the key.
inline const QString acknowledgeTip = QStringLiteral("Acknowledge the alarms (%1)");
// %1 the centre line, %2 and %3 the control limits, %4 k, %5 the rules.
inline const QString baselineInForce
    = QStringLiteral("Baseline: centre %1 µA, control limits %2 to %3 µA, k = %4, %5");
inline const QString westernElectricRules = QStringLiteral("Western Electric rules 1–4");
inline const QString nelsonRules = QStringLiteral("Nelson rules 1–8");
inline const QString controlRoom = QStringLiteral(
    "Baseline: centre 0000.000 µA, control limits 0000.000 to 0000.000 µA, k = 25, Western "
    "Electric rules 1–4");
// The chart's choice.
inline const QString showControl = QStringLiteral("Control limits");
inline const QString showControlTip
    = QStringLiteral("Subgroup means with the centre line and control limits");

// "Set baseline…".
inline const QString baselineTitle = QStringLiteral("Set baseline");
inline const QString baselineNote = QStringLiteral(
    "The next 25 subgroups, or the first 25 of a past run of the journal, give the centre line "
    "and control limits; they then stay put until the next baseline. Until then nothing is "
    "judged out of control.");
inline const QString baselineReason = QStringLiteral("Reason");
inline const QString baselineSubgroup = QStringLiteral("Subgroup size k");
inline const QString baselineRules = QStringLiteral("Run rules");
inline const QString baselineSource = QStringLiteral("From past run");
inline const QString baselineNextSubgroups = QStringLiteral("The next 25 subgroups");
inline const QString baselineSourceTip = QStringLiteral(
    "The number of a run of the journal whose first 25 subgroups give the baseline at once");
inline const QString baselineAccept = QStringLiteral("Set baseline");
// No baseline from a past run: the message's title; its text says why. %1 the run's number.
inline const QString baselineNotTaken = QStringLiteral("No baseline from run %1");
inline const QString baselineNoReason = QStringLiteral("Give the reason for a new baseline");
// %1 the most characters.
inline const QString baselineReasonLong = QStringLiteral("The reason is longer than %1 characters");
inline const QString baselineReasonUnprintable
    = QStringLiteral("The reason holds a character that cannot be printed");

// The last measurement.
inline const QString pass = QStringLiteral("PASS");
inline const QString fail = QStringLiteral("FAIL");
inline const QString noPortOpen = QStringLiteral("NO PORT OPEN");
inline const QString portLost = QStringLiteral("PORT LOST");
inline const QString waiting = QStringLiteral("WAITING");
inline const QString &noValue = statstexts::noFigure;
inline const QString unreadable = QStringLiteral("unreadable");
inline const QString &microampUnit = statstexts::microampUnit;
// %1 the port.
inline const QString measuringOn = QStringLiteral("Measuring on %1");
inline const QString waitingDetail = QStringLiteral("Waiting for the first measurement of the run");
// %1 the current with its unit, %2 the local time.
inline const QString lastValueDetail = QStringLiteral("Last value %1 at %2");
inline const QString choosePortDetail = QStringLiteral("Choose a port in the main window");
// %1 why.
inline const QString lostDetail = QStringLiteral("%1");
// %1 the reading, %2 the sample number, %3 the local time.
inline const QString readingDetail = QStringLiteral("Reading 0x%1 · sample %2 · %3");
// What the detail is given room for; a longer one is elided.
inline const QString detailRoom
    = QStringLiteral("Measuring on COM99\nReading 0x00000000 · sample 0000000 · 00:00:00");
// The controller's last answer to a command, or why a command was not sent.
inline const QString answerCaption = QStringLiteral("Last answer");
inline const QString noAnswer = QStringLiteral("none yet");
// %1 the answer, %2 its local time.
inline const QString answerLine = QStringLiteral("%1 %2");
// %1 what decided it.
inline const QString answerDetail = QStringLiteral(" (%1)");
inline const QString answerRoom
    = QStringLiteral("Controller reset 00:00:00 (echo 0000.000, sent 0000.000)");

// %1 the text in the limit box, %2 the limit in force.
inline const QString limitNotInForce = QStringLiteral(
    "Test Limit holds \"%1\", not yet in force: parts are judged against %2 µA until Enter or "
    "leaving the box");

// The run's name and the journal.
inline const QString newRun = QStringLiteral("New run…");
inline const QString newRunTitle = QStringLiteral("New run");
inline const QString newRunNote = QStringLiteral(
    "The counts are reset, as by a double-click on Samples, and a new run begins with this lot "
    "and operator. Both may be left empty.");
inline const QString startRun = QStringLiteral("Start run");
inline const QString nameRun = QStringLiteral("Name this run…");
inline const QString nameRunTitle = QStringLiteral("Name this run");
inline const QString nameRunNote = QStringLiteral(
    "The run going on keeps its measurements and counts and carries this lot and operator from "
    "its start; the change is listed among its events. Both may be left empty.");
inline const QString nameRunAccept = QStringLiteral("Name the run");
inline const QString lot = QStringLiteral("Lot");
inline const QString operatorName = QStringLiteral("Operator");
// %1 the lot, %2 the operator.
inline const QString runName = QStringLiteral("Lot %1 · Operator %2");
// The run's lot and operator as the readout and the event list show them.
inline QString shownRunName(const QString &runLot, const QString &runOperator)
{
    return runName.arg(
        runLot.isEmpty() ? noValue : runLot, runOperator.isEmpty() ? noValue : runOperator);
}
// %1 the field, %2 what is wrong with it.
inline const QString runNameRefused = QStringLiteral("%1 %2");
inline const QString namesNotKept
    = QStringLiteral("Lot and operator not remembered for the next start: %1 cannot be written");

// The statistics, in the order shown: named as the report and a past run's view name them.
inline const QString &samples = statstexts::figureSamples;
inline const QString &passes = statstexts::figurePasses;
inline const QString &fails = statstexts::figureFails;
inline const QString &yield = statstexts::figureYield;
inline const QString &mean = statstexts::figureMean;
inline const QString &deviation = statstexts::figureDeviation;
inline const QString &minimum = statstexts::figureMinimum;
inline const QString &maximum = statstexts::figureMaximum;
inline const QString &limit = statstexts::figureLimit;
inline const QString &readable = statstexts::figureReadable;
inline const QString &cpu = statstexts::figureCpu;
inline const QString &ppu = statstexts::figurePpu;
inline const QString runStarted = QStringLiteral("Run since");
inline const QString &percentUnit = statstexts::percentUnit;
inline const QString &limitChangedNote = statstexts::limitChangedNote;
inline const QString limitChangedTooltip
    = QStringLiteral("The limit changed during the run: the event list says when and how");
inline const QString deviationTooltip = QStringLiteral(
    "Sample standard deviation (divided by n − 1) of the readable currents of the run");
inline const QString readableTooltip
    = QStringLiteral("The readable currents of the run: n of Cpu and Ppu");
inline const QString cpuTooltip = QStringLiteral(
    "Cpu = (limit − mean) / (3 σ̂), σ̂ = MR̄ / 1.128: the within variation, from the moving "
    "ranges of consecutive readable currents, against the latest limit. In brackets its "
    "one-sided 95 % lower bound (Bissell)");
inline const QString ppuTooltip = QStringLiteral(
    "Ppu = (limit − mean) / (3 s), s the overall standard deviation (n − 1) of the readable "
    "currents, against the latest limit. In brackets its one-sided 95 % lower bound (Bissell)");
// What a statistic's value is given room for; a longer one is elided.
inline const QString statisticRoom = QStringLiteral("-0000000.000 µA");
inline const QString statisticsTitle = QStringLiteral("Run statistics");
inline const QString copyStatistics = QStringLiteral("Copy statistics");

// The chart and its controls.
inline const QString chartTitle = QStringLiteral("Recent currents");
inline const QString histogramTitle = QStringLiteral("Distribution of the run");
inline const QString eventsTitle = QStringLiteral("Events");
inline const QString showLabel = QStringLiteral("Show the last");
inline const QString pointsSuffix = QStringLiteral(" points");
inline const QString pause = QStringLiteral("Pause view");
inline const QString resume = QStringLiteral("Resume view");
inline const QString savePng = QStringLiteral("Save chart as PNG…");
inline const QString saveCsv = QStringLiteral("Export points as CSV…");
inline const QString savePngTitle = QStringLiteral("Save the chart");
inline const QString saveCsvTitle = QStringLiteral("Export the recent points");
inline const QString pngFilter = QStringLiteral("PNG image (*.png)");
inline const QString csvFilter = QStringLiteral("CSV file (*.csv)");
inline const QString pngName = QStringLiteral("monitor-chart.png");
inline const QString csvName = QStringLiteral("monitor-points.csv");
// %1 the file, %2 the reason.
inline const QString saveFailed = QStringLiteral("Not saved: %1: %2");
// %1 the file.
inline const QString saved = QStringLiteral("Saved %1");
inline const QString noPoints = QStringLiteral("No measurement in this run yet");

// The event list.
inline const QString columnTime = QStringLiteral("Time");
inline const QString columnEvent = QStringLiteral("Event");
// %1 how many of the oldest events went to keep the list bounded.
inline const QString columnEventDropped = QStringLiteral("Event (the oldest %1 no longer kept)");
inline const QString columnRepeats = QStringLiteral("Repeated");
inline const QString copyEvents = QStringLiteral("Copy events");
inline const QString exportEvents = QStringLiteral("Export events as CSV…");
inline const QString exportEventsTitle = QStringLiteral("Export the events");
inline const QString eventsCsvName = QStringLiteral("monitor-events.csv");
// %1 how often, %2 the local time of the first.
inline const QString repeatedEvent = QStringLiteral("×%1 since %2");
inline const QString timeFormat = QStringLiteral("HH:mm:ss");
inline const QString dateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The chart's X axis and its zoom.
inline const QString xAxisLabel = QStringLiteral("X axis");
inline const QString xSamples = QStringLiteral("sample number");
inline const QString xTimeOfDay = QStringLiteral("time of day");
inline const QString xSamplesValue = QStringLiteral("sample");
inline const QString xTimeValue = QStringLiteral("time");
inline const QString resetZoom = QStringLiteral("Reset zoom");
inline const QString zoomTooltip = QStringLiteral(
    "Drag across the chart to zoom into a range; Shift+drag or the arrow keys move it; "
    "double-click, Reset zoom or Ctrl+0 follow the run again");

// A wall-clock time (milliseconds since the epoch) as the monitor shows it: local, to the
// second.
inline QString localTime(qint64 wallMs)
{
    return QDateTime::fromMSecsSinceEpoch(wallMs).toString(timeFormat);
}

// The same with its date.
inline QString localDateTime(qint64 wallMs)
{
    return QDateTime::fromMSecsSinceEpoch(wallMs).toString(dateTimeFormat);
}

} // namespace uac::monitortexts
