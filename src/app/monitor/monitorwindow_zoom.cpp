// The strip chart's X axis and zoom in the monitor: the axis's choice, remembered in the
// monitor's settings, and "Reset zoom" with its key.
#include "app/enterbutton.h"
#include "app/monitor/monitortexts.h"
#include "app/monitor/monitorwindow.h"
#include "app/monitor/stripchart.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QSettings>

namespace uac {

void MonitorWindow::addZoomControls(QBoxLayout *controls, QWidget *box)
{
    auto *unit = new QComboBox(box);
    unit->setObjectName(QStringLiteral("xaxis"));
    unit->addItem(monitortexts::xSamples, monitortexts::xSamplesValue);
    unit->addItem(monitortexts::xTimeOfDay, monitortexts::xTimeValue);
    QSettings settings(monitortexts::settingsOrganisation, monitortexts::settingsApplication);
    const bool time = settings.value(monitortexts::xAxisKey).toString() == monitortexts::xTimeValue;
    unit->setCurrentIndex(time ? 1 : 0);
    m_chart->setXUnit(time ? XAxisView::Unit::TimeOfDay : XAxisView::Unit::Sample);
    connect(unit, &QComboBox::currentIndexChanged, this, [this, unit](int index) {
        const QString chosen = unit->itemData(index).toString();
        m_chart->setXUnit(chosen == monitortexts::xTimeValue ? XAxisView::Unit::TimeOfDay
                                                             : XAxisView::Unit::Sample);
        QSettings(monitortexts::settingsOrganisation, monitortexts::settingsApplication)
            .setValue(monitortexts::xAxisKey, chosen);
    });

    auto *reset = new EnterButton(monitortexts::resetZoom, box);
    reset->setObjectName(QStringLiteral("resetzoom"));
    const QKeySequence key(Qt::CTRL | Qt::Key_0);
    reset->setToolTip(key.toString(QKeySequence::NativeText));
    reset->setEnabled(false);
    connect(reset, &QPushButton::clicked, m_chart, &StripChart::resetZoom);
    connect(m_chart, &StripChart::zoomChanged, reset, &QWidget::setEnabled);
    auto *action = new QAction(this);
    action->setObjectName(QStringLiteral("resetzoomaction"));
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, m_chart, &StripChart::resetZoom);
    addAction(action);

    controls->addWidget(new QLabel(monitortexts::xAxisLabel, box));
    controls->addWidget(unit);
    controls->addWidget(reset);
}

} // namespace uac
