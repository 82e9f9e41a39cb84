#pragma once

#include <QByteArray>
#include <optional>

namespace uac::devsim {

// Bytes as one line of text for the control channel: printable ASCII as it is, backslash as
// \\, CR and LF as \r and \n, every other byte as \xHH.
QByteArray escapeBytes(const QByteArray &bytes);

// The reverse, for "send": decodes \r \n \\ and \xHH; nothing for a broken escape.
std::optional<QByteArray> unescapeBytes(const QByteArray &text);

} // namespace uac::devsim
