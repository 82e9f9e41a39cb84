#include "commandresponder.h"

namespace uac::devsim {

namespace {

// Only the tail of an unfinished line can still become a command; the longest is 13 bytes.
constexpr qsizetype maxPendingBytes = 64;
constexpr qsizetype limitDigits = 8;

bool isHexDigits(const QByteArray &text)
{
    for (const char c : text) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
        if (!hex)
            return false;
    }
    return true;
}

} // namespace

CommandResponder::CommandResponder(const QByteArray &address, quint32 limit)
    : m_address(address)
    , m_limit(limit)
{ }

QByteArray CommandResponder::hex8(quint32 value)
{
    return QByteArray::number(value, 16).toUpper().rightJustified(limitDigits, '0');
}

QList<QByteArray> CommandResponder::feed(const QByteArray &bytes)
{
    QList<QByteArray> answers;
    m_pending.append(bytes);
    qsizetype end;
    while ((end = m_pending.indexOf("\r\n")) >= 0) {
        answer(m_pending.left(end), &answers);
        m_pending.remove(0, end + 2);
    }
    // Keep a trailing CR: it may be the first half of the next line end.
    if (m_pending.size() > maxPendingBytes)
        m_pending = m_pending.right(maxPendingBytes);
    return answers;
}

void CommandResponder::reset()
{
    m_pending.clear();
}

// A command is the text from the last "$" of the line to its end; whatever precedes it is noise.
void CommandResponder::answer(const QByteArray &line, QList<QByteArray> *answers)
{
    const qsizetype start = line.lastIndexOf('$');
    if (start < 0)
        return;
    const QByteArray command = line.mid(start);
    if (command == "$0050") {
        answers->append('!' + m_address + "50" + hex8(m_limit) + '\r');
        return;
    }
    const QByteArray digits = command.mid(5);
    if (command.startsWith("$0051") && digits.size() == limitDigits && isHexDigits(digits)) {
        m_limit = digits.toUInt(nullptr, 16);
        const QByteArray echo = m_wrongEcho ? hex8(m_limit + 1) : digits;
        answers->append('!' + m_address + "51" + echo + "ok\r");
        answers->append('!' + m_address + "00\r");
    }
}

} // namespace uac::devsim
