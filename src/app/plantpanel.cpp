#include "app/plantpanel.h"

#include "plant/plant.h"
#include "plant/planttexts.h"

#include <QDateTime>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>

namespace uac {

namespace {

QLabel *valueLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long reason must not widen the monitor.
    label->setMinimumWidth(1);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

} // namespace

PlantPanel::PlantPanel(Plant &plant, QWidget *parent)
    : QGroupBox(planttexts::panelTitle, parent)
{
    setObjectName(QStringLiteral("plantpanel"));
    m_state = valueLabel(QStringLiteral("brokerstate"), this);
    m_waiting = valueLabel(QStringLiteral("brokerwaiting"), this);
    m_lastDelivery = valueLabel(QStringLiteral("brokerdelivery"), this);
    m_retention = valueLabel(QStringLiteral("brokerretention"), this);
    m_retention->hide();
    auto *form = new QFormLayout(this);
    form->addRow(planttexts::panelTitle + u':', m_state);
    form->addRow(planttexts::waitingLabel + u':', m_waiting);
    form->addRow(planttexts::lastDeliveryLabel + u':', m_lastDelivery);
    form->addRow(m_retention);
    connect(&plant, &Plant::stateChanged, this, &PlantPanel::showState);
    connect(&plant, &Plant::progress, this, &PlantPanel::showProgress);
    connect(&plant, &Plant::retentionHeld, this, &PlantPanel::showRetention);
    showState(plant.state(), plant.reason());
    showProgress(plant.waiting(), plant.lastDeliveryMs());
}

void PlantPanel::showState(PlantLink::State state, const QString &reason)
{
    const QString &word = PlantLink::stateWord(state);
    m_state->setText(reason.isEmpty() ? word : word + QStringLiteral(": ") + reason);
}

void PlantPanel::showProgress(qint64 waiting, qint64 lastDeliveryMs)
{
    m_waiting->setText(QLocale(QLocale::English).toString(waiting));
    m_lastDelivery->setText(lastDeliveryMs == 0
            ? planttexts::never
            : QDateTime::fromMSecsSinceEpoch(lastDeliveryMs).toString(QStringLiteral("HH:mm:ss")));
}

void PlantPanel::showRetention(bool held, qint64 bytesInUse)
{
    m_retention->setText(
        planttexts::retentionHeld.arg(QString::number(double(bytesInUse) / 1e6, 'f', 1)));
    m_retention->setVisible(held);
}

QString PlantPanel::text() const
{
    QStringList lines { planttexts::panelTitle + u'\t' + m_state->text(),
        planttexts::waitingLabel + u'\t' + m_waiting->text(),
        planttexts::lastDeliveryLabel + u'\t' + m_lastDelivery->text() };
    if (!m_retention->isHidden())
        lines << m_retention->text();
    return lines.join(u'\n');
}

} // namespace uac
