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
inline const QString logNotCreated = QStringLiteral("Log file not created: %1");

} // namespace uac::apptexts
