#pragma once

#include <QString>
#include <functional>

namespace uac {

// The one way the core asks the operator to acknowledge something. The window installs the
// real dialog; until then (and in widget-free tests) a message goes to standard error and
// the answer is false. Installing an empty handler brings that default back.
using MessageHandler = std::function<bool(const QString &title, const QString &text, int mode)>;
void setMessageHandler(MessageHandler handler);

// Hands title, text and mode unchanged to the installed handler and returns its answer. The
// dialog owns the mode rules (0: beep, centred text; 1: no beep, left-aligned; any other mode
// shows nothing) and answers true when the operator pressed OK.
bool showmessage(const QString &title, const QString &text, int mode);

// The desktop's beep, behind the same kind of seam so tests can count beeps. The default
// does nothing.
using BeepHandler = std::function<void()>;
void setBeepHandler(BeepHandler handler);
void beep();

} // namespace uac
