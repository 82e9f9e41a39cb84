#pragma once

#include <QString>

// Texts of the run model's events and answers.
namespace uac::statstexts {

inline const QString newRun = QStringLiteral("Counts reset: a new run begins");
// Why a lot or an operator was refused, after its name. %1 the character's code.
inline const QString runNameUnprintable
    = QStringLiteral("holds a character that cannot be printed (%1)");
// %1 the most characters, %2 how many were given.
inline const QString runNameTooLong = QStringLiteral("is longer than %1 characters (%2)");
// Ends a field cut to the length the monitor keeps.
inline const QString cutMark = QStringLiteral("…");
// %1 the port.
inline const QString portOpened = QStringLiteral("Port %1 opened");
// %1 the lot and operator as the monitor shows them.
inline const QString runNamed = QStringLiteral("Run named: %1");
inline const QString portClosed = QStringLiteral("Port %1 closed");
// %1 why.
inline const QString portLost = QStringLiteral("Port lost: %1");
// %1 the command.
inline const QString commandSent = QStringLiteral("Sent: %1");
// %1 the limit before, %2 the limit now, both in microamps.
inline const QString limitChanged = QStringLiteral("Limit changed from %1 to %2 µA");
// What changed it, after limitChanged; a change seen first in a measurement has none.
inline const QString limitEntered = QStringLiteral(" (entered)");
inline const QString limitRead = QStringLiteral(" (read from the device)");
inline const QString limitSent = QStringLiteral(" (sent to the device)");
// %1 the limit a device reported, in microamps: the detail of its answer.
inline const QString limitReadDetail = QStringLiteral("%1 µA");
// %1 an answer, %2 its detail, as the event list shows it.
inline const QString answerWithDetail = QStringLiteral("%1 (%2)");
// The first row of an event export when the oldest events of the list had to go. %1 how many.
inline const QString eventsNotKept = QStringLiteral("%1 earlier events no longer kept");

// The run's figures, in the order shown, and their units.
inline const QString figureSamples = QStringLiteral("Samples");
inline const QString figurePasses = QStringLiteral("Pass");
inline const QString figureFails = QStringLiteral("Fail");
inline const QString figureYield = QStringLiteral("Yield");
inline const QString figureMean = QStringLiteral("Mean");
inline const QString figureDeviation = QStringLiteral("σ (n−1)");
inline const QString figureMinimum = QStringLiteral("Minimum");
inline const QString figureMaximum = QStringLiteral("Maximum");
inline const QString figureLimit = QStringLiteral("Limit");
// n of the capability indices: the readable currents.
inline const QString figureReadable = QStringLiteral("n");
inline const QString figureCpu = QStringLiteral("Cpu");
inline const QString figurePpu = QStringLiteral("Ppu");
// %1 a capability index, %2 its one-sided 95 % lower bound.
inline const QString indexWithBound = QStringLiteral("%1 (≥ %2)");
inline const QString percentUnit = QStringLiteral(" %");
inline const QString microampUnit = QStringLiteral(" µA");
// A figure the run does not have (too few values, no spread).
inline const QString noFigure = QStringLiteral("—");
inline const QString limitChangedNote = QStringLiteral(" (changed)");

// The charts' own words.
inline const QString chartCurrentAxis = QStringLiteral("µA");
inline const QString chartSampleAxis = QStringLiteral("sample");
inline const QString chartCountAxis = QStringLiteral("count");
inline const QString chartPass = QStringLiteral("pass");
inline const QString chartFail = QStringLiteral("fail");
inline const QString chartLimit = QStringLiteral("limit");
inline const QString chartUnreadable = QStringLiteral("unreadable");
inline const QString chartPaused = QStringLiteral("PAUSED");
// The chart keeps a range the operator chose instead of following the run.
inline const QString chartZoomed = QStringLiteral("ZOOMED");
inline const QString chartTimeAxis = QStringLiteral("time of day");
// A time of day on the chart's X axis, local.
inline const QString chartTimeFormat = QStringLiteral("HH:mm:ss");
// %1 the bound: the bars of everything below and above the bulk of the run.
inline const QString histogramBelow = QStringLiteral("< %1");
inline const QString histogramAbove = QStringLiteral("> %1");

} // namespace uac::statstexts
