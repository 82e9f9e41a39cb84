#pragma once

#include "stats/capability.h"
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
    QString note; // why there is none, where that is not plain; else empty

    // What a tooltip on the figure says: the figure in full, or why there is none.
    const QString &tip() const { return whole.isEmpty() ? note : whole; }
};

// `value` with `decimals` decimals and `unit`, as a figure of a run shows it; "—" for none.
QString figureText(const std::optional<double> &value, int decimals, const QString &unit = {});

// One figure: "—" for none or a value that is not finite.
RunFigure runFigure(const QString &name, const std::optional<double> &value, int decimals,
    const QString &unit = {});
RunFigure countFigure(const QString &name, qint64 value);
// A capability index with two decimals and its lower bound after it, "0.38 (≥ 0.05)"; "—"
// with the reason as the note when it has no value.
RunFigure indexFigure(const QString &name, const CapabilityIndex &index);

// Samples, passes, fails, yield, mean, σ, minimum, maximum, limit (noted when it changed
// during the run), n of the capability indices, Cpu and Ppu, in that order.
std::vector<RunFigure> runFigures(const RunStatistics &statistics);

} // namespace uac
