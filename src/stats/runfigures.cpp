#include "stats/runfigures.h"

#include "stats/shownfigure.h"
#include "stats/statstexts.h"

#include <cmath>

namespace uac {

RunFigure runFigure(
    const QString &name, const std::optional<double> &value, int decimals, const QString &unit)
{
    if (!value || !std::isfinite(*value))
        return { name, statstexts::noFigure, QString(), QString() };
    ShownFigure shown = shownFigure(*value, decimals);
    return { name, shown.text + unit, shown.whole.isEmpty() ? QString() : shown.whole + unit,
        QString() };
}

RunFigure countFigure(const QString &name, qint64 value)
{
    return { name, QString::number(value), QString(), QString() };
}

RunFigure indexFigure(const QString &name, const CapabilityIndex &index)
{
    if (!index.value)
        return { name, statstexts::noFigure, QString(), index.reason };
    RunFigure figure = runFigure(name, index.value, 2);
    figure.whole.clear(); // an index is read at two decimals, never written out in full
    if (index.lowerBound)
        figure.text = statstexts::indexWithBound.arg(figure.text, figureText(index.lowerBound, 2));
    return figure;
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
        countFigure(figureReadable, s.readable()), indexFigure(figureCpu, cpuOf(s)),
        indexFigure(figurePpu, ppuOf(s)) };
}

} // namespace uac
