#include "responses/measurement.h"

#include "responses/datalog.h"
#include "responses/measurementstream.h"
#include "responses/responsetexts.h"
#include "responses/responseview.h"
#include "util/getfield.h"
#include "util/messages.h"
#include "util/numbers.h"

#include <cmath>
#include <limits>

namespace uac {

namespace {

enum Count { Samples = 0, Passes = 1, Fails = 2 };
enum Box { Current = 0, Reading = 1 };

QString field(const QString &body, int n)
{
    QString text = body;
    QString delimiter = QStringLiteral(",");
    return getfield(text, n, delimiter);
}

qint64 countUp(ResponseView &view, int index)
{
    const qint64 count = qint64(numericValue(view.count(index))) + 1;
    view.setCount(index, QString::number(count));
    return count;
}

// The body as the status line can show it: control and other unprintable characters left out.
QString printable(const QString &body)
{
    QString shown;
    shown.reserve(body.size());
    for (const QChar c : body) {
        if (c.isPrint())
            shown += c;
    }
    return shown;
}

} // namespace

void evaluateMeasurement(
    const QString &body, ResponseView &view, DataLog &log, MeasurementStream *stream)
{
    const QString reading = field(body, 2);
    const QString current = field(body, 3);
    // A current that is not a number is a failure to measure, never a part that passed.
    const bool readable = isWholeDecimal(current);

    const qint64 sample = countUp(view, Samples);

    double shown = std::numeric_limits<double>::quiet_NaN();
    const double limit = numericValue(view.tlimit());
    bool pass = false;
    if (readable) {
        const double value = numericValue(current);
        const QString shownText = formatFixed3(value);
        view.setAdc(Current, shownText);
        // The part is judged on the value as shown, so what the operator reads decides. A
        // current too large for any text still fails rather than reading as 0.
        shown = std::isfinite(value) ? numericValue(shownText) : value;
        pass = limit >= shown;
    } else {
        view.setAdc(Current, noValue);
    }
    countUp(view, pass ? Passes : Fails);
    const ResponseView::Verdict verdict
        = pass ? ResponseView::Verdict::Pass : ResponseView::Verdict::Fail;
    view.showVerdict(verdict);

    view.setAdc(Reading, QStringLiteral("0x") + reading);
    if (!readable)
        view.setStatus(unreadableMeasurement + printable(body));

    const qsizetype waitingBefore = log.waiting().size();
    const QString failure = log.append(
        view.destfile() + QStringLiteral(".csv"), QStringLiteral("0x") + reading + u',' + current);
    if (!failure.isEmpty())
        view.setStatus(logNotWritten.arg(log.waiting().size()).arg(failure));

    if (view.beepEnabled())
        beep();

    if (stream && stream->hasObservers()) {
        stream->publish(MeasurementRecord { sample, shown, readable, current, reading, limit,
            verdict, MeasurementStream::monotonicNow(), MeasurementStream::wallNow() });
        if (waitingBefore > 0 && failure.isEmpty())
            stream->publishEvent(RunEvent::Kind::LogWritten, logWrittenAgain.arg(waitingBefore));
    }
}

} // namespace uac
