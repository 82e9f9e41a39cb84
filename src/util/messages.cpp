#include "util/messages.h"

#include <cstdio>
#include <utility>

namespace uac {

namespace {

bool messageToStderr(const QString &title, const QString &text, int)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
    return false;
}

MessageHandler &installedMessageHandler()
{
    static MessageHandler handler = messageToStderr;
    return handler;
}

BeepHandler &installedBeepHandler()
{
    static BeepHandler handler = [] {};
    return handler;
}

} // namespace

void setMessageHandler(MessageHandler handler)
{
    installedMessageHandler() = handler ? std::move(handler) : MessageHandler(messageToStderr);
}

bool showmessage(const QString &title, const QString &text, int mode)
{
    // A copy, because the dialog runs a nested event loop in which the handler may be replaced.
    const MessageHandler handler = installedMessageHandler();
    return handler(title, text, mode);
}

void setBeepHandler(BeepHandler handler)
{
    installedBeepHandler() = handler ? std::move(handler) : BeepHandler([] {});
}

void beep()
{
    installedBeepHandler()();
}

} // namespace uac
