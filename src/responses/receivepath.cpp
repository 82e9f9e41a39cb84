#include "responses/receivepath.h"

#include "responses/framer.h"
#include "responses/measurement.h"
#include "responses/responsetexts.h"
#include "responses/responseview.h"
#include "util/controlchars.h"
#include "util/hex.h"
#include "util/messages.h"
#include "util/numbers.h"

namespace uac {

namespace {

constexpr int processIndex = 255;
constexpr double thousandthsPerMicroamp = 1000.0;
const QString startDelimiter = QStringLiteral("!");

// Characters 5 to 12 of a body: the eight hexadecimal digits of a limit.
QString limitDigits(const QString &body)
{
    return body.mid(4, 8);
}

} // namespace

ReceivePath::ReceivePath(ResponseView &view, DataLog &log, std::function<void()> yield)
    : m_view(view)
    , m_log(log)
    , m_yield(std::move(yield))
{
}

void ReceivePath::dataarrived(const QString &received)
{
    m_rxbuffer += received;
    process(processIndex, QString());
}

void ReceivePath::process(int index, const QString &datain)
{
    Q_UNUSED(datain);
    if (index != processIndex)
        return;

    // The frame leaves rxbuffer here, before anything below can yield, so a nested event
    // never handles it twice.
    const QString body = framer(startDelimiter, ctl().cr, m_rxbuffer);
    boundBuffer();
    if (body.isEmpty())
        return;

    m_view.setStatus(QString());
    const QString code = body.mid(2, 2).toLower();
    if (code == u"00") {
        resetReport();
        return;
    }
    if (code == u"51") {
        limitEcho(body);
        return;
    }
    m_limitack = false;
    if (code == u"10")
        evaluateMeasurement(body, m_view, m_log);
    else if (code == u"50")
        limitRead(body);
}

void ReceivePath::resetReport()
{
    m_yield();
    // Read only after the yield: a nested echo or measurement may have changed it.
    if (m_limitack) {
        m_view.setStatus(limitSentOk);
    } else {
        m_view.setStatus(controllerReset);
        beep();
    }
}

void ReceivePath::limitEcho(const QString &body)
{
    const double limit = numericValue(m_view.tlimit());
    const double sent = roundHalfEven(limit * thousandthsPerMicroamp);
    const qint32 echo = hextolong(limitDigits(body));
    if (echo == sent && body.right(2).toLower() == u"ok")
        m_limitack = true;
}

void ReceivePath::limitRead(const QString &body)
{
    const qint32 value = hextolong(limitDigits(body));
    m_view.setTlimit(formatFixed3(value / thousandthsPerMicroamp));
    m_view.setStatus(limitReadStatus);
}

void ReceivePath::boundBuffer()
{
    // While no carriage return is buffered, nothing before the last "!" can become part of a
    // frame (the framer has already cut that off), and with no "!" nothing can at all: a
    // device at the wrong baud rate must not make the buffer grow without end.
    if (!m_rxbuffer.isEmpty() && !m_rxbuffer.contains(startDelimiter)
        && !m_rxbuffer.contains(ctl().cr))
        m_rxbuffer.clear();
}

} // namespace uac
