#include "stats/livecontrol.h"

#include "stats/alarmjson.h"
#include "stats/controltexts.h"
#include "util/numbers.h"

#include <QJsonDocument>
#include <QStringList>

namespace uac {

LiveControl::LiveControl(MeasurementStream &stream)
    : m_stream(stream)
{ }

void LiveControl::measured(const MeasurementRecord &record)
{
    const bool collecting = m_chart.phase() == ControlChart::Phase::Collecting;
    const quint64 made = m_chart.subgroupsMade();
    const std::vector<ControlAlarm> raised = m_chart.add(record.current, record.wallMs);
    if (m_chart.subgroupsMade() == made)
        return;
    const std::optional<Subgroup> &last = m_chart.lastSubgroup();
    m_points.push_back(ControlPoint {
        last->index, record.sample, record.wallMs, last->mean, m_chart.lastBroken() });
    if (qsizetype(m_points.size()) > pointCapacity)
        m_points.pop_front();
    ++m_version;
    if (collecting && m_chart.phase() != ControlChart::Phase::Collecting)
        baselineDone(record.wallMs);
    for (const ControlAlarm &alarm : raised)
        tell(EventKind::Alarm,
            controltexts::alarmAt.arg(
                alarm.text(), QString::number(alarm.subgroup), formatFixed3(alarm.value)),
            alarm.wallMs, QJsonDocument(alarmJson(alarm)).toJson(QJsonDocument::Compact));
}

void LiveControl::countsReset()
{
    m_points.clear();
    ++m_version;
}

void LiveControl::startBaseline(const QString &reason, int subgroupSize)
{
    m_chart.startBaseline(m_stream.run().key, subgroupSize);
    m_baselineAsked = true;
    m_points.clear();
    ++m_version;
    tell(EventKind::BaselineAsked,
        controltexts::baselineAsked.arg(reason, QString::number(BaselineBuilder::defaultSubgroups),
            QString::number(subgroupSize)),
        MeasurementStream::wallNow());
}

void LiveControl::setBaselineFromRun(
    const QString &reason, qint64 run, const ControlBaseline &baseline)
{
    const qint64 now = MeasurementStream::wallNow();
    ControlBaseline set = baseline;
    // It judges from now on: the time the journal and the report give it is now, not the
    // past run's.
    set.setAtMs = now;
    m_chart.setBaseline(set);
    m_baselineAsked = true;
    m_points.clear();
    ++m_version;
    tell(EventKind::BaselineAsked,
        controltexts::baselineAskedFromRun.arg(reason, QString::number(run),
            QString::number(set.subgroups), QString::number(set.subgroupSize)),
        now);
    baselineDone(now);
}

void LiveControl::baselineDone(qint64 wallMs)
{
    const std::optional<ControlBaseline> &made = m_chart.baseline();
    if (!made) {
        tell(EventKind::BaselineSet, controltexts::baselineNotSet.arg(m_chart.baselineProblem()),
            wallMs);
        return;
    }
    tell(EventKind::BaselineSet,
        controltexts::baselineSet.arg(formatFixed3(made->centre), formatFixed3(made->lower),
            formatFixed3(made->upper), formatFixed3(made->sigma),
            QString::number(made->subgroupSize), QString::number(made->subgroups)),
        wallMs, made->toJson());
}

void LiveControl::restoreBaseline(const ControlBaseline &baseline)
{
    if (m_baselineAsked)
        return;
    m_chart.setBaseline(baseline);
    ++m_version;
}

bool LiveControl::acknowledge()
{
    const std::vector<ControlAlarm> acknowledged = m_chart.acknowledge();
    if (acknowledged.empty())
        return false;
    QStringList rules;
    for (const ControlAlarm &alarm : acknowledged)
        rules << controltexts::ruleNumber.arg(alarm.rule);
    ++m_version;
    tell(EventKind::AlarmsAcknowledged,
        controltexts::alarmsAcknowledged.arg(rules.join(controltexts::ruleSeparator)),
        MeasurementStream::wallNow());
    return true;
}

void LiveControl::setRules(RuleSet rules)
{
    if (rules == m_chart.rules())
        return;
    acknowledge();
    const std::optional<ControlBaseline> baseline = m_chart.baseline();
    m_chart = ControlChart(rules);
    if (baseline)
        m_chart.setBaseline(*baseline);
    ++m_version;
}

void LiveControl::tell(EventKind kind, const QString &text, qint64 wallMs, const QByteArray &detail)
{
    RunEvent event { kind, text, MeasurementStream::monotonicNow(), wallMs };
    event.detail = detail;
    m_stream.publishEvent(event);
}

} // namespace uac
