#pragma once

#include <QDateTime>
#include <QString>

// The texts of the monitor window.
namespace uac::monitortexts {

inline const QString windowTitle = QStringLiteral("uA Current Monitor");
inline const QString openAction = QStringLiteral("Monitor…");
inline const QString settingsOrganisation = QStringLiteral("uacurrent");
inline const QString settingsApplication = QStringLiteral("monitor");
inline const QString geometryKey = QStringLiteral("geometry");

// The last measurement.
inline const QString pass = QStringLiteral("PASS");
inline const QString fail = QStringLiteral("FAIL");
inline const QString noPortOpen = QStringLiteral("NO PORT OPEN");
inline const QString portLost = QStringLiteral("PORT LOST");
inline const QString waiting = QStringLiteral("WAITING");
inline const QString noValue = QStringLiteral("—");
inline const QString unreadable = QStringLiteral("unreadable");
inline const QString microampUnit = QStringLiteral(" µA");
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
// %1 the reading, for one too long to be shown whole.
inline const QString readingTooltip = QStringLiteral("Reading 0x%1");

// The statistics, in the order shown.
inline const QString samples = QStringLiteral("Samples");
inline const QString passes = QStringLiteral("Pass");
inline const QString fails = QStringLiteral("Fail");
inline const QString yield = QStringLiteral("Yield");
inline const QString mean = QStringLiteral("Mean");
inline const QString deviation = QStringLiteral("σ (n−1)");
inline const QString minimum = QStringLiteral("Minimum");
inline const QString maximum = QStringLiteral("Maximum");
inline const QString limit = QStringLiteral("Limit");
inline const QString cpu = QStringLiteral("Cpu");
inline const QString runStarted = QStringLiteral("Run since");
inline const QString percentUnit = QStringLiteral(" %");
inline const QString limitChangedNote = QStringLiteral(" (changed during the run)");
inline const QString deviationTooltip = QStringLiteral(
    "Sample standard deviation (divided by n − 1) of the readable currents of the run");
inline const QString cpuTooltip = QStringLiteral(
    "(limit − mean) / 3σ against the latest limit; — with fewer than two readable values or no "
    "spread");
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
inline const QString pausedNote = QStringLiteral("paused");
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
inline const QString axisSample = QStringLiteral("sample");
inline const QString axisCurrent = QStringLiteral("µA");
inline const QString axisCount = QStringLiteral("count");
inline const QString legendPass = QStringLiteral("pass");
inline const QString legendFail = QStringLiteral("fail");
inline const QString legendLimit = QStringLiteral("limit");
inline const QString noPoints = QStringLiteral("No measurement in this run yet");
inline const QString unreadableMark = QStringLiteral("unreadable");

// The event list.
inline const QString columnTime = QStringLiteral("Time");
inline const QString columnEvent = QStringLiteral("Event");
inline const QString columnRepeats = QStringLiteral("Repeated");
// %1 the port.
inline const QString portOpenedEvent = QStringLiteral("Port %1 opened");
inline const QString portClosedEvent = QStringLiteral("Port %1 closed");
// %1 why.
inline const QString portLostEvent = QStringLiteral("Port lost: %1");
// %1 the command.
inline const QString commandSentEvent = QStringLiteral("Sent: %1");
// %1 how often, %2 the local time of the first.
inline const QString repeatedEvent = QStringLiteral("×%1 since %2");
inline const QString timeFormat = QStringLiteral("HH:mm:ss");

// A wall-clock time (milliseconds since the epoch) as the monitor shows it: local, to the
// second.
inline QString localTime(qint64 wallMs)
{
    return QDateTime::fromMSecsSinceEpoch(wallMs).toString(timeFormat);
}

} // namespace uac::monitortexts
