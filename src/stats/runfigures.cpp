#include "stats/runfigures.h"

#include "stats/shownfigure.h"
#include "stats/statstexts.h"

#include <cmath>

namespace uac {

namespace {

RunFigure figure(
    const QString &name, const std::optional<double> &value, int decimals, const QString &unit = {})
{
    if (!value || !std::isfinite(*value))
        return { name, statstexts::noFigure, QString() };
    ShownFigure shown = shownFigure(*value, decimals);
    return { name, shown.text + unit, shown.whole.isEmpty() ? QString() : shown.whole + unit };
}

RunFigure count(const QString &name, qint64 value)
{
    return { name, QString::number(value), QString() };
}

} // namespace

QString figureText(const std::optional<double> &value, int decimals, const QString &unit)
{
    return figure(QString(), value, decimals, unit).text;
}

std::vector<RunFigure> runFigures(const RunStatistics &s)
{
    using namespace statstexts;
    RunFigure limit = figure(figureLimit, s.limit(), 3, microampUnit);
    if (s.limitChanged())
        limit.text += limitChangedNote;
    return { count(figureSamples, s.samples()), count(figurePasses, s.passes()),
        count(figureFails, s.fails()), figure(figureYield, s.yieldPercent(), 2, percentUnit),
        figure(figureMean, s.mean(), 3, microampUnit),
        figure(figureDeviation, s.deviation(), 4, microampUnit),
        figure(figureMinimum, s.minimum(), 3, microampUnit),
        figure(figureMaximum, s.maximum(), 3, microampUnit), limit, figure(figureCpu, s.cpu(), 2) };
}

} // namespace uac
