#pragma once

#include <QString>

// The texts of the commands that read the journal without a window.
namespace uac::journalcommandtexts {

// %1 what went wrong.
inline const QString failed = QStringLiteral("uacurrent: %1\n");
// %1 the file, %2 why.
inline const QString notWritten = QStringLiteral("%1 not written: %2");
// %1 the file, %2 the run's number.
inline const QString written = QStringLiteral("%1: run %2\n");

} // namespace uac::journalcommandtexts
