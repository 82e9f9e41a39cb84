#include "pastrun/pastcontrol.h"

#include "pastrun/pastrun.h"

namespace uac {

PastControlBuilder::PastControlBuilder(
    const std::optional<ControlBaseline> &baseline, RuleSet rules)
    : m_subgroups(baseline ? baseline->subgroupSize : ControlChart::defaultSubgroupSize)
    , m_rules(rules)
{
    m_control.baseline = baseline;
    m_control.rules = rules;
    if (baseline)
        m_rules.setBaseline(*baseline);
}

void PastControlBuilder::add(qint64 sample, std::optional<double> current, const QString &wallUtc)
{
    const std::optional<Subgroup> made = m_subgroups.add(current);
    if (!made)
        return;
    const qint64 wallMs = msFromJournalTime(wallUtc).value_or(0);
    const std::optional<ControlBaseline> &baseline = m_control.baseline;
    const quint32 broken = baseline && wallMs > baseline->setAtMs
        ? m_rules.judge(made->index, made->mean, wallMs).broken
        : 0;
    m_control.points.push_back(ControlPoint { made->index, sample, wallMs, made->mean, broken });
}

} // namespace uac
