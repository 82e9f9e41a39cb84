#pragma once

#include <QString>

namespace uac {

// Texts of the response handling, exactly as the operator sees them.

inline const QString framerErrorTitle = QStringLiteral("Internal error");
inline const QString framerErrorText
    = QStringLiteral("Response framer function called with null end character!");
inline const QString limitSentOk = QStringLiteral("Limit sent ok");
inline const QString controllerReset = QStringLiteral("Controller reset");
inline const QString limitReadStatus = QStringLiteral("Test limit read from device");
// The device's echo of a written limit beside the limit sent, both in microamps.
inline const QString limitEchoed = QStringLiteral("echo %1, sent %2");
// The same for an echo that did not end in "ok".
inline const QString limitEchoedNotOk = QStringLiteral("echo %1 without ok, sent %2");
// A value box that holds no value: before the first measurement, after a reset, and for a
// current that could not be read.
inline const QString noValue = QStringLiteral("---");
// Followed by the frame body, printable characters only.
inline const QString unreadableMeasurement = QStringLiteral("Unreadable measurement: ");
// Followed by the frame body, printable characters only.
inline const QString unreadableLimitReport = QStringLiteral("Unreadable limit report: ");
// %1 lines waiting, %2 the file and the reason.
inline const QString logNotWritten = QStringLiteral("Log not written (%1 waiting): %2");
// Why the log was not written, beyond what the system says (and utiltexts).
inline const QString logLocked = QStringLiteral("another program holds the file's lock");
inline const QString logNotCutBack = QStringLiteral("a part of a line may remain");
// %1 the number of lines that had waited, %2 the file.
inline const QString logWrittenAgain
    = QStringLiteral("Log written again: %1 waiting lines saved to %2");

} // namespace uac
