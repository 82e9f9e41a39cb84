#include "app/monitor/monitorwindow.h"

#include "app/enterbutton.h"
#include "app/monitor/eventtablemodel.h"
#include "app/monitor/histogramview.h"
#include "app/monitor/monitorruns.h"
#include "app/monitor/monitortexts.h"
#include "app/monitor/readoutpanel.h"
#include "app/monitor/stripchart.h"
#include "stats/runmodel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QSettings>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace uac {

namespace {

constexpr qsizetype shownCounts[] = { 100, 1000, 10000 };
constexpr int defaultShownIndex = 1;
// Shares of the live view's height: the readout, the charts.
constexpr int readoutStretch = 3;
constexpr int chartsStretch = 6;
// The least a list below the view keeps however the divider is dragged, so none is squeezed to
// a row, in rows; the tabs open with a few more.
constexpr int listLeastRows = 4;
constexpr int tabsMoreRows = 3;

// The height of `rows` rows of `view` with its header.
int listHeight(const QTreeView *view, int rows)
{
    return view->header()->sizeHint().height() + rows * view->fontMetrics().height() * 3 / 2
        + 2 * view->frameWidth();
}
// Shares of the charts' row: the strip chart, the statistics and histogram beside it.
constexpr int chartStretch = 3;
constexpr int sideStretch = 2;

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
    , m_askSavePath(fileDialogAsker())
{
    setObjectName(QStringLiteral("monitor"));
    setWindowTitle(monitortexts::windowTitle);

    // Everything scrolls inside the window, so no content sets the window's size.
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // The run at a glance above, always whole; the lists the operator switches between below,
    // behind a divider the operator may move and the window remembers.
    m_split = new QSplitter(Qt::Vertical, scroll);
    m_split->setObjectName(QStringLiteral("split"));
    m_split->setChildrenCollapsible(false);
    const int margin = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    m_split->setContentsMargins(margin, margin, margin, margin);
    scroll->setWidget(m_split);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    auto *page = new QWidget;
    m_runs = new MonitorRuns(
        page, m_askSavePath, [this] { return m_model.runKey(); }, m_split);
    m_tabs = new QTabWidget(m_split);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_split->addWidget(m_runs);
    m_split->addWidget(m_tabs);
    m_split->setStretchFactor(0, 1);
    m_split->setStretchFactor(1, 0);

    m_readout = new ReadoutPanel(model, page);
    QWidget *chartBox = buildChartBox(page);
    QWidget *statisticsBox = buildStatistics(page);
    auto *histogramBox = new QGroupBox(monitortexts::histogramTitle, page);
    m_histogram = new HistogramView(model, histogramBox);
    auto *histogramColumn = new QVBoxLayout(histogramBox);
    histogramColumn->addWidget(m_histogram);
    QWidget *eventsBox = buildEvents(m_tabs);

    auto *side = new QVBoxLayout;
    side->addWidget(statisticsBox);
    side->addWidget(histogramBox, 1);
    auto *middle = new QHBoxLayout;
    middle->addWidget(chartBox, chartStretch);
    middle->addLayout(side, sideStretch);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_readout, readoutStretch);
    column->addLayout(middle, chartsStretch);
    m_tabs->addTab(eventsBox, monitortexts::eventsTitle);
    addPanel(m_runs->listPanel());

    addKeyboardMenus();
    addRunControls();
    resize(preferredSize);
    const int tabsHeight = m_tabs->minimumSizeHint().height()
        + tabsMoreRows * m_eventView->fontMetrics().height() * 3 / 2;
    m_split->setSizes({ preferredSize.height() - tabsHeight, tabsHeight });
    const QSettings settings(monitortexts::settingsOrganisation, monitortexts::settingsApplication);
    m_split->restoreState(settings.value(monitortexts::splitKey).toByteArray());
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
    addZoomControls(controls, box);
    controls->addStretch();
    auto *exports = new QHBoxLayout;
    // Below the chart: the row above it has no room left on a small screen.
    addControlChartControls(exports, box);
    exports->addWidget(m_note, 1);
    exports->addWidget(savePng);
    exports->addWidget(saveCsv);
    auto *column = new QVBoxLayout(box);
    column->addLayout(controls);
    column->addWidget(m_chart, 1);
    column->addLayout(exports);
    return box;
}

QWidget *MonitorWindow::buildEvents(QWidget *parent)
{
    auto *box = new QWidget(parent);
    m_events = new EventTableModel(m_model, this);
    m_eventView = new QTreeView(box);
    m_eventView->setObjectName(QStringLiteral("events"));
    m_eventView->setModel(m_events);
    m_eventView->setMinimumHeight(listHeight(m_eventView, listLeastRows));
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
    column->setContentsMargins(QMargins());
    column->addWidget(m_eventView);
    return box;
}

void MonitorWindow::addPanel(QGroupBox *panel)
{
    // The tab says what the box's title said.
    const QString title = panel->title();
    panel->setTitle(QString());
    panel->setFlat(true);
    // The tab's frame is the panel's: no second margin inside it.
    if (panel->layout())
        panel->layout()->setContentsMargins(QMargins());
    m_tabs->addTab(panel, title);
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

void MonitorWindow::refresh()
{
    // A new run has other points: the chart follows it.
    if (m_model.runStartedWallMs() != m_runStartedShown)
        m_chart->resetZoom();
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
    // A report or export nobody sees finish is not written.
    m_runs->cancelJob();
    QSettings settings(monitortexts::settingsOrganisation, monitortexts::settingsApplication);
    settings.setValue(
        monitortexts::placeKey, isMaximized() || isFullScreen() ? normalGeometry() : geometry());
    settings.setValue(monitortexts::splitKey, m_split->saveState());
    QWidget::closeEvent(event);
}

} // namespace uac
