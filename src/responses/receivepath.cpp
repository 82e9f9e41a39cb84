#include "responses/receivepath.h"

#include "responses/framer.h"
#include "responses/measurement.h"
#include "responses/measurementstream.h"
#include "responses/responsetexts.h"
#include "responses/responseview.h"
#include "util/controlchars.h"
#include "util/hex.h"
#include "util/messages.h"
#include "util/numbers.h"

namespace uac {

namespace {

constexpr int processIndex = 255;
// Reset reports that may wait in a yield at once, each nested in the one before.
constexpr int maxNestedResets = 64;
const QString startDelimiter = QStringLiteral("!");
// A limit report's body: two address characters, the code and eight hexadecimal digits.
constexpr qsizetype limitReportLength = 12;

// Characters 5 to 12 of a body: the eight hexadecimal digits of a limit.
QString limitDigits(const QString &body)
{
    return body.mid(4, 8);
}

} // namespace

ReceivePath::ReceivePath(
    ResponseView &view, DataLog &log, std::function<void()> yield, MeasurementStream *stream)
    : m_view(view)
    , m_log(log)
    , m_yield(std::move(yield))
    , m_stream(stream)
{ }

void ReceivePath::clear()
{
    m_rxbuffer.clear();
    m_unfinishedChecked = 0;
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

    if (holdsUnfinishedFrameOnly())
        return;
    // The frame leaves rxbuffer here, before anything below can yield, so a nested event
    // never handles it twice.
    const QString body = framer(startDelimiter, ctl().cr, m_rxbuffer);
    boundBuffer();
    noteUnfinishedFrame();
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
        evaluateMeasurement(body, m_view, m_log, m_stream);
    else if (code == u"50")
        limitRead(body);
}

void ReceivePath::resetReport()
{
    // The yield can run the next reset report, which yields in turn: a burst of reset reports
    // would nest one yield per frame until the stack runs out. Past a fixed depth a report
    // does not yield but is decided when the yield it runs in returns; by then everything it
    // would have let run has run, so it reads the same limitack.
    if (m_yieldingResets >= maxNestedResets) {
        ++m_deferredResets;
        return;
    }
    const int deferredBefore = m_deferredResets;
    ++m_yieldingResets;
    m_yield();
    --m_yieldingResets;
    // The latest first, as they would have finished had each yielded in turn.
    for (; m_deferredResets > deferredBefore; --m_deferredResets)
        decideReset();
    decideReset();
}

void ReceivePath::decideReset()
{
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
    const bool ok = body.right(2).toLower() == u"ok";
    if (echo == sent && ok)
        m_limitack = true;
    // The status line will say only whether the controller took it; the monitor keeps the
    // numbers that decided it.
    if (m_stream)
        m_stream->publishEvent(EventKind::LimitEcho,
            (ok ? limitEchoed : limitEchoedNotOk)
                .arg(formatFixed3(echo / thousandthsPerMicroamp),
                    formatFixed3(sent / thousandthsPerMicroamp)));
}

void ReceivePath::limitRead(const QString &body)
{
    // The limit decides every verdict that follows: a report with one damaged character (a
    // measurement with a flipped bit, a cut frame) must not set it to whatever its digits
    // happen to spell. Only the code and exactly eight digits are a limit.
    const std::optional<qint32> value
        = body.size() == limitReportLength ? hextolongStrict(limitDigits(body)) : std::nullopt;
    if (!value) {
        m_view.setStatus(unreadableLimitReport + printable(body));
        return;
    }
    m_view.setTlimit(formatFixed3(*value / thousandthsPerMicroamp));
    if (m_stream)
        m_stream->publishLimit(EventKind::LimitRead, *value / thousandthsPerMicroamp);
    m_view.setStatus(limitReadStatus);
}

bool ReceivePath::holdsUnfinishedFrameOnly()
{
    // The framer would give nothing and leave the buffer as it is: it begins with the only
    // "!" and holds no carriage return. Only what was added since the last look is searched,
    // so a frame that grows by many pieces costs time in its length, not in its square.
    if (m_unfinishedChecked == 0)
        return false;
    const QStringView added = QStringView(m_rxbuffer).sliced(m_unfinishedChecked);
    if (added.contains(startDelimiter) || added.contains(ctl().cr))
        return false;
    m_unfinishedChecked = m_rxbuffer.size();
    return true;
}

void ReceivePath::noteUnfinishedFrame()
{
    const bool unfinished = m_rxbuffer.startsWith(startDelimiter)
        && m_rxbuffer.indexOf(startDelimiter, startDelimiter.size()) < 0
        && !m_rxbuffer.contains(ctl().cr);
    m_unfinishedChecked = unfinished ? m_rxbuffer.size() : 0;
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
