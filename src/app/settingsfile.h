#pragma once

#include <QString>

// The settings file 5290.ini: one line, the log path at the last closing. Widget-free, so
// its folders, encodings and failures are tested without a window.
namespace uac {

// ~/.config/uacurrent (or below $XDG_CONFIG_HOME): the file's place when the program's
// folder cannot hold it, as for a program installed in /usr/bin.
QString userSettingsFolder();

struct SettingsLine
{
    bool found = false; // a file with a usable first line was read
    QString line; // its first line, without the line end
    QString failure; // "file: reason" when a file is there but cannot be read
    QString refused; // "file: reason" when its first line is no path the log can take
};

// 5290.ini in `programFolder` when this user may write that folder (a portable copy),
// otherwise in `userFolder`. A program folder the user may not write belongs to someone else
// (root, after `sudo uacurrent`), whose file must not override every user's own.
class SettingsFile
{
public:
    SettingsFile(const QString &programFolder, const QString &userFolder);

    // The first line of the file in the program's folder when it is there and may be written,
    // otherwise of the one in the user's folder. The line ends at CR or at a lone LF; it is
    // read as UTF-8 when its bytes are valid UTF-8 and as Latin-1 otherwise. An empty line,
    // one with a control character or one longer than a path may be is refused.
    SettingsLine read() const;

    // Saves `text` and CR LF, as UTF-8, in the program's folder when it may be written,
    // otherwise or when that fails in the user's folder (created when missing). The file is
    // replaced whole or not at all. False when neither takes it, with errorString() saying
    // "file: reason" for each place tried.
    bool write(const QString &text);
    QString errorString() const { return m_errorString; }

private:
    QString m_programFolder;
    QString m_userFolder;
    QString m_errorString;
};

} // namespace uac
