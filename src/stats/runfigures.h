#pragma once

#include "stats/runstatistics.h"

#include <QString>
#include <vector>

namespace uac {

// One figure of a run as it is shown and filed: its name and its value with the unit.
struct RunFigure
{
    QString name;
    QString text; // with an exponent when too long to read at a glance, "—" when there is none
    QString whole; // written out in full when `text` has an exponent; else empty
};

// `value` with `decimals` decimals and `unit`, as a figure of a run shows it; "—" for none.
QString figureText(const std::optional<double> &value, int decimals, const QString &unit = {});

// One figure: "—" for none or a value that is not finite.
RunFigure runFigure(const QString &name, const std::optional<double> &value, int decimals,
    const QString &unit = {});
RunFigure countFigure(const QString &name, qint64 value);

// Samples, passes, fails, yield, mean, σ, minimum, maximum, limit (noted when it changed
// during the run) and Cpu, in that order.
std::vector<RunFigure> runFigures(const RunStatistics &statistics);

} // namespace uac
