#pragma once

#include "stats/controlchart.h"
#include "stats/livecontrol.h"

#include <optional>
#include <vector>

namespace uac {

// A past run's control chart: its subgroup means judged against the baseline in force when it
// ended, the newest the journal kept up to it. Without a baseline the means are not judged.
struct PastControl
{
    std::optional<ControlBaseline> baseline;
    RuleSet rules = RuleSet::WesternElectric;
    std::vector<ControlPoint> points; // every subgroup of the run, oldest first
};

// Makes a PastControl measurement by measurement, as the run's measurements are read.
class PastControlBuilder
{
public:
    PastControlBuilder(const std::optional<ControlBaseline> &baseline, RuleSet rules);

    void add(qint64 sample, std::optional<double> current, qint64 wallMs);
    PastControl take() { return std::move(m_control); }

private:
    ControlChart m_chart;
    PastControl m_control;
};

} // namespace uac
