// The run statistics of the monitor: a row a figure, in the order of MonitorWindow::Statistic.
#include "app/monitor/elidedlabel.h"
#include "app/monitor/focusbox.h"
#include "app/monitor/monitortexts.h"
#include "app/monitor/monitorwindow.h"
#include "stats/runfigures.h"
#include "stats/runmodel.h"

#include <QAction>
#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>

namespace uac {

namespace {

constexpr double statisticFontScale = 1.25;
// A figure too wide for its room is drawn this much smaller at most before it is elided.
constexpr double leastFigureScale = 0.6;
constexpr int statisticRowSpacing = 1;

using Statistic = MonitorWindow::Statistic;

struct StatisticRow
{
    const char *key; // the value's object name after "stat-"
    const QString &label;
    const QString *tooltip;
};

// In the order of the enum.
const StatisticRow statisticRows[] = {
    { "samples", monitortexts::samples, nullptr },
    { "passes", monitortexts::passes, nullptr },
    { "fails", monitortexts::fails, nullptr },
    { "yield", monitortexts::yield, nullptr },
    { "mean", monitortexts::mean, nullptr },
    { "deviation", monitortexts::deviation, &monitortexts::deviationTooltip },
    { "minimum", monitortexts::minimum, nullptr },
    { "maximum", monitortexts::maximum, nullptr },
    { "limit", monitortexts::limit, nullptr },
    { "readable", monitortexts::readable, &monitortexts::readableTooltip },
    { "cpu", monitortexts::cpu, &monitortexts::cpuTooltip },
    { "ppu", monitortexts::ppu, &monitortexts::ppuTooltip },
    { "runstarted", monitortexts::runStarted, nullptr },
};
static_assert(std::size(statisticRows) == size_t(Statistic::Count));

} // namespace

QWidget *MonitorWindow::buildStatistics(QWidget *parent)
{
    auto *box = new FocusBox(monitortexts::statisticsTitle, parent);
    box->setObjectName(QStringLiteral("statistics"));
    auto *grid = new QGridLayout(box);
    QFont valueFont = font();
    valueFont.setPointSizeF(valueFont.pointSizeF() * statisticFontScale);
    valueFont.setBold(true);
    for (int row = 0; row < int(Statistic::Count); ++row) {
        const StatisticRow &statistic = statisticRows[row];
        auto *name = new QLabel(statistic.label, box);
        auto *value = new ElidedLabel(box);
        value->setObjectName(QStringLiteral("stat-") + QString::fromLatin1(statistic.key));
        value->setFont(valueFont);
        value->setRoomFor(monitortexts::statisticRoom);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setLeastScale(leastFigureScale);
        // Opaque: a new figure repaints the label alone, not the box behind it.
        value->setAutoFillBackground(true);
        if (statistic.tooltip)
            name->setToolTip(*statistic.tooltip);
        grid->addWidget(name, row / 2, (row % 2) * 2);
        // The last, alone in its row, is a date and time: it takes the row's room.
        const bool alone = row == int(Statistic::Count) - 1 && row % 2 == 0;
        if (alone)
            value->setRoomFor(monitortexts::localDateTime(0));
        grid->addWidget(value, row / 2, (row % 2) * 2 + 1, 1, alone ? 3 : 1);
        m_statistics[size_t(row)] = { name, value };
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // Rows close together: the figures are read across, a pair a row, and the live view must
    // fit a small screen above the lists.
    grid->setVerticalSpacing(statisticRowSpacing);

    // The values are plain labels, not selectable text: a selectable label lays out a whole
    // document at every change. The table is copied as a whole instead, ready to paste into a
    // report or a spreadsheet.
    auto *copy = new QAction(monitortexts::copyStatistics, box);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(copy, &QAction::triggered, this,
        [this] { QGuiApplication::clipboard()->setText(statisticsText()); });
    box->addAction(copy);
    box->setContextMenuPolicy(Qt::ActionsContextMenu);
    return box;
}

QString MonitorWindow::statisticsText() const
{
    QString text;
    for (const ShownStatistic &statistic : m_statistics)
        text += statistic.name->text() + u'\t' + statistic.value->text() + u'\n';
    return text;
}

void MonitorWindow::showStatistic(Statistic statistic, const QString &text, const QString &whole)
{
    ElidedLabel *value = m_statistics[size_t(statistic)].value;
    value->setText(text);
    value->setWhole(whole);
}

void MonitorWindow::refreshStatistics()
{
    const RunStatistics &s = m_model.statistics();
    // The run's figures come in the order of the rows, from samples to Ppu. An index without
    // a value tells why in its tooltip.
    const std::vector<RunFigure> figures = runFigures(s);
    for (size_t row = 0; row < figures.size() && row <= size_t(Statistic::Ppu); ++row) {
        const RunFigure &figure = figures[row];
        showStatistic(Statistic(row), figure.text, figure.tip());
    }
    if (s.limitChanged())
        m_statistics[size_t(Statistic::Limit)].value->setWhole(monitortexts::limitChangedTooltip);
    // A local time costs a look into the time zone: worked out once a run.
    if (m_model.runStartedWallMs() != m_runStartedShown) {
        m_runStartedShown = m_model.runStartedWallMs();
        showStatistic(Statistic::RunStarted, monitortexts::localDateTime(m_runStartedShown));
    }
}

} // namespace uac
