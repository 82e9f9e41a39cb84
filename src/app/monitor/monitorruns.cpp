#include "app/monitor/monitorruns.h"

#include "app/enterbutton.h"
#include "app/monitor/monitortexts.h"
#include "app/monitor/pastrunview.h"
#include "app/monitor/runstexts.h"
#include "app/monitor/savenote.h"
#include "pastrun/pastrun.h"
#include "report/runreport.h"
#include "stats/runcsv.h"
#include "util/wholefile.h"

#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace uac {

namespace {

// The list shows this many runs without scrolling, so the live view keeps its room.
constexpr int listRows = 3;
constexpr int idRole = Qt::UserRole;

} // namespace

MonitorRuns::MonitorRuns(QWidget *live, const SavePathAsker &askSavePath, QWidget *parent)
    : QWidget(parent)
    , m_askSavePath(askSavePath)
    , m_journalPath(PastRunReader::defaultPath())
{
    setObjectName(QStringLiteral("runs"));
    auto *box = new QGroupBox(runstexts::panelTitle, this);
    m_list = new QTreeWidget(box);
    m_list->setObjectName(QStringLiteral("runlist"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setHeaderLabels(runColumns());
    m_list->setFixedHeight(m_list->header()->sizeHint().height()
        + listRows * m_list->fontMetrics().height() * 3 / 2 + 2 * m_list->frameWidth());
    connect(m_list, &QTreeWidget::itemActivated, this,
        [this](QTreeWidgetItem *item) { showPastRun(item->data(0, idRole).toLongLong()); });

    // Return and keypad Enter press a focused button here as in the main window.
    m_current = new EnterButton(runstexts::currentRun, box);
    m_current->setObjectName(QStringLiteral("currentrun"));
    connect(m_current, &QPushButton::clicked, this, &MonitorRuns::showCurrentRun);
    auto *refresh = new EnterButton(runstexts::refreshList, box);
    refresh->setObjectName(QStringLiteral("refreshruns"));
    connect(refresh, &QPushButton::clicked, this, &MonitorRuns::refreshList);
    auto *report = new EnterButton(runstexts::saveReport, box);
    report->setObjectName(QStringLiteral("savereport"));
    connect(report, &QPushButton::clicked, this, [this] { exportReport(); });
    auto *measurements = new EnterButton(runstexts::exportMeasurements, box);
    measurements->setObjectName(QStringLiteral("exportmeasurements"));
    connect(measurements, &QPushButton::clicked, this, [this] { exportMeasurements(); });
    m_note = new QLabel(runstexts::showingLive, box);
    m_note->setObjectName(QStringLiteral("runsnote"));
    // A long path in the note must not widen the window.
    m_note->setMinimumWidth(1);
    m_note->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    // The buttons in one row with the note under the list, so the runs take little of the
    // height the live view grows into.
    auto *row = new QHBoxLayout;
    row->addWidget(m_note, 1);
    for (QPushButton *button :
        std::initializer_list<QPushButton *> { m_current, refresh, report, measurements })
        row->addWidget(button);
    auto *boxColumn = new QVBoxLayout(box);
    boxColumn->addWidget(m_list);
    boxColumn->addLayout(row);

    m_past = new PastRunView(this);
    auto *exportEvents = new QAction(monitortexts::exportEvents, m_past->eventList());
    connect(exportEvents, &QAction::triggered, this, [this] { exportPastEvents(); });
    m_past->eventList()->addAction(exportEvents);
    m_past->eventList()->setContextMenuPolicy(Qt::ActionsContextMenu);

    m_views = new QStackedWidget(this);
    m_views->addWidget(live);
    m_views->addWidget(m_past);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Below the view: the run at a glance comes first, the journal's runs after it.
    column->addWidget(m_views, 1);
    column->addWidget(box);
}

void MonitorRuns::setJournalPath(const QString &path)
{
    m_journalPath = path;
    refreshList();
}

void MonitorRuns::showEvent(QShowEvent *event)
{
    refreshList();
    QWidget::showEvent(event);
}

void MonitorRuns::refreshList()
{
    m_list->clear();
    PastRunReader reader;
    std::optional<std::vector<JournalRun>> runs;
    if (reader.open(m_journalPath))
        runs = reader.runs();
    if (!runs) {
        // No journal yet is no fault: the list is empty until the first run is written.
        m_list->setToolTip(reader.errorString());
        return;
    }
    m_list->setToolTip(QString());
    QList<QTreeWidgetItem *> items;
    for (const JournalRun &run : *runs) {
        auto *item = new QTreeWidgetItem(runRow(run));
        item->setData(0, idRole, run.id);
        items << item;
    }
    m_list->addTopLevelItems(items);
    for (int column = 0; column < m_list->columnCount(); ++column)
        m_list->resizeColumnToContents(column);
    if (!items.isEmpty())
        m_list->setCurrentItem(items.first());
}

bool MonitorRuns::showPastRun(qint64 id)
{
    PastRunReader reader;
    std::optional<JournalRun> run;
    std::optional<PastRun> past;
    if (reader.open(m_journalPath) && (run = reader.find(QString::number(id))))
        past = reader.load(*run);
    if (!past) {
        m_note->setText(reader.errorString());
        return false;
    }
    m_past->show(std::move(*past));
    m_views->setCurrentWidget(m_past);
    m_note->setText(runstexts::showingPast.arg(id));
    return true;
}

void MonitorRuns::showCurrentRun()
{
    m_views->setCurrentIndex(0);
    m_past->clear();
    m_note->setText(runstexts::showingLive);
}

bool MonitorRuns::isShowingPastRun() const
{
    return m_views->currentWidget() == m_past;
}

std::optional<qint64> MonitorRuns::shownRunId()
{
    if (isShowingPastRun())
        return m_past->run()->run.id;
    PastRunReader reader;
    std::optional<JournalRun> newest;
    if (reader.open(m_journalPath))
        newest = reader.find(QStringLiteral("last"));
    if (!newest) {
        m_note->setText(reader.errorString());
        return std::nullopt;
    }
    return newest->id;
}

bool MonitorRuns::ask(const QString &caption, const QString &name, const QString &filter,
    const std::function<bool(const QString &)> &save)
{
    const std::optional<qint64> id = shownRunId();
    if (!id)
        return false;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = m_askSavePath(this, caption, QDir(folder).filePath(name.arg(*id)), filter);
    return !path.isEmpty() && save(path);
}

bool MonitorRuns::exportReport()
{
    return ask(runstexts::saveReportTitle, runstexts::reportName, runstexts::pdfFilter,
        [this](const QString &path) { return saveReport(path); });
}

bool MonitorRuns::exportMeasurements()
{
    return ask(runstexts::exportMeasurementsTitle, runstexts::measurementsName,
        monitortexts::csvFilter, [this](const QString &path) { return saveMeasurements(path); });
}

bool MonitorRuns::exportPastEvents()
{
    if (!isShowingPastRun())
        return false;
    return ask(runstexts::exportEventsTitle, runstexts::eventsName, monitortexts::csvFilter,
        [this](const QString &path) {
            WholeFile file;
            return file.write(path, eventsCsv(m_past->run()->events))
                ? saved(path)
                : notSaved(path, file.errorString());
        });
}

bool MonitorRuns::saveReport(const QString &path)
{
    std::optional<PastRun> live;
    if (!isShowingPastRun()) {
        const std::optional<qint64> id = shownRunId();
        if (!id)
            return false;
        PastRunReader reader;
        std::optional<JournalRun> run;
        if (reader.open(m_journalPath) && (run = reader.find(QString::number(*id))))
            live = reader.load(*run);
        if (!live)
            return notSaved(path, reader.errorString());
    }
    RunReport report;
    const PastRun &shown = live ? *live : *m_past->run();
    return report.write(shown, path) ? saved(path) : notSaved(path, report.errorString());
}

bool MonitorRuns::saveMeasurements(const QString &path)
{
    const std::optional<qint64> id = shownRunId();
    if (!id)
        return false;
    PastRunReader reader;
    std::optional<QByteArray> csv;
    if (reader.open(m_journalPath))
        csv = reader.measurementsCsv(*id);
    if (!csv)
        return notSaved(path, reader.errorString());
    WholeFile file;
    return file.write(path, *csv) ? saved(path) : notSaved(path, file.errorString());
}

bool MonitorRuns::saved(const QString &path)
{
    return showSaved(m_note, path);
}

bool MonitorRuns::notSaved(const QString &path, const QString &why)
{
    return showNotSaved(m_note, path, why);
}

} // namespace uac
