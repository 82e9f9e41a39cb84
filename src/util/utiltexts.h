#pragma once

#include <QString>

// Texts of the shared procedures, as the operator sees them inside a longer message.
namespace uac::utiltexts {

// %1 the bytes the file holds, %2 the bytes meant for it.
inline const QString fileCutShort = QStringLiteral("only %1 of %2 bytes reached the disk");

} // namespace uac::utiltexts
