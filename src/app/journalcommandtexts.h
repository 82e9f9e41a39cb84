#pragma once

#include <QString>

// The texts of the commands that read the journal without a window.
namespace uac::journalcommandtexts {

// %1 what went wrong.
inline const QString failed = QStringLiteral("uacurrent: %1\n");
// %1 the file, %2 why.
inline const QString notWritten = QStringLiteral("%1 not written: %2");
// Why -o is refused: %1 the journal.
inline const QString outputIsJournal
    = QStringLiteral("it is the journal %1 or one of its files, which are never overwritten");
// %1 the file, %2 the run's number.
inline const QString written = QStringLiteral("%1: run %2\n");

} // namespace uac::journalcommandtexts
