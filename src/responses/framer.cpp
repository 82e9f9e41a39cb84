#include "responses/framer.h"

#include "responses/responsetexts.h"
#include "util/messages.h"

#include <QStringView>

namespace uac {

namespace {

QString takeUndelimited(const QString &endchar, QString &buffer)
{
    const qsizetype end = buffer.indexOf(endchar);
    if (end < 0)
        return {};
    QString body = buffer.first(end);
    buffer.remove(0, end + endchar.size());
    return body;
}

QString takeDelimited(const QString &startchar, const QString &endchar, QString &buffer)
{
    qsizetype end = buffer.indexOf(endchar);
    if (end < 0) {
        // Only the last start delimiter can still begin a frame.
        const qsizetype start = buffer.lastIndexOf(startchar);
        if (start > 0)
            buffer.remove(0, start);
        return {};
    }

    // Text before `front` has been given up (orphan end delimiters and what stood in front of
    // them). It is cut off once, when the call ends, and never searched again.
    qsizetype front = 0;
    for (;;) {
        // A start delimiter counts only when it ends before the end delimiter begins, so a
        // body can never have a negative length.
        const qsizetype start
            = QStringView(buffer).sliced(front, end - front).lastIndexOf(startchar);
        if (start >= 0) {
            const qsizetype bodyBegin = front + start + startchar.size();
            QString body = buffer.sliced(bodyBegin, end - bodyBegin);
            const qsizetype rest = end + endchar.size();
            // A remainder without a start delimiter can never become a frame.
            if (buffer.indexOf(startchar, rest) < 0)
                buffer.clear();
            else
                buffer.remove(0, rest);
            return body;
        }
        front = end + endchar.size();
        end = buffer.indexOf(endchar, front);
        if (end < 0) {
            buffer.remove(0, front);
            return {};
        }
    }
}

} // namespace

QString framer(const QString &startchar, const QString &endchar, QString &buffer)
{
    if (endchar.isEmpty()) {
        showmessage(framerErrorTitle, framerErrorText, 0);
        return {};
    }
    if (buffer.isEmpty())
        return {};
    if (startchar.isEmpty())
        return takeUndelimited(endchar, buffer);
    return takeDelimited(startchar, endchar, buffer);
}

} // namespace uac
