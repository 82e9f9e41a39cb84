#include "stats/controlchart.h"

namespace uac {

ControlChart::ControlChart(RuleSet rules)
    : m_rules(rules)
{ }

void ControlChart::startBaseline(const QString &sourceRun, int subgroupSize, int subgroups)
{
    // Both throw on a size out of range before anything changes.
    BaselineBuilder builder(sourceRun, subgroupSize, subgroups);
    m_subgroups = SubgroupBuilder(subgroupSize);
    m_builder = std::move(builder);
    m_baseline.reset();
    m_problem.clear();
}

void ControlChart::setBaseline(const ControlBaseline &baseline)
{
    m_subgroups = SubgroupBuilder(baseline.subgroupSize);
    m_builder.reset();
    m_baseline = baseline;
    m_problem.clear();
    m_rules.setBaseline(baseline);
}

ControlChart::Phase ControlChart::phase() const
{
    if (m_builder)
        return Phase::Collecting;
    return m_baseline ? Phase::Judging : Phase::NoBaseline;
}

std::vector<ControlAlarm> ControlChart::add(std::optional<double> current, qint64 wallMs)
{
    const std::optional<Subgroup> subgroup = m_subgroups.add(current);
    if (!subgroup)
        return {};
    m_last = subgroup;
    m_lastBroken = 0;
    ++m_made;
    if (m_builder) {
        const std::optional<ControlBaseline> made = m_builder->add(*subgroup, wallMs);
        if (m_builder->subgroupsSeen() < m_builder->subgroupsWanted())
            return {};
        m_problem = m_builder->problem();
        m_builder.reset();
        if (made) {
            m_baseline = made;
            m_rules.setBaseline(*made);
        }
        return {};
    }
    if (!m_baseline)
        return {};
    RunRules::Verdict verdict = m_rules.judge(subgroup->index, subgroup->mean, wallMs);
    m_lastBroken = verdict.broken;
    return std::move(verdict.raised);
}

} // namespace uac
