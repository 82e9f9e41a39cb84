#pragma once

#include <QString>

class QLabel;

namespace uac {

// The note below a monitor's view after an export. Shows that `path` was saved; true.
bool showSaved(QLabel *note, const QString &path);
// Shows why `path` was not saved; false.
bool showNotSaved(QLabel *note, const QString &path, const QString &why);

} // namespace uac
