#pragma once

#include <QString>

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

} // namespace uac
