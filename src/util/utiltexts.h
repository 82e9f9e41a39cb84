#pragma once

#include <QString>

// Texts of the shared procedures, as the operator sees them inside a longer message.
namespace uac::utiltexts {

// %1 the bytes the file holds, %2 the bytes meant for it.
inline const QString fileCutShort = QStringLiteral("only %1 of %2 bytes reached the disk");

// Why a path is not opened as a file, beyond what the system says.
inline const QString pathHasNul = QStringLiteral("the path holds a NUL character");
inline const QString isFolder = QStringLiteral("a folder, not a file");
inline const QString isPipe = QStringLiteral("a pipe (FIFO), not a regular file");
inline const QString isDevice = QStringLiteral("a device, not a regular file");
inline const QString isNotFile = QStringLiteral("not a regular file");
inline const QString linkOfAnotherUser
    = QStringLiteral("a link of another user in a folder open to all, not followed as root");

} // namespace uac::utiltexts
