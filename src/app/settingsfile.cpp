#include "app/settingsfile.h"

#include "app/apptexts.h"
#include "util/paths.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>

namespace uac {

namespace {

QString settingsPath(const QString &folder)
{
    return QDir(folder).filePath(apptexts::settingsFileName);
}

QString describe(const QString &path, const QString &reason)
{
    return QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason;
}

// Editors on Linux write UTF-8 and old files were written as Latin-1: a line that is not
// valid UTF-8 can only be the latter.
QString decodeLine(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

// Empty on success, otherwise "file: reason".
QString saveLine(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return {};
    return describe(path, file.errorString());
}

} // namespace

QString userSettingsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/uacurrent");
}

SettingsLine readSettingsLine(const QString &programFolder, const QString &userFolder)
{
    QString path = settingsPath(programFolder);
    if (!fileexists(path)) {
        path = settingsPath(userFolder);
        if (!fileexists(path))
            return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return { false, {}, describe(path, file.errorString()) };
    const QByteArray content = file.readAll();
    // A file without any line leaves the default path. The first line ends at CR, or at a
    // lone LF for a file written by a POSIX editor.
    if (content.isEmpty())
        return {};
    qsizetype end = content.size();
    for (const char terminator : { '\r', '\n' }) {
        const qsizetype at = content.indexOf(terminator);
        if (at >= 0 && at < end)
            end = at;
    }
    return { true, decodeLine(content.left(end)), {} };
}

QString writeSettingsLine(
    const QString &programFolder, const QString &userFolder, const QString &text)
{
    const QByteArray bytes = text.toUtf8() + "\r\n";
    const QString inProgramFolder = saveLine(settingsPath(programFolder), bytes);
    if (inProgramFolder.isEmpty())
        return {};
    const QString userPath = settingsPath(userFolder);
    if (!QDir().mkpath(userFolder))
        return inProgramFolder + QStringLiteral("; ")
            + describe(userPath, QStringLiteral("the folder cannot be created"));
    const QString inUserFolder = saveLine(userPath, bytes);
    if (inUserFolder.isEmpty())
        return {};
    return inProgramFolder + QStringLiteral("; ") + inUserFolder;
}

} // namespace uac
