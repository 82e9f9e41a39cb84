#include "app/monitor/savenote.h"

#include "app/monitor/monitortexts.h"

#include <QDir>
#include <QLabel>

namespace uac {

bool showSaved(QLabel *note, const QString &path)
{
    note->setText(monitortexts::saved.arg(QDir::toNativeSeparators(path)));
    return true;
}

bool showNotSaved(QLabel *note, const QString &path, const QString &why)
{
    note->setText(monitortexts::saveFailed.arg(QDir::toNativeSeparators(path), why));
    return false;
}

} // namespace uac
