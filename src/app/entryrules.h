#pragma once

#include <QString>

namespace uac {

// What a key typed into an entry field does.
enum class KeyAction {
    Pass, // the box inserts the character
    Discard, // the keystroke is dropped
    Confirm, // Enter: the field's confirmation runs, then the keystroke is dropped
};

// The limit box takes digits, ".", Delete and Backspace.
KeyAction limitKeyAction(int code);
// The path box takes ASCII letters and digits, "\", ":", the platform's separator, Delete
// and Backspace.
KeyAction pathKeyAction(int code);

// The limit as "0.000" from the number the text begins with; a limit that reads as zero, or
// cannot be read at all, becomes "40.000".
QString normaliseLimit(const QString &text);

// The log path used when none is given: the CurrentData file in the user's home folder.
QString defaultLogPath();

} // namespace uac
