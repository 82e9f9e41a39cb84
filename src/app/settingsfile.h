#pragma once

#include <QString>
#include <optional>

// The settings file 5290.ini: one line, the log path at the last closing. Widget-free, so
// its folders, encodings and failures are tested without a window.
namespace uac {

// ~/.config/uacurrent (or below $XDG_CONFIG_HOME): the file's place when the program's
// folder cannot hold it, as for a program installed in /usr/bin.
QString userSettingsFolder();

// 5290.ini in `programFolder` when this user may write that folder (a portable copy),
// otherwise in `userFolder`. A program folder the user may not write belongs to someone else
// (root, after `sudo uacurrent`), whose file must not override every user's own.
class SettingsFile
{
public:
    enum class Error { NoError, ReadError, PathRefused, WriteError };

    SettingsFile(const QString &programFolder, const QString &userFolder);

    // The first line of the file in the program's folder when it is there and may be written,
    // otherwise of the one in the user's folder, without its line end. The line ends at CR or
    // at a lone LF; it is read as UTF-8 when its bytes are valid UTF-8 and as Latin-1
    // otherwise. None when there is no file or it holds nothing (error() NoError), when the
    // file cannot be read (ReadError), or when its first line is no path the log can take
    // (PathRefused: empty, with a control character, or longer than a path may be);
    // errorString() then says "file: reason".
    std::optional<QString> read();

    // Saves `text` and CR LF, as UTF-8, in the program's folder when it may be written,
    // otherwise or when that fails in the user's folder (created when missing). The file is
    // replaced whole or not at all. False when neither takes it (WriteError), with
    // errorString() saying "file: reason" for each place tried.
    bool write(const QString &text);

    // What the last read() or write() met.
    Error error() const { return m_error; }
    QString errorString() const { return m_errorString; }

private:
    bool fail(Error error, const QString &text);

    QString m_programFolder;
    QString m_userFolder;
    Error m_error = Error::NoError;
    QString m_errorString;
};

} // namespace uac
