#include "app/monitor/monitoraccess.h"

#include "app/monitor/monitortexts.h"
#include "app/monitor/monitorwindow.h"
#include "responses/measurementstream.h"

#include <QAction>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QSettings>

namespace uac {

namespace {

constexpr int gapPixels = 12;
constexpr QSize defaultSize(1000, 720);

// The main window's value boxes, whose own menu (Copy, Select All) gains "Monitor…".
const char *const valueBoxes[]
    = { "adc(0)", "adc(1)", "countbox(0)", "countbox(1)", "countbox(2)" };

} // namespace

MonitorAccess::MonitorAccess(QWidget &mainWindow, MeasurementStream &stream)
    : m_mainWindow(mainWindow)
    , m_stream(stream)
{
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
    for (const char *name : valueBoxes) {
        if (auto *box = mainWindow.findChild<QLineEdit *>(QString::fromLatin1(name)))
            addToContextMenu(box);
    }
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

void MonitorAccess::open()
{
    if (!m_window) {
        m_window = std::make_unique<MonitorWindow>(m_model);
        // Only the main window's closing ends the program.
        m_window->setAttribute(Qt::WA_QuitOnClose, false);
        m_window->setWindowIcon(m_mainWindow.windowIcon());
        place();
    }
    if (m_window->isMinimized())
        m_window->showNormal();
    else
        m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void MonitorAccess::place()
{
    const QSettings settings(monitortexts::settingsOrganisation, monitortexts::settingsApplication);
    if (m_window->restoreGeometry(settings.value(monitortexts::geometryKey).toByteArray()))
        return;
    // Beside the main window, to its right when there is room, else to its left.
    const QRect screen = m_mainWindow.screen()->availableGeometry();
    const QRect main = m_mainWindow.frameGeometry();
    const QSize size = defaultSize.boundedTo(screen.size());
    m_window->resize(size);
    int left = main.right() + gapPixels;
    if (left + size.width() > screen.right())
        left = main.left() - gapPixels - size.width();
    left = std::clamp(left, screen.left(), std::max(screen.left(), screen.right() - size.width()));
    const int top = std::clamp(
        main.top(), screen.top(), std::max(screen.top(), screen.bottom() - size.height()));
    m_window->move(left, top);
}

bool MonitorAccess::eventFilter(QObject *watched, QEvent *event)
{
    // The main window always accepts its close: the monitor goes with it.
    if (watched == &m_mainWindow && event->type() == QEvent::Close && m_window)
        m_window->close();
    return QObject::eventFilter(watched, event);
}

} // namespace uac
