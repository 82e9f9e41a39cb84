#include "stats/runfigures.h"

#include "stats/shownfigure.h"
#include "stats/statstexts.h"

#include <cmath>

namespace uac {

RunFigure runFigure(
    const QString &name, const std::optional<double> &value, int decimals, const QString &unit)
{
    if (!value || !std::isfinite(*value))
        return { name, statstexts::noFigure, QString() };
    ShownFigure shown = shownFigure(*value, decimals);
    return { name, shown.text + unit, shown.whole.isEmpty() ? QString() : shown.whole + unit };
}

RunFigure countFigure(const QString &name, qint64 value)
{
    return { name, QString::number(value), QString() };
}

QString figureText(const std::optional<double> &value, int decimals, const QString &unit)
{
    return runFigure(QString(), value, decimals, unit).text;
}

std::vector<RunFigure> runFigures(const RunStatistics &s)
{
    using namespace statstexts;
    RunFigure limit = runFigure(figureLimit, s.limit(), 3, microampUnit);
    if (s.limitChanged())
        limit.text += limitChangedNote;
    return { countFigure(figureSamples, s.samples()), countFigure(figurePasses, s.passes()),
        countFigure(figureFails, s.fails()),
        runFigure(figureYield, s.yieldPercent(), 2, percentUnit),
        runFigure(figureMean, s.mean(), 3, microampUnit),
        runFigure(figureDeviation, s.deviation(), 4, microampUnit),
        runFigure(figureMinimum, s.minimum(), 3, microampUnit),
        runFigure(figureMaximum, s.maximum(), 3, microampUnit), limit,
        runFigure(figureCpu, s.cpu(), 2) };
}

} // namespace uac
