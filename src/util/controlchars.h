#pragma once

#include <QString>
#include <QStringView>

namespace uac {

// The control characters the program speaks in: frame and command ends, list separators,
// keys the entry fields let through. Filled once by initchars() at start-up.
struct ControlChars
{
    QString tb;
    QString lf;
    QString ff;
    QString cr;
    QString esc;
    QString qt;
    QString bksp;
    QString del;
    QString crlf;
    QString ack;
    QString nak;
};

void initchars();

// The constants as initchars() left them; empty texts before it has run.
const ControlChars &ctl();

// Received text on its way to a file or the screen, where a control character could break a
// line in two or hide what came.
// True when `text` holds a control character: a code below 0x20, or DEL (0x7F).
bool holdsControlCharacter(QStringView text);
// `text` with each control character written as "?": it stays on one line of a file.
QString controlsMarked(QStringView text);
// `text` as the status line can show it: control and other unprintable characters left out.
QString printable(QStringView text);

} // namespace uac
