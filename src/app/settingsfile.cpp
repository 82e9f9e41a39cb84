#include "app/settingsfile.h"

#include "app/apptexts.h"
#include "util/paths.h"
#include "util/wholefile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <algorithm>
#include <climits>
#include <fcntl.h>
#include <unistd.h>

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

// Whether this user, with the rights the program runs with, may make files in `folder`.
bool mayWrite(const QString &folder)
{
    return !folder.isEmpty()
        && ::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK, AT_EACCESS) == 0;
}

// Why `line` is no log path the system can take; none when it is one. The longest is what
// the system allows for a path, less the log's suffix.
std::optional<QString> refusal(const QString &line)
{
    if (line.isEmpty())
        return apptexts::savedPathEmpty;
    if (std::any_of(line.begin(), line.end(), [](QChar c) { return c < u' ' || c == u'\x7f'; }))
        return apptexts::savedPathControl;
    if (QFile::encodeName(line).size()
        > PATH_MAX - 1 - QFile::encodeName(apptexts::logSuffix).size())
        return apptexts::savedPathTooLong;
    return std::nullopt;
}

} // namespace

QString userSettingsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/uacurrent");
}

SettingsFile::SettingsFile(const QString &programFolder, const QString &userFolder)
    : m_programFolder(programFolder)
    , m_userFolder(userFolder)
{ }

std::optional<QString> SettingsFile::read()
{
    m_error = Error::NoError;
    m_errorString.clear();
    QString path = settingsPath(m_programFolder);
    if (!mayWrite(m_programFolder) || !fileexists(path)) {
        path = settingsPath(m_userFolder);
        if (!fileexists(path))
            return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(Error::ReadError, describe(path, file.errorString()));
        return std::nullopt;
    }
    const QByteArray content = file.readAll();
    // A file without any line leaves the default path. The first line ends at CR, or at a
    // lone LF for a file written by a POSIX editor.
    if (content.isEmpty())
        return std::nullopt;
    qsizetype end = content.size();
    for (const char terminator : { '\r', '\n' }) {
        const qsizetype at = content.indexOf(terminator);
        if (at >= 0 && at < end)
            end = at;
    }
    const QString line = decodeLine(content.left(end));
    if (const std::optional<QString> refused = refusal(line)) {
        fail(Error::PathRefused, describe(path, *refused));
        return std::nullopt;
    }
    return line;
}

bool SettingsFile::write(const QString &text)
{
    m_error = Error::NoError;
    m_errorString.clear();
    const QByteArray bytes = text.toUtf8() + "\r\n";
    QStringList failures;
    WholeFile file;
    if (mayWrite(m_programFolder)) {
        const QString path = settingsPath(m_programFolder);
        if (file.write(path, bytes))
            return true;
        failures << describe(path, file.errorString());
    }
    const QString userPath = settingsPath(m_userFolder);
    if (!QDir().mkpath(m_userFolder))
        failures << describe(userPath, QStringLiteral("the folder cannot be created"));
    else if (!file.write(userPath, bytes))
        failures << describe(userPath, file.errorString());
    else
        return true;
    return fail(Error::WriteError, failures.join(QStringLiteral("; ")));
}

bool SettingsFile::fail(Error error, const QString &text)
{
    m_error = error;
    m_errorString = text;
    return false;
}

} // namespace uac
