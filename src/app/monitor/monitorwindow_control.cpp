// The control chart in the monitor: "Set baseline…" and "Acknowledge" in the readout, and the
// chart's choice of showing the subgroup means with their centre line and control limits.
#include "app/monitor/controlstatus.h"
#include "app/monitor/monitortexts.h"
#include "app/monitor/monitorwindow.h"
#include "app/monitor/readoutpanel.h"
#include "app/monitor/stripchart.h"
#include "stats/runmodel.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QPushButton>
#include <QSettings>

namespace uac {

void MonitorWindow::addControlChartControls(QBoxLayout *controls, QWidget *box)
{
    const ControlStatus &status = m_readout->controlStatus();
    connect(status.setBaselineButton(), &QPushButton::clicked, this, &MonitorWindow::setBaseline);
    connect(
        status.acknowledgeButton(), &QPushButton::clicked, this, &MonitorWindow::acknowledgeAsked);

    auto *show = new QCheckBox(monitortexts::showControl, box);
    show->setObjectName(QStringLiteral("showcontrol"));
    show->setToolTip(monitortexts::showControlTip);
    const QSettings settings(monitortexts::settingsOrganisation, monitortexts::settingsApplication);
    const bool shown = settings.value(monitortexts::controlChartKey, false).toBool();
    show->setChecked(shown);
    m_chart->setControlShown(shown);
    connect(show, &QCheckBox::toggled, this, [this](bool on) {
        m_chart->setControlShown(on);
        QSettings(monitortexts::settingsOrganisation, monitortexts::settingsApplication)
            .setValue(monitortexts::controlChartKey, on);
    });
    controls->addWidget(show);
}

void MonitorWindow::setBaseline()
{
    QSettings settings(monitortexts::settingsOrganisation, monitortexts::settingsApplication);
    BaselineRequest current;
    current.subgroupSize
        = settings.value(monitortexts::subgroupKey, ControlChart::defaultSubgroupSize).toInt();
    current.rules = m_model.control().chart().rules();
    const std::optional<BaselineRequest> asked = askBaseline(this, current);
    if (!asked)
        return;
    settings.setValue(monitortexts::subgroupKey, asked->subgroupSize);
    emit baselineAsked(*asked);
}

} // namespace uac
