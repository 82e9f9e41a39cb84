#include "app/monitor/pastrunview.h"

#include "app/monitor/monitortexts.h"
#include "app/monitor/runplotview.h"
#include "app/monitor/runstexts.h"
#include "stats/runfigures.h"

#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace uac {

namespace {

constexpr int chartStretch = 3;
constexpr int sideStretch = 2;
constexpr int plotsStretch = 3;
constexpr int eventsStretch = 1;

QString orNotGiven(const QString &text)
{
    return text.isEmpty() ? runstexts::notGiven : text;
}

} // namespace

PastRunView::PastRunView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pastrun"));
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("pastrun-title"));
    m_title->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *chartBox = new QGroupBox(runstexts::pastChartTitle, this);
    m_chart = new RunPlotView(RunPlotView::Plot::Chart, chartBox);
    (new QVBoxLayout(chartBox))->addWidget(m_chart);
    auto *statisticsBox = new QGroupBox(runstexts::pastStatisticsTitle, this);
    m_figures = statisticsBox;
    new QGridLayout(statisticsBox);
    auto *histogramBox = new QGroupBox(monitortexts::histogramTitle, this);
    m_histogram = new RunPlotView(RunPlotView::Plot::Histogram, histogramBox);
    (new QVBoxLayout(histogramBox))->addWidget(m_histogram);
    auto *eventsBox = new QGroupBox(monitortexts::eventsTitle, this);
    m_events = new QTreeWidget(eventsBox);
    m_events->setObjectName(QStringLiteral("pastrun-events"));
    m_events->setRootIsDecorated(false);
    m_events->setUniformRowHeights(true);
    m_events->setHeaderLabels(
        { monitortexts::columnTime, monitortexts::columnEvent, monitortexts::columnRepeats });
    m_events->header()->setStretchLastSection(false);
    m_events->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    (new QVBoxLayout(eventsBox))->addWidget(m_events);

    auto *side = new QVBoxLayout;
    side->addWidget(statisticsBox);
    side->addWidget(histogramBox, 1);
    auto *plots = new QHBoxLayout;
    plots->addWidget(chartBox, chartStretch);
    plots->addLayout(side, sideStretch);
    auto *column = new QVBoxLayout(this);
    column->addWidget(m_title);
    column->addLayout(plots, plotsStretch);
    column->addWidget(eventsBox, eventsStretch);
}

void PastRunView::show(PastRun run)
{
    m_run = std::move(run);
    const JournalRun &row = m_run->run;
    m_title->setText(runstexts::pastTitle.arg(row.id).arg(orNotGiven(row.lot),
        orNotGiven(row.operatorName), orNotGiven(row.port), readableTime(row.startUtc),
        row.endUtc.isEmpty() ? runRow(row).at(5) : readableTime(row.endUtc)));

    auto *grid = static_cast<QGridLayout *>(m_figures->layout());
    while (QLayoutItem *item = grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const std::vector<RunFigure> figures = runFigures(m_run->statistics);
    for (int i = 0; i < int(figures.size()); ++i) {
        auto *name = new QLabel(figures[size_t(i)].name, m_figures);
        auto *value = new QLabel(figures[size_t(i)].text, m_figures);
        value->setObjectName(QStringLiteral("pastrun-figure"));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setToolTip(figures[size_t(i)].tip());
        grid->addWidget(name, i / 2, (i % 2) * 2);
        grid->addWidget(value, i / 2, (i % 2) * 2 + 1);
    }

    m_chart->setRun(&*m_run);
    m_histogram->setRun(&*m_run);
    m_events->clear();
    QList<QTreeWidgetItem *> items;
    // Oldest first, as the run went.
    for (qsizetype i = m_run->events.size() - 1; i >= 0; --i) {
        const RunEventEntry &entry = m_run->events.at(i);
        // As the live list shows it: the latest time, and how often since the first.
        items << new QTreeWidgetItem(QStringList { readableTime(entry.lastWallMs), entry.text,
            entry.repeats > 1 ? monitortexts::repeatedEvent.arg(entry.repeats)
                                    .arg(monitortexts::localTime(entry.firstWallMs))
                              : QString() });
    }
    m_events->addTopLevelItems(items);
    m_events->resizeColumnToContents(0);
}

void PastRunView::clear()
{
    m_chart->setRun(nullptr);
    m_histogram->setRun(nullptr);
    m_events->clear();
    m_run.reset();
}

QString PastRunView::statisticsText() const
{
    QString text;
    const auto *grid = static_cast<const QGridLayout *>(m_figures->layout());
    for (int row = 0; row < grid->rowCount(); ++row) {
        for (int column = 0; column + 1 < grid->columnCount(); column += 2) {
            const QLayoutItem *name = grid->itemAtPosition(row, column);
            const QLayoutItem *value = grid->itemAtPosition(row, column + 1);
            if (!name || !value)
                continue;
            text += static_cast<QLabel *>(name->widget())->text() + u'\t'
                + static_cast<QLabel *>(value->widget())->text() + u'\n';
        }
    }
    return text;
}

} // namespace uac
