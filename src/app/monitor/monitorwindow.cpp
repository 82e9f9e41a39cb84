#include "app/monitor/monitorwindow.h"

#include "app/monitor/eventtablemodel.h"
#include "app/monitor/histogramview.h"
#include "app/monitor/monitortexts.h"
#include "app/monitor/readoutpanel.h"
#include "app/monitor/steadytext.h"
#include "app/monitor/stripchart.h"
#include "stats/runcsv.h"
#include "stats/runmodel.h"
#include "util/wholefile.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace uac {

namespace {

constexpr qsizetype shownCounts[] = { 100, 1000, 10000 };
constexpr int defaultShownIndex = 1;

QString valueOrDash(const std::optional<double> &value, int decimals, const QString &unit = {})
{
    if (!value || !std::isfinite(*value))
        return monitortexts::noValue;
    return QString::number(*value, 'f', decimals) + unit;
}

QString askWithFileDialog(
    QWidget *parent, const QString &caption, const QString &suggested, const QString &filter)
{
    // Qt's own dialog rather than the desktop's: the same on every desktop, and tests can
    // drive it.
    return QFileDialog::getSaveFileName(
        parent, caption, suggested, filter, nullptr, QFileDialog::DontUseNativeDialog);
}

struct StatisticRow
{
    const char *name;
    const QString &label;
    const QString *tooltip;
};

} // namespace

MonitorWindow::MonitorWindow(const RunModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_askSavePath(askWithFileDialog)
{
    setObjectName(QStringLiteral("monitor"));
    setWindowTitle(monitortexts::windowTitle);

    m_readout = new ReadoutPanel(model, this);
    m_chart = new StripChart(model, this);
    m_histogram = new HistogramView(model, this);

    auto *chartBox = new QGroupBox(monitortexts::chartTitle, this);
    m_shownCount = new QComboBox(chartBox);
    m_shownCount->setObjectName(QStringLiteral("showncount"));
    for (const qsizetype count : shownCounts)
        m_shownCount->addItem(
            QLocale(QLocale::English).toString(count) + monitortexts::pointsSuffix,
            QVariant::fromValue(count));
    m_shownCount->setCurrentIndex(defaultShownIndex);
    m_chart->setShownCount(shownCounts[defaultShownIndex]);
    connect(m_shownCount, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_chart->setShownCount(m_shownCount->itemData(index).value<qsizetype>());
    });
    m_pause = new QPushButton(monitortexts::pause, chartBox);
    m_pause->setObjectName(QStringLiteral("pause"));
    m_pause->setCheckable(true);
    connect(m_pause, &QPushButton::toggled, this, [this](bool paused) {
        m_chart->setPaused(paused);
        m_pause->setText(paused ? monitortexts::resume : monitortexts::pause);
    });
    auto *savePng = new QPushButton(monitortexts::savePng, chartBox);
    savePng->setObjectName(QStringLiteral("savepng"));
    connect(savePng, &QPushButton::clicked, this, [this] { exportChart(); });
    auto *saveCsv = new QPushButton(monitortexts::saveCsv, chartBox);
    saveCsv->setObjectName(QStringLiteral("savecsv"));
    connect(saveCsv, &QPushButton::clicked, this, [this] { exportPoints(); });
    m_note = new QLabel(chartBox);
    m_note->setObjectName(QStringLiteral("note"));

    auto *controls = new QHBoxLayout;
    controls->addWidget(new QLabel(monitortexts::showLabel, chartBox));
    controls->addWidget(m_shownCount);
    controls->addWidget(m_pause);
    controls->addStretch();
    controls->addWidget(savePng);
    controls->addWidget(saveCsv);
    auto *chartColumn = new QVBoxLayout(chartBox);
    chartColumn->addLayout(controls);
    chartColumn->addWidget(m_chart, 1);
    chartColumn->addWidget(m_note);

    auto *statisticsBox = new QGroupBox(monitortexts::statisticsTitle, this);
    statisticsBox->setObjectName(QStringLiteral("statistics"));
    buildStatistics(statisticsBox);
    auto *histogramBox = new QGroupBox(monitortexts::histogramTitle, this);
    auto *histogramColumn = new QVBoxLayout(histogramBox);
    histogramColumn->addWidget(m_histogram);

    auto *eventsBox = new QGroupBox(monitortexts::eventsTitle, this);
    m_events = new EventTableModel(model, this);
    m_eventView = new QTreeView(eventsBox);
    m_eventView->setObjectName(QStringLiteral("events"));
    m_eventView->setModel(m_events);
    m_eventView->setRootIsDecorated(false);
    m_eventView->setUniformRowHeights(true);
    m_eventView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_eventView->header()->setStretchLastSection(false);
    m_eventView->header()->setSectionResizeMode(EventTableModel::Event, QHeaderView::Stretch);
    m_eventView->setColumnWidth(
        EventTableModel::Time, fontMetrics().horizontalAdvance(QStringLiteral("00:00:00000")));
    m_eventView->setColumnWidth(EventTableModel::Repeats,
        fontMetrics().horizontalAdvance(QStringLiteral("×000000 since 00:00:00000")));
    auto *eventsColumn = new QVBoxLayout(eventsBox);
    eventsColumn->addWidget(m_eventView);

    auto *side = new QVBoxLayout;
    side->addWidget(statisticsBox);
    side->addWidget(histogramBox, 1);
    auto *middle = new QHBoxLayout;
    middle->addWidget(chartBox, 3);
    middle->addLayout(side, 2);
    auto *page = new QVBoxLayout(this);
    page->addWidget(m_readout);
    page->addLayout(middle, 3);
    page->addWidget(eventsBox, 1);

    m_timer.setInterval(refreshIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &MonitorWindow::tick);
    refresh();
}

MonitorWindow::~MonitorWindow() = default;

void MonitorWindow::buildStatistics(QWidget *box)
{
    const StatisticRow rows[] = {
        { "samples", monitortexts::samples, nullptr },
        { "passes", monitortexts::passes, nullptr },
        { "fails", monitortexts::fails, nullptr },
        { "yield", monitortexts::yield, nullptr },
        { "mean", monitortexts::mean, nullptr },
        { "deviation", monitortexts::deviation, &monitortexts::deviationTooltip },
        { "minimum", monitortexts::minimum, nullptr },
        { "maximum", monitortexts::maximum, nullptr },
        { "limit", monitortexts::limit, nullptr },
        { "cpu", monitortexts::cpu, &monitortexts::cpuTooltip },
        { "runstarted", monitortexts::runStarted, nullptr },
    };
    auto *grid = new QGridLayout(box);
    QFont valueFont = font();
    valueFont.setPointSizeF(valueFont.pointSizeF() * 1.25);
    valueFont.setBold(true);
    int cell = 0;
    for (const StatisticRow &statistic : rows) {
        auto *name = new QLabel(statistic.label, box);
        auto *value = new QLabel(box);
        value->setObjectName(QStringLiteral("stat-") + QString::fromLatin1(statistic.name));
        value->setFont(valueFont);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (statistic.tooltip) {
            name->setToolTip(*statistic.tooltip);
            value->setToolTip(*statistic.tooltip);
        }
        grid->addWidget(name, cell / 2, (cell % 2) * 2);
        grid->addWidget(value, cell / 2, (cell % 2) * 2 + 1, Qt::AlignRight | Qt::AlignVCenter);
        m_statistics.push_back({ statistic.name, name, value });
        ++cell;
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // The values are plain labels, not selectable text: a selectable label lays out a whole
    // document at every change. The table is copied as a whole instead, ready to paste into a
    // report or a spreadsheet.
    auto *copy = new QAction(monitortexts::copyStatistics, box);
    connect(copy, &QAction::triggered, this,
        [this] { QGuiApplication::clipboard()->setText(statisticsText()); });
    box->addAction(copy);
    box->setContextMenuPolicy(Qt::ActionsContextMenu);
}

QString MonitorWindow::statisticsText() const
{
    QString text;
    for (const ShownStatistic &statistic : m_statistics)
        text += statistic.name->text() + u'\t' + statistic.value->text() + u'\n';
    return text;
}

void MonitorWindow::refreshStatistics()
{
    const RunStatistics &s = m_model.statistics();
    const auto set = [this](const char *name, const QString &text) {
        const auto shown = std::find_if(
            m_statistics.begin(), m_statistics.end(), [name](const ShownStatistic &statistic) {
                return std::strcmp(statistic.key, name) == 0;
            });
        setSteadyText(shown->value, text);
    };
    set("samples", QString::number(s.samples()));
    set("passes", QString::number(s.passes()));
    set("fails", QString::number(s.fails()));
    set("yield", valueOrDash(s.yieldPercent(), 2, monitortexts::percentUnit));
    set("mean", valueOrDash(s.mean(), 3, monitortexts::microampUnit));
    set("deviation", valueOrDash(s.deviation(), 4, monitortexts::microampUnit));
    set("minimum", valueOrDash(s.minimum(), 3, monitortexts::microampUnit));
    set("maximum", valueOrDash(s.maximum(), 3, monitortexts::microampUnit));
    set("limit",
        valueOrDash(s.limit(), 3, monitortexts::microampUnit)
            + (s.limitChanged() ? monitortexts::limitChangedNote : QString()));
    set("cpu", valueOrDash(s.cpu(), 2));
    // A local time costs a look into the time zone: worked out once a run.
    if (m_model.runStartedWallMs() != m_runStartedShown) {
        m_runStartedShown = m_model.runStartedWallMs();
        set("runstarted", monitortexts::localTime(m_runStartedShown));
    }
}

void MonitorWindow::refresh()
{
    m_shownVersion = m_model.version();
    ++m_refreshes;
    m_readout->refresh();
    refreshStatistics();
    m_events->refresh();
    if (!m_chart->isPaused())
        m_chart->update();
    m_histogram->update();
}

void MonitorWindow::tick()
{
    if (m_model.version() != m_shownVersion)
        refresh();
}

void MonitorWindow::showEvent(QShowEvent *event)
{
    refresh();
    m_timer.start();
    QWidget::showEvent(event);
}

void MonitorWindow::hideEvent(QHideEvent *event)
{
    // Nothing to draw while nobody looks; the model keeps counting.
    m_timer.stop();
    QWidget::hideEvent(event);
}

void MonitorWindow::closeEvent(QCloseEvent *event)
{
    QSettings settings(monitortexts::settingsOrganisation, monitortexts::settingsApplication);
    settings.setValue(monitortexts::geometryKey, saveGeometry());
    QWidget::closeEvent(event);
}

void MonitorWindow::setNote(const QString &text)
{
    m_note->setText(text);
}

bool MonitorWindow::exportChart()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = m_askSavePath(this, monitortexts::savePngTitle,
        QDir(folder).filePath(monitortexts::pngName), monitortexts::pngFilter);
    return !path.isEmpty() && saveChart(path);
}

bool MonitorWindow::exportPoints()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = m_askSavePath(this, monitortexts::saveCsvTitle,
        QDir(folder).filePath(monitortexts::csvName), monitortexts::csvFilter);
    return !path.isEmpty() && savePoints(path);
}

bool MonitorWindow::saveChart(const QString &path, QString *error)
{
    // Encoded first, so the file is written whole or not at all.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!m_chart->grab().save(&buffer, "PNG"))
        return reportSave(path, QStringLiteral("PNG not written"), error);
    WholeFile file;
    return reportSave(path, file.write(path, png) ? QString() : file.errorString(), error);
}

bool MonitorWindow::savePoints(const QString &path, QString *error)
{
    WholeFile file;
    const bool written = file.write(path, runCsv(m_chart->availablePoints()));
    return reportSave(path, written ? QString() : file.errorString(), error);
}

bool MonitorWindow::reportSave(const QString &path, const QString &why, QString *error)
{
    if (error)
        *error = why;
    setNote(why.isEmpty() ? monitortexts::saved.arg(QDir::toNativeSeparators(path))
                          : monitortexts::saveFailed.arg(QDir::toNativeSeparators(path), why));
    return why.isEmpty();
}

} // namespace uac
