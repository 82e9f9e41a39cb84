#include "app/monitor/monitoraccess.h"

#include "app/monitor/monitorplacement.h"
#include "app/monitor/monitorruns.h"
#include "app/monitor/monitortexts.h"
#include "app/monitor/monitorwindow.h"
#include "app/monitor/pastbaselinetaker.h"
#include "responses/measurementstream.h"
#include "stats/alarmjson.h"
#include "stats/livecontrol.h"
#include "util/messages.h"

#include <QAction>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QSettings>
#include <cstdio>

namespace uac {

namespace {

std::optional<QRect> rememberedPlace()
{
    const QSettings settings(monitortexts::settingsOrganisation, monitortexts::settingsApplication);
    const QRect place = settings.value(monitortexts::placeKey).toRect();
    return place.isValid() ? std::optional(place) : std::nullopt;
}

// The lot and operator of the last run, as far as they are still names a run can carry.
RunName rememberedName()
{
    const QSettings settings(monitortexts::settingsOrganisation, monitortexts::settingsApplication);
    RunNameField lot;
    RunNameField operatorName;
    return RunName { lot.check(settings.value(monitortexts::lotKey).toString()) ? lot.text()
                                                                                : QString(),
        operatorName.check(settings.value(monitortexts::operatorKey).toString())
            ? operatorName.text()
            : QString() };
}

// The run rules last chosen with a baseline.
RuleSet rememberedRules()
{
    const QSettings settings(monitortexts::settingsOrganisation, monitortexts::settingsApplication);
    return ruleSetOfWord(settings.value(monitortexts::rulesKey).toString())
        .value_or(RuleSet::WesternElectric);
}

} // namespace

MonitorAccess::MonitorAccess(QWidget &mainWindow, MeasurementStream &stream, const LiveRun &live,
    LiveControl &control, const std::vector<QLineEdit *> &valueBoxes)
    : m_mainWindow(mainWindow)
    , m_stream(stream)
    , m_control(control)
    , m_model(live)
{
    m_model.setRunName(rememberedName());
    m_control.setRules(rememberedRules());
    m_stream.subscribe(&m_model);

    m_openAction = new QAction(monitortexts::openAction, &mainWindow);
    m_openAction->setObjectName(QStringLiteral("openmonitor"));
    m_openAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    // Whichever control has the focus: the key is taken as a shortcut before any control's
    // key filter sees it, and no control of the main window claims Ctrl+M for itself.
    m_openAction->setShortcutContext(Qt::WindowShortcut);
    connect(m_openAction, &QAction::triggered, this, &MonitorAccess::open);
    mainWindow.addAction(m_openAction);
    // A right click on the window's background or on a label shows the window's actions.
    mainWindow.setContextMenuPolicy(Qt::ActionsContextMenu);
    for (QLineEdit *box : valueBoxes)
        addToContextMenu(box);
    mainWindow.installEventFilter(this);
}

MonitorAccess::~MonitorAccess()
{
    m_stream.unsubscribe(&m_model);
}

void MonitorAccess::addToContextMenu(QLineEdit *box)
{
    box->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(box, &QWidget::customContextMenuRequested, this, [this, box](const QPoint &at) {
        QMenu *menu = box->createStandardContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addSeparator();
        menu->addAction(m_openAction);
        menu->popup(box->mapToGlobal(at));
    });
}

void MonitorAccess::addPanel(std::function<QGroupBox *()> make)
{
    if (m_window)
        m_window->addPanel(make());
    m_panels.push_back(std::move(make));
}

void MonitorAccess::open()
{
    if (!m_window) {
        m_window = std::make_unique<MonitorWindow>(m_model);
        // Only the main window's closing ends the program.
        m_window->setAttribute(Qt::WA_QuitOnClose, false);
        m_window->setWindowIcon(m_mainWindow.windowIcon());
        connect(m_window.get(), &MonitorWindow::newRunAsked, this, &MonitorAccess::startNamedRun);
        connect(m_window.get(), &MonitorWindow::runNameAsked, this, &MonitorAccess::nameRun);
        m_pastBaseline = new PastBaselineTaker(this);
        connect(m_pastBaseline, &PastBaselineTaker::taken, this,
            [this](const BaselineRequest &asked, const ControlBaseline &baseline) {
                keepRules(asked.rules);
                m_control.setBaselineFromRun(asked.reason, asked.pastRun, baseline);
            });
        // Nothing changes: the baseline in force judges on.
        connect(m_pastBaseline, &PastBaselineTaker::refused, this,
            [](const BaselineRequest &asked, const QString &why) {
                showmessage(monitortexts::baselineNotTaken.arg(asked.pastRun), why, 1);
            });
        connect(m_window.get(), &MonitorWindow::baselineAsked, this, &MonitorAccess::setBaseline);
        connect(m_window.get(), &MonitorWindow::acknowledgeAsked, this,
            [this] { m_control.acknowledge(); });
        for (const auto &make : m_panels)
            m_window->addPanel(make());
        if (!m_journalPath.isEmpty())
            m_window->runs()->setJournalPath(m_journalPath);
    }
    if (!m_window->isVisible())
        place();
    if (m_window->isMinimized())
        m_window->showNormal();
    else
        m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void MonitorAccess::setBaseline(const BaselineRequest &asked)
{
    if (asked.pastRun > 0) {
        m_pastBaseline->take(m_window->runs()->journalPath(), asked);
        return;
    }
    keepRules(asked.rules);
    m_control.startBaseline(asked.reason, asked.subgroupSize);
}

void MonitorAccess::keepRules(RuleSet rules)
{
    QSettings(monitortexts::settingsOrganisation, monitortexts::settingsApplication)
        .setValue(monitortexts::rulesKey, ruleSetWord(rules));
    m_control.setRules(rules);
}

void MonitorAccess::startNamedRun(const RunName &name)
{
    rememberName(name);
    // Named first, so the run the reset begins carries the new name.
    emit runNamed(name);
    emit countsResetAsked();
}

void MonitorAccess::nameRun(const RunName &name)
{
    rememberName(name);
    // Renamed first, so whoever tells of the event tells it of the run with its new name.
    emit runRenamed(name);
    m_stream.publishEvent(
        EventKind::RunNamed, monitortexts::shownRunName(name.lot, name.operatorName));
}

void MonitorAccess::rememberName(const RunName &name)
{
    m_model.setRunName(name);
    QSettings settings(monitortexts::settingsOrganisation, monitortexts::settingsApplication);
    settings.setValue(monitortexts::lotKey, name.lot);
    settings.setValue(monitortexts::operatorKey, name.operatorName);
    settings.sync();
    if (settings.status() != QSettings::NoError)
        std::fprintf(stderr, "uacurrent: %s\n",
            qPrintable(monitortexts::namesNotKept.arg(settings.fileName())));
}

void MonitorAccess::limitTyped(const std::optional<QString> &typed)
{
    m_model.setLimitTyped(typed);
}

void MonitorAccess::journalStateChanged(bool ok, const QString &reason)
{
    m_model.journalState(ok, reason, MeasurementStream::wallNow());
}

void MonitorAccess::setJournalPath(const QString &path)
{
    m_journalPath = path;
    if (m_window)
        m_window->runs()->setJournalPath(path);
}

void MonitorAccess::journalRunsChanged()
{
    // A hidden list is read again when it is next shown.
    if (m_window && m_window->isVisible())
        m_window->runs()->refreshList();
}

QMargins MonitorAccess::frameMargins() const
{
    // A window the desktop has not framed yet reports no frame at all.
    const QRect frame = m_mainWindow.frameGeometry();
    const QRect inside = m_mainWindow.geometry();
    const QMargins shown(inside.left() - frame.left(), inside.top() - frame.top(),
        frame.right() - inside.right(), frame.bottom() - inside.bottom());
    return shown.isNull() ? monitorplacement::assumedFrame : shown;
}

QSize MonitorAccess::preferredSize() const
{
    if (m_window)
        return m_window->isMaximized() ? m_window->normalGeometry().size() : m_window->size();
    if (const std::optional<QRect> place = rememberedPlace())
        return place->size();
    return MonitorWindow::preferredSize;
}

QPoint MonitorAccess::pairedMainPosition() const
{
    const QMargins frame = frameMargins();
    return monitorplacement::pairedMainPosition(m_mainWindow.screen()->availableGeometry(),
        m_mainWindow.size().grownBy(frame), preferredSize().grownBy(frame));
}

void MonitorAccess::place()
{
    const QMargins frame = frameMargins();
    const QRect screen = m_mainWindow.screen()->availableGeometry();
    const QRect mainFrame
        = m_mainWindow.geometry().marginsAdded(frame) | m_mainWindow.frameGeometry();
    // Where it was, when that still keeps the rules; else beside the main window at its size.
    const std::optional<QRect> last = m_window->testAttribute(Qt::WA_WState_Created)
        ? std::optional(m_window->geometry())
        : rememberedPlace();
    QRect chosen;
    if (last && monitorplacement::fits(last->marginsAdded(frame), screen, mainFrame))
        chosen = last->marginsAdded(frame);
    else
        chosen = monitorplacement::beside(screen, mainFrame, preferredSize().grownBy(frame));
    m_window->resize(chosen.marginsRemoved(frame).size());
    // A window's position is its frame's.
    m_window->move(chosen.topLeft());
}

bool MonitorAccess::eventFilter(QObject *watched, QEvent *event)
{
    // The main window always accepts its close: the monitor goes with it.
    if (watched == &m_mainWindow && event->type() == QEvent::Close && m_window)
        m_window->close();
    return QObject::eventFilter(watched, event);
}

} // namespace uac
