#pragma once

#include "stats/controlchart.h"
#include "stats/livecontrol.h"

#include <optional>
#include <vector>

namespace uac {

// A past run's control chart: its subgroup means judged against the baseline in force when it
// ended, the newest the journal kept up to it, from the moment that baseline was set: the
// subgroups before it (among them those that gave it) were judged by none, and are not now.
// Without a baseline the means are not judged.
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

    // `wallUtc` as the journal keeps it, read only when the measurement completes a subgroup.
    void add(qint64 sample, std::optional<double> current, const QString &wallUtc);
    PastControl take() { return std::move(m_control); }

private:
    SubgroupBuilder m_subgroups;
    RunRules m_rules;
    PastControl m_control;
};

} // namespace uac
