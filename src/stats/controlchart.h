#pragma once

#include "stats/baselinebuilder.h"
#include "stats/controlbaseline.h"
#include "stats/runrules.h"
#include "stats/subgroups.h"

#include <QString>
#include <optional>
#include <vector>

namespace uac {

// A control chart of one bench's currents: subgroups of k readable currents, a baseline from
// the first subgroups after one is asked for (Phase I) or one given, then frozen, and the
// run rules judging every subgroup mean against it (Phase II). Without a baseline nothing is
// judged.
class ControlChart
{
public:
    static constexpr int defaultSubgroupSize = 5;

    enum class Phase {
        NoBaseline, // none asked for, or the last one asked for could not be made
        Collecting, // Phase I: subgroups gathered for a baseline
        Judging, // Phase II: the baseline frozen
    };

    explicit ControlChart(RuleSet rules = RuleSet::WesternElectric);

    // "Set baseline": the next `subgroups` subgroups of k currents of run `sourceRun` give the
    // baseline; the old one judges no more. k from 1 to control::largestSubgroup, else
    // std::invalid_argument.
    void startBaseline(const QString &sourceRun, int subgroupSize = defaultSubgroupSize,
        int subgroups = BaselineBuilder::defaultSubgroups);
    // A baseline kept or taken from a past run: frozen at once, its k the chart's.
    void setBaseline(const ControlBaseline &baseline);

    // One measurement at wall time `wallMs`; none for an unreadable one. Returns the alarms
    // it raised, if it completed a subgroup that broke a rule not latched.
    std::vector<ControlAlarm> add(std::optional<double> current, qint64 wallMs);

    Phase phase() const;
    const std::optional<ControlBaseline> &baseline() const { return m_baseline; }
    // Why the last baseline asked for could not be made; empty otherwise.
    const QString &baselineProblem() const { return m_problem; }
    // Subgroups gathered so far in Phase I.
    int baselineProgress() const { return m_builder ? m_builder->subgroupsSeen() : 0; }
    int subgroupSize() const { return m_subgroups.size(); }

    // The subgroup last completed, and the rules it broke (bit N − 1 for rule N; 0 before
    // Phase II), for the chart to plot and mark.
    const std::optional<Subgroup> &lastSubgroup() const { return m_last; }
    quint32 lastBroken() const { return m_lastBroken; }
    // How many subgroups were completed so far: a caller sees whether add() completed one.
    quint64 subgroupsMade() const { return m_made; }

    RuleSet rules() const { return m_rules.rules(); }
    const std::vector<ControlAlarm> &activeAlarms() const { return m_rules.active(); }
    std::vector<ControlAlarm> acknowledge() { return m_rules.acknowledge(); }

private:
    SubgroupBuilder m_subgroups { defaultSubgroupSize };
    std::optional<BaselineBuilder> m_builder;
    std::optional<ControlBaseline> m_baseline;
    RunRules m_rules;
    QString m_problem;
    std::optional<Subgroup> m_last;
    quint32 m_lastBroken = 0;
    quint64 m_made = 0;
};

} // namespace uac
