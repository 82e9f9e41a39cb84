/*
 * Builds the widgets that tell the control chart's state and fills them from the LiveControl. The
 * constructor makes the parts and calls refresh() once; after that, refresh() compares version
 * numbers and rewrites the texts only when the control has changed. The banner's visibility
 * follows from the same list of active alarms as its text, so the two agree.
 */
#include "app/monitor/controlstatus.h"

#include "app/enterbutton.h"
#include "app/monitor/elidedlabel.h"
#include "app/monitor/monitortexts.h"
#include "plotpaint/monitorcolours.h"
#include "stats/controltexts.h"
#include "stats/livecontrol.h"
#include "util/numbers.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QStringList>

namespace uac {

namespace {

// The alarms' words on the banner, one after another: each says its rule in words.
constexpr QStringView alarmSeparator = u" · ";

// Only the judging phase reaches the dereference of baseline() below; the other two phases return
// their own text first.
QString baselineText(const ControlChart &chart)
{
    switch (chart.phase()) {
    case ControlChart::Phase::NoBaseline:
        return chart.baselineProblem().isEmpty()
            ? controltexts::noBaseline
            : controltexts::baselineNotSet.arg(chart.baselineProblem());
    case ControlChart::Phase::Collecting:
        return controltexts::collectingBaseline.arg(chart.baselineProgress())
            .arg(BaselineBuilder::defaultSubgroups);
    case ControlChart::Phase::Judging:
        break;
    }
    const ControlBaseline &b = *chart.baseline();
    // One arg() call with all five strings fills the places in a single pass, in the order centre,
    // lower, upper, subgroup size, rules.
    return monitortexts::baselineInForce.arg(formatFixed3(b.centre), formatFixed3(b.lower),
        formatFixed3(b.upper), QString::number(b.subgroupSize),
        chart.rules() == RuleSet::Nelson ? monitortexts::nelsonRules
                                         : monitortexts::westernElectricRules);
}

} // namespace

// Keeps a reference to `control`, which must outlive this object. The widgets belong to their Qt
// parents; nothing here deletes them.
ControlStatus::ControlStatus(const LiveControl &control, QWidget *readout)
    : m_control(control)
{
    m_baseline = new ElidedLabel(readout);
    m_baseline->setObjectName(QStringLiteral("baseline"));
    m_baseline->setRoomFor(monitortexts::controlRoom);
    m_setBaseline = new EnterButton(monitortexts::setBaseline, readout);
    m_setBaseline->setObjectName(QStringLiteral("setbaseline"));

    m_banner = new QFrame(readout);
    m_banner->setObjectName(QStringLiteral("alarmbanner"));
    // Without this the frame would not fill itself with the palette's Window colour, and the amber
    // would not show.
    m_banner->setAutoFillBackground(true);
    QPalette amber = m_banner->palette();
    amber.setColor(QPalette::Window, monitorcolours::alarmBanner);
    amber.setColor(QPalette::WindowText, monitorcolours::alarmText);
    m_banner->setPalette(amber);
    m_alarms = new ElidedLabel(m_banner);
    m_alarms->setObjectName(QStringLiteral("alarms"));
    QFont bold = m_alarms->font();
    bold.setBold(true);
    m_alarms->setFont(bold);
    // The room is that of one alarm, rule 8's; several alarms joined together are elided rather
    // than widening the readout.
    m_alarms->setRoomFor(controltexts::alarm.arg(8).arg(controltexts::nelson8));
    m_acknowledge = new EnterButton(monitortexts::acknowledge, m_banner);
    m_acknowledge->setObjectName(QStringLiteral("acknowledge"));
    m_acknowledge->setToolTip(monitortexts::acknowledgeTip.arg(
        QKeySequence(Qt::ALT | Qt::Key_A).toString(QKeySequence::NativeText)));
    auto *row = new QHBoxLayout(m_banner);
    row->addWidget(m_alarms, 1);
    row->addWidget(m_acknowledge);
    m_banner->hide();
    refresh();
}

void ControlStatus::refresh()
{
    // m_shown starts at the largest quint64, so the constructor's call does not take a low first
    // version for one already shown.
    if (m_control.version() == m_shown)
        return;
    m_shown = m_control.version();
    const ControlChart &chart = m_control.chart();
    m_baseline->setText(baselineText(chart));
    QStringList alarms;
    for (const ControlAlarm &alarm : chart.activeAlarms())
        alarms << alarm.text();
    m_alarms->setText(alarms.join(alarmSeparator));
    m_banner->setVisible(!alarms.isEmpty());
}

} // namespace uac
