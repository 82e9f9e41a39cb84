#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace uac::test {

// All of a file's bytes, or `whenMissing` when it cannot be read. The default makes a
// comparison with the expected content fail on a missing file, and say so.
inline QByteArray readFile(
    const QString &path, const QByteArray &whenMissing = QByteArrayLiteral("<missing>"))
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : whenMissing;
}

} // namespace uac::test
