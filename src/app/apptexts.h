#pragma once

#include <QString>

// The texts of the main window.
namespace uac::apptexts {

inline const QString captionPrefix = QStringLiteral("uA Current ");
inline const QString settingsFileName = QStringLiteral("5290.ini");
inline const QString logSuffix = QStringLiteral(".csv");
inline const QString countsTooltip
    = QStringLiteral("Double clic to reset counts (Does not affect log file)");
inline const QString refreshTooltip = QStringLiteral("Double click \"Port\" to refresh list");
inline const QString defaultLimit = QStringLiteral("40.000");
inline const QString zeroCount = QStringLiteral("0");
inline const QString settingsUnreadable = QStringLiteral("Settings not read: %1");
// %1 the settings file and why its log path is not used; the default path is used instead.
inline const QString settingsPathNotUsed = QStringLiteral("Default log path used: %1");
inline const QString savedPathEmpty = QStringLiteral("the path is empty");
inline const QString savedPathControl = QStringLiteral("the path holds a control character");
inline const QString savedPathTooLong = QStringLiteral("the path is longer than the system allows");
inline const QString logNotCreated = QStringLiteral("Log file not created: %1");
// %1 a port name.
inline const QString portNotListed = QStringLiteral("%1 is not in the port list");

// A command that was not sent, as the monitor tells it: %1 the command, %2 why.
inline const QString commandNotSent = QStringLiteral("%1 not sent: %2");
inline const QString noConfirmationWord = QStringLiteral("the confirmation word is missing");
inline const QString noPortOpen = QStringLiteral("no port is open");
inline const QString limitOutOfRange = QStringLiteral("the limit is beyond what the device holds");

// Told at closing when something could not be kept.
inline const QString closingTitle = QStringLiteral("Not everything was saved");
// %1 the number of lines, %2 the log file, %3 the rescue file.
inline const QString linesRescued = QStringLiteral(
    "%1 measurement lines could not be written to the log %2. They were saved to %3.");
// %1 the number of lines, %2 the log file, %3 why the rescue file failed.
inline const QString linesOnStderr = QStringLiteral(
    "%1 measurement lines could not be written to the log %2, nor to a rescue file (%3). "
    "They are printed on standard error.");
inline const QString settingsNotSaved = QStringLiteral("The log path was not saved: %1");

} // namespace uac::apptexts
