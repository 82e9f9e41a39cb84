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
    bool found = false; // a file with at least one line was read
    QString line; // its first line, without the line end
    QString failure; // "file: reason" when a file is there but cannot be read
};

// The first line of 5290.ini in `programFolder` when that file is there, otherwise of the
// one in `userFolder`. The line ends at CR or at a lone LF; it is read as UTF-8 when its
// bytes are valid UTF-8 and as Latin-1 otherwise.
SettingsLine readSettingsLine(const QString &programFolder, const QString &userFolder);

// Saves `text` and CR LF, as UTF-8, to 5290.ini in `programFolder`, or in `userFolder`
// (created when missing) when the program's folder does not take it. Returns an empty text
// on success, otherwise "file: reason" for each place tried.
QString writeSettingsLine(
    const QString &programFolder, const QString &userFolder, const QString &text);

} // namespace uac
