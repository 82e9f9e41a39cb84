#include "pastrun/pastbaseline.h"

#include "stats/controltexts.h"

namespace uac {

PastBaselineBuilder::PastBaselineBuilder(const QString &runKey, int subgroupSize)
{
    m_chart.startBaseline(runKey, subgroupSize);
}

void PastBaselineBuilder::add(std::optional<double> current)
{
    // The baseline's time is set when it comes into force, not the past run's.
    m_chart.add(current, 0);
}

PastBaseline PastBaselineBuilder::take(qint64 run) const
{
    PastBaseline taken;
    taken.run = run;
    if (!decided())
        taken.problem = controltexts::baselineTooFewSubgroups.arg(
            QString::number(m_chart.baselineProgress()), QString::number(m_chart.subgroupSize()),
            QString::number(BaselineBuilder::defaultSubgroups));
    else if (m_chart.baseline())
        taken.baseline = m_chart.baseline();
    else
        taken.problem = m_chart.baselineProblem();
    return taken;
}

} // namespace uac
