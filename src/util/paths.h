#pragma once

#include <QString>

namespace uac {

// The folder of the running executable, without a trailing separator.
QString apppath();

// True when `path` names at least one existing ordinary, non-hidden file; wildcards in the
// file name part match like a directory listing. Any failure counts as "no such file".
bool fileexists(const QString &path);

} // namespace uac
