#include "app/monitor/monitorwindow.h"

#include "app/enterbutton.h"
#include "app/monitor/elidedlabel.h"
#include "app/monitor/eventtablemodel.h"
#include "app/monitor/focusbox.h"
#include "app/monitor/histogramview.h"
#include "app/monitor/monitortexts.h"
#include "app/monitor/readoutpanel.h"
#include "app/monitor/stripchart.h"
#include "stats/runcsv.h"
#include "stats/runmodel.h"
#include "stats/shownfigure.h"
#include "util/wholefile.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QSettings>
#include <QStandardPaths>
#include <QTreeView>
#include <QVBoxLayout>
#include <cmath>
#include <optional>

namespace uac {

namespace {

constexpr qsizetype shownCounts[] = { 100, 1000, 10000 };
constexpr int defaultShownIndex = 1;
// Shares of the window's height: the readout, the charts, the events.
constexpr int readoutStretch = 2;
constexpr int chartsStretch = 6;
constexpr int eventsStretch = 2;
// Shares of the charts' row: the strip chart, the statistics and histogram beside it.
constexpr int chartStretch = 3;
constexpr int sideStretch = 2;
constexpr double statisticFontScale = 1.25;
// A figure too wide for its room is drawn this much smaller at most before it is elided.
constexpr double leastFigureScale = 0.6;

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
    { "cpu", monitortexts::cpu, &monitortexts::cpuTooltip },
    { "runstarted", monitortexts::runStarted, nullptr },
};
static_assert(std::size(statisticRows) == size_t(Statistic::Count));

// A figure as the statistics show it, "—" when there is none.
ShownFigure figure(const std::optional<double> &value, int decimals, const QString &unit = {})
{
    if (!value || !std::isfinite(*value))
        return { monitortexts::noValue, QString() };
    ShownFigure shown = shownFigure(*value, decimals);
    shown.text += unit;
    if (!shown.whole.isEmpty())
        shown.whole += unit;
    return shown;
}

QString askWithFileDialog(
    QWidget *parent, const QString &caption, const QString &suggested, const QString &filter)
{
    // Qt's own dialog rather than the desktop's: the same on every desktop, and tests can
    // drive it.
    return QFileDialog::getSaveFileName(
        parent, caption, suggested, filter, nullptr, QFileDialog::DontUseNativeDialog);
}

// Where a menu opened from the keyboard appears: at the current row of a list, else in the
// middle of the widget.
QPoint keyboardMenuPoint(QWidget *widget)
{
    if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
        const QRect row = view->visualRect(view->currentIndex());
        if (row.isValid())
            return view->viewport()->mapTo(view, row.center());
    }
    return widget->rect().center();
}

} // namespace

MonitorWindow::MonitorWindow(const RunModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_askSavePath(askWithFileDialog)
{
    setObjectName(QStringLiteral("monitor"));
    setWindowTitle(monitortexts::windowTitle);

    // Everything scrolls inside the window, so no content sets the window's size.
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *page = new QWidget(scroll);
    scroll->setWidget(page);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    m_readout = new ReadoutPanel(model, page);
    QWidget *chartBox = buildChartBox(page);
    QWidget *statisticsBox = buildStatistics(page);
    auto *histogramBox = new QGroupBox(monitortexts::histogramTitle, page);
    m_histogram = new HistogramView(model, histogramBox);
    auto *histogramColumn = new QVBoxLayout(histogramBox);
    histogramColumn->addWidget(m_histogram);
    QWidget *eventsBox = buildEvents(page);

    auto *side = new QVBoxLayout;
    side->addWidget(statisticsBox);
    side->addWidget(histogramBox, 1);
    auto *middle = new QHBoxLayout;
    middle->addWidget(chartBox, chartStretch);
    middle->addLayout(side, sideStretch);
    auto *column = new QVBoxLayout(page);
    column->addWidget(m_readout, readoutStretch);
    column->addLayout(middle, chartsStretch);
    column->addWidget(eventsBox, eventsStretch);

    addKeyboardMenus();
    resize(preferredSize);
    m_timer.setInterval(refreshIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &MonitorWindow::tick);
    refresh();
}

MonitorWindow::~MonitorWindow() = default;

QWidget *MonitorWindow::buildChartBox(QWidget *parent)
{
    auto *box = new QGroupBox(monitortexts::chartTitle, parent);
    m_chart = new StripChart(m_model, box);
    m_shownCount = new QComboBox(box);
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
    // Return and keypad Enter press a focused button here as in the main window.
    m_pause = new EnterButton(monitortexts::pause, box);
    m_pause->setObjectName(QStringLiteral("pause"));
    m_pause->setCheckable(true);
    connect(m_pause, &QPushButton::toggled, this, [this](bool paused) {
        m_chart->setPaused(paused);
        m_pause->setText(paused ? monitortexts::resume : monitortexts::pause);
    });
    auto *savePng = new EnterButton(monitortexts::savePng, box);
    savePng->setObjectName(QStringLiteral("savepng"));
    connect(savePng, &QPushButton::clicked, this, [this] { exportChart(); });
    auto *saveCsv = new EnterButton(monitortexts::saveCsv, box);
    saveCsv->setObjectName(QStringLiteral("savecsv"));
    connect(saveCsv, &QPushButton::clicked, this, [this] { exportPoints(); });
    m_note = new QLabel(box);
    m_note->setObjectName(QStringLiteral("note"));
    // A long path in the note must not widen the window.
    m_note->setMinimumWidth(1);
    m_note->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    // The view's controls above the chart, its exports below: neither row is wider than a
    // small window.
    auto *controls = new QHBoxLayout;
    controls->addWidget(new QLabel(monitortexts::showLabel, box));
    controls->addWidget(m_shownCount);
    controls->addWidget(m_pause);
    controls->addStretch();
    auto *exports = new QHBoxLayout;
    exports->addWidget(m_note, 1);
    exports->addWidget(savePng);
    exports->addWidget(saveCsv);
    auto *column = new QVBoxLayout(box);
    column->addLayout(controls);
    column->addWidget(m_chart, 1);
    column->addLayout(exports);
    return box;
}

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
        grid->addWidget(value, row / 2, (row % 2) * 2 + 1);
        m_statistics[size_t(row)] = { name, value };
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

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

QWidget *MonitorWindow::buildEvents(QWidget *parent)
{
    auto *box = new QGroupBox(monitortexts::eventsTitle, parent);
    m_events = new EventTableModel(m_model, this);
    m_eventView = new QTreeView(box);
    m_eventView->setObjectName(QStringLiteral("events"));
    m_eventView->setModel(m_events);
    m_eventView->setRootIsDecorated(false);
    m_eventView->setUniformRowHeights(true);
    m_eventView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_eventView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_eventView->header()->setStretchLastSection(false);
    m_eventView->header()->setSectionResizeMode(EventTableModel::Event, QHeaderView::Stretch);
    m_eventView->setColumnWidth(
        EventTableModel::Time, fontMetrics().horizontalAdvance(QStringLiteral("00:00:00000")));
    m_eventView->setColumnWidth(EventTableModel::Repeats,
        fontMetrics().horizontalAdvance(QStringLiteral("×000000 since 00:00:00000")));

    auto *copy = new QAction(monitortexts::copyEvents, m_eventView);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this,
        [this] { QGuiApplication::clipboard()->setText(eventsText()); });
    auto *save = new QAction(monitortexts::exportEvents, m_eventView);
    connect(save, &QAction::triggered, this, [this] { exportEvents(); });
    m_eventView->addActions({ copy, save });
    m_eventView->setContextMenuPolicy(Qt::ActionsContextMenu);

    auto *column = new QVBoxLayout(box);
    column->addWidget(m_eventView);
    return box;
}

void MonitorWindow::addKeyboardMenus()
{
    // The Menu key and Shift+F10 open the focused control's context menu, wherever the
    // desktop leaves that to the program.
    auto *menu = new QAction(this);
    menu->setShortcuts({ QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10) });
    menu->setShortcutContext(Qt::WindowShortcut);
    connect(menu, &QAction::triggered, this, [this] {
        QWidget *focused = QApplication::focusWidget();
        if (!focused || !isAncestorOf(focused))
            return;
        const QPoint at = keyboardMenuPoint(focused);
        QContextMenuEvent event(QContextMenuEvent::Keyboard, at, focused->mapToGlobal(at));
        QApplication::sendEvent(focused, &event);
    });
    addAction(menu);
}

QString MonitorWindow::statisticsText() const
{
    QString text;
    for (const ShownStatistic &statistic : m_statistics)
        text += statistic.name->text() + u'\t' + statistic.value->text() + u'\n';
    return text;
}

QString MonitorWindow::eventsText() const
{
    QList<int> rows;
    for (const QModelIndex &index : m_eventView->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty()) {
        for (int row = 0; row < m_events->rowCount(); ++row)
            rows << row;
    }
    return m_events->rowsText(rows);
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
    const auto show = [this](Statistic statistic, const ShownFigure &shown) {
        showStatistic(statistic, shown.text, shown.whole);
    };
    showStatistic(Statistic::Samples, QString::number(s.samples()));
    showStatistic(Statistic::Passes, QString::number(s.passes()));
    showStatistic(Statistic::Fails, QString::number(s.fails()));
    show(Statistic::Yield, figure(s.yieldPercent(), 2, monitortexts::percentUnit));
    show(Statistic::Mean, figure(s.mean(), 3, monitortexts::microampUnit));
    show(Statistic::Deviation, figure(s.deviation(), 4, monitortexts::microampUnit));
    show(Statistic::Minimum, figure(s.minimum(), 3, monitortexts::microampUnit));
    show(Statistic::Maximum, figure(s.maximum(), 3, monitortexts::microampUnit));
    ShownFigure limit = figure(s.limit(), 3, monitortexts::microampUnit);
    if (s.limitChanged()) {
        limit.text += monitortexts::limitChangedNote;
        limit.whole = monitortexts::limitChangedTooltip;
    }
    show(Statistic::Limit, limit);
    show(Statistic::Cpu, figure(s.cpu(), 2));
    // A local time costs a look into the time zone: worked out once a run.
    if (m_model.runStartedWallMs() != m_runStartedShown) {
        m_runStartedShown = m_model.runStartedWallMs();
        showStatistic(Statistic::RunStarted, monitortexts::localTime(m_runStartedShown));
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
    settings.setValue(
        monitortexts::placeKey, isMaximized() || isFullScreen() ? normalGeometry() : geometry());
    QWidget::closeEvent(event);
}

bool MonitorWindow::savePicked(const QString &caption, const QString &name, const QString &filter,
    bool (MonitorWindow::*save)(const QString &, QString *))
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = m_askSavePath(this, caption, QDir(folder).filePath(name), filter);
    return !path.isEmpty() && (this->*save)(path, nullptr);
}

bool MonitorWindow::exportChart()
{
    return savePicked(monitortexts::savePngTitle, monitortexts::pngName, monitortexts::pngFilter,
        &MonitorWindow::saveChart);
}

bool MonitorWindow::exportPoints()
{
    return savePicked(monitortexts::saveCsvTitle, monitortexts::csvName, monitortexts::csvFilter,
        &MonitorWindow::savePoints);
}

bool MonitorWindow::exportEvents()
{
    return savePicked(monitortexts::exportEventsTitle, monitortexts::eventsCsvName,
        monitortexts::csvFilter, &MonitorWindow::saveEvents);
}

bool MonitorWindow::saveChart(const QString &path, QString *error)
{
    // Encoded first, so the file is written whole or not at all.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!m_chart->grab().save(&buffer, "PNG"))
        return reportSave(path, QStringLiteral("PNG not written"), error);
    return saveWhole(path, png, error);
}

bool MonitorWindow::savePoints(const QString &path, QString *error)
{
    return saveWhole(path, runCsv(m_chart->availablePoints()), error);
}

bool MonitorWindow::saveEvents(const QString &path, QString *error)
{
    return saveWhole(path, eventsCsv(m_model.events()), error);
}

bool MonitorWindow::saveWhole(const QString &path, const QByteArray &bytes, QString *error)
{
    WholeFile file;
    return reportSave(path, file.write(path, bytes) ? QString() : file.errorString(), error);
}

bool MonitorWindow::reportSave(const QString &path, const QString &why, QString *error)
{
    if (error)
        *error = why;
    m_note->setText(why.isEmpty()
            ? monitortexts::saved.arg(QDir::toNativeSeparators(path))
            : monitortexts::saveFailed.arg(QDir::toNativeSeparators(path), why));
    return why.isEmpty();
}

} // namespace uac
