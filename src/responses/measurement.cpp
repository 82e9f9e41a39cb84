#include "responses/measurement.h"

#include "responses/datalog.h"
#include "responses/measurementstream.h"
#include "responses/responsetexts.h"
#include "responses/responseview.h"
#include "util/controlchars.h"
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

} // namespace

void evaluateMeasurement(
    const QString &body, ResponseView &view, DataLog &log, MeasurementStream *stream)
{
    const QString readingReceived = field(body, 2);
    const QString currentReceived = field(body, 3);
    // A control character inside a field (a line feed above all) would make one frame two
    // lines of the log, the second shaped like a real measurement. Such a frame was damaged on
    // the way: it is a failure to measure, and its fields are written with "?" in their place.
    const bool damaged
        = holdsControlCharacter(readingReceived) || holdsControlCharacter(currentReceived);
    const QString reading = damaged ? controlsMarked(readingReceived) : readingReceived;
    const QString current = damaged ? controlsMarked(currentReceived) : currentReceived;
    // A current that is not a number is a failure to measure, never a part that passed.
    const bool readable = !damaged && isWholeDecimal(current);

    const qint64 sample = countUp(view, Samples);

    std::optional<double> shown;
    const double limit = numericValue(view.tlimit());
    bool pass = false;
    if (readable) {
        const double value = numericValue(current);
        const QString shownText = formatFixed3(value);
        view.setAdc(Current, shownText);
        // The part is judged on the value as shown, so what the operator reads decides. A
        // current too large for any text still fails rather than reading as 0.
        shown = std::isfinite(value) ? numericValue(shownText) : value;
        pass = limit >= *shown;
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

    const QString logPath = view.destfile() + QStringLiteral(".csv");
    const qsizetype waited = log.waitingCount();
    if (!log.append(logPath, QStringLiteral("0x") + reading + u',' + current))
        view.setStatus(logNotWritten.arg(log.waitingCount()).arg(log.errorString()));
    else if (waited > 0)
        view.setStatus(logWrittenAgain.arg(waited).arg(logPath));

    if (view.beepEnabled())
        beep();

    if (stream && stream->hasObservers()) {
        stream->publish(MeasurementRecord { sample, shown, current, reading, limit, verdict,
            MeasurementStream::monotonicNow(), MeasurementStream::wallNow() });
    }
}

} // namespace uac
