#include "responses/measurement.h"

#include "responses/datalog.h"
#include "responses/responsetexts.h"
#include "responses/responseview.h"
#include "util/getfield.h"
#include "util/messages.h"
#include "util/numbers.h"

#include <cmath>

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

void countUp(ResponseView &view, int index)
{
    const qint64 count = qint64(numericValue(view.count(index)));
    view.setCount(index, QString::number(count + 1));
}

} // namespace

void evaluateMeasurement(const QString &body, ResponseView &view, DataLog &log)
{
    const QString reading = field(body, 2);
    const QString current = field(body, 3);

    countUp(view, Samples);

    const double value = numericValue(current);
    const QString shownText = formatFixed3(value);
    view.setAdc(Current, shownText);

    // The part is judged on the value as shown, so what the operator reads decides. A current
    // too large for any text still fails rather than reading as 0.
    const double shown = std::isfinite(value) ? numericValue(shownText) : value;
    const bool pass = numericValue(view.tlimit()) >= shown;
    countUp(view, pass ? Passes : Fails);
    view.showVerdict(pass ? ResponseView::Verdict::Pass : ResponseView::Verdict::Fail);

    view.setAdc(Reading, QStringLiteral("0x") + reading);

    const QString failure
        = log.append(view.destfile() + QStringLiteral(".csv"), QStringLiteral("0x") + reading + u',' + current);
    if (!failure.isEmpty())
        view.setStatus(logNotWritten.arg(log.waiting().size()).arg(failure));

    if (view.beepEnabled())
        beep();
}

} // namespace uac
