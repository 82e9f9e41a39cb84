#include "pastrun/pastcontrol.h"

namespace uac {

PastControlBuilder::PastControlBuilder(
    const std::optional<ControlBaseline> &baseline, RuleSet rules)
    : m_chart(rules)
{
    m_control.baseline = baseline;
    m_control.rules = rules;
    if (baseline)
        m_chart.setBaseline(*baseline);
}

void PastControlBuilder::add(qint64 sample, std::optional<double> current, qint64 wallMs)
{
    const quint64 made = m_chart.subgroupsMade();
    m_chart.add(current, wallMs);
    if (m_chart.subgroupsMade() == made)
        return;
    const Subgroup &last = *m_chart.lastSubgroup();
    m_control.points.push_back(
        ControlPoint { last.index, sample, wallMs, last.mean, m_chart.lastBroken() });
}

} // namespace uac
