#include "app/mainwindow.h"

#include "app/apptexts.h"
#include "app/enterbutton.h"
#include "app/entryrules.h"
#include "app/journalaccess.h"
#include "app/layoutfont.h"
#include "app/mainlayout.h"
#include "app/monitor/monitoraccess.h"
#include "app/paintpacer.h"
#include "app/plantaccess.h"
#include "app/plantpanel.h"
#include "app/settingsfile.h"
#include "app/wholetext.h"
#include "link/linktexts.h"
#include "link/portcontroller.h"
#include "util/numbers.h"
#include "util/paths.h"
#include "util/yield.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace uac {

namespace {

constexpr double windowFontPoints = 8.25;
constexpr double labelFontPoints = 9.75;
constexpr int lineThickness = 3;
constexpr int paintsPerSecond = 25;
const QColor green(0, 255, 0);
const QColor red(255, 0, 0);
const QColor white(255, 255, 255);

void setBase(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, colour);
    widget->setPalette(palette);
}

} // namespace

MainWindow::MainWindow(std::unique_ptr<PortController> rs232, QWidget *parent)
    : QWidget(parent)
    , m_rs232(std::move(rs232))
    , m_ports(*m_rs232, *this, yieldOnce)
    , m_receive(*this, m_log, yieldOnce, &m_stream)
    , m_commands(*m_rs232, m_ports)
    , m_settingsFolder(apppath())
    , m_userSettingsFolder(userSettingsFolder())
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(apptexts::captionPrefix);
    setFont(layoutFont(windowFontPoints));
    setFixedSize(twipsToPixels(mainClientWidth), twipsToPixels(mainClientHeight));
    buildControls();
    m_limitInForce = m_tlimit->text();
    new PaintPacer(this, paintsPerSecond);
    setFocusOrder();
    connectControls();
    m_monitor = std::make_unique<MonitorAccess>(*this, m_stream, m_liveRun, m_liveRun.control(),
        std::vector<QLineEdit *> {
            m_adc[0], m_adc[1], m_countbox[0], m_countbox[1], m_countbox[2] });
    // "New run…" in the monitor resets the counts as a double-click on Samples does.
    connect(m_monitor.get(), &MonitorAccess::countsResetAsked, this, [this] { resetCounts(0); });
    // "Name this run…": the journal's run and the broker's take the name.
    connect(m_monitor.get(), &MonitorAccess::runRenamed, this, [this](const RunName &name) {
        if (m_journal)
            m_journal->renameRun(name);
        if (m_plant)
            m_plant->runRenamed();
    });
}

MainWindow::~MainWindow() = default;

void MainWindow::startJournal(const JournalOptions &options)
{
    m_journal = std::make_unique<JournalAccess>(m_stream, m_liveRun, options, m_monitor->runName());
    connect(m_monitor.get(), &MonitorAccess::runNamed, this,
        [this](const RunName &name) { m_journal->setRunName(name); });
    connect(&m_journal->journal(), &Journal::stateChanged, m_monitor.get(),
        &MonitorAccess::journalStateChanged);
    connect(&m_journal->journal(), &Journal::runsChanged, m_monitor.get(),
        &MonitorAccess::journalRunsChanged);
    m_monitor->setJournalPath(m_journal->journal().path());
    // The baseline outlasts the program: the journal's newest judges again from the start.
    connect(&m_journal->journal(), &Journal::baselineKept, this, [this](const QByteArray &kept) {
        if (const std::optional<ControlBaseline> baseline = ControlBaseline::fromJson(kept))
            m_liveRun.control().restoreBaseline(*baseline);
    });
}

void MainWindow::startPlant(const PlantOptions &options)
{
    Journal &journal = m_journal->journal();
    m_plant = std::make_unique<PlantAccess>(
        m_stream, m_liveRun, m_journal->recorder(), journal.outbox(), journal.path(), options);
    Plant &plant = m_plant->plant();
    m_monitor->addPanel([&plant] { return new PlantPanel(plant); });
}

void MainWindow::buildControls()
{
    for (const ControlSpec &control : mainLayout()) {
        const QString caption = QString::fromLatin1(control.caption);
        QWidget *widget = nullptr;
        switch (control.kind) {
        case ControlKind::Label: {
            auto *label = new QLabel(caption, this);
            label->setFont(layoutFont(labelFontPoints));
            widget = label;
            break;
        }
        case ControlKind::TextBox: {
            auto *box = new QLineEdit(caption, this);
            box->setAlignment(Qt::AlignRight);
            widget = box;
            break;
        }
        case ControlKind::Line: {
            auto *line = new QFrame(this);
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Plain);
            line->setLineWidth(lineThickness);
            widget = line;
            break;
        }
        case ControlKind::Button:
            widget = new EnterButton(caption, this);
            break;
        case ControlKind::CheckBox:
            widget = new QCheckBox(caption, this);
            break;
        case ControlKind::ComboBox:
            widget = new QComboBox(this);
            break;
        default:
            continue;
        }
        widget->setObjectName(controlName(control));
        QRect rect = pixelRect(control);
        if (control.kind == ControlKind::Line)
            rect = QRect(rect.left(), rect.top() - lineThickness / 2, rect.width(), lineThickness);
        widget->setGeometry(rect);
        // The layout was drawn for a narrower desktop font: where a caption does not fit, its
        // label grows to the right, never past the window's edge.
        if (control.kind == ControlKind::Label && !caption.isEmpty()) {
            const int wanted = qMin(widget->sizeHint().width(), width() - rect.left());
            if (wanted > rect.width())
                widget->resize(wanted, rect.height());
        }
    }

    const auto box
        = [this](const char *name) { return findChild<QLineEdit *>(QString::fromLatin1(name)); };
    m_adc = { box("adc(0)"), box("adc(1)") };
    m_countbox = { box("countbox(0)"), box("countbox(1)"), box("countbox(2)") };
    m_tlimit = box("tlimit");
    m_oktowrite = box("oktowrite");
    m_destfile = box("destfile");
    m_statusbox = box("statusbox");
    m_command1 = { findChild<QPushButton *>(QStringLiteral("Command1(0)")),
        findChild<QPushButton *>(QStringLiteral("Command1(1)")) };
    m_portselect = findChild<QComboBox *>(QStringLiteral("portselect"));
    m_portrefresh = findChild<QLabel *>(QStringLiteral("portrefresh(10)"));
    m_beepenable = findChild<QCheckBox *>(QStringLiteral("beepenable"));

    for (QLineEdit *readOnly :
        { m_adc[0], m_adc[1], m_countbox[0], m_countbox[1], m_countbox[2], m_statusbox })
        readOnly->setReadOnly(true);
    // These boxes change with every measurement. Their digits need no glyph shaping, and
    // leaving it out makes each new text several times cheaper to lay out.
    for (QLineEdit *value : { m_adc[0], m_adc[1], m_countbox[0], m_countbox[1], m_countbox[2] }) {
        QFont unshaped = value->font();
        unshaped.setStyleStrategy(QFont::PreferNoShaping);
        value->setFont(unshaped);
    }
    for (QLineEdit *value :
        { m_adc[0], m_adc[1], m_tlimit, m_countbox[0], m_countbox[1], m_countbox[2] })
        keepTextWhole(value);
    setBase(m_adc[0], white);
    setBase(m_adc[1], white);
    setBase(m_countbox[1], green);
    setBase(m_countbox[2], red);
    m_countbox[0]->setToolTip(apptexts::countsTooltip);
    m_oktowrite->setAlignment(Qt::AlignHCenter);
    m_oktowrite->setMaxLength(5);
    m_destfile->setAlignment(Qt::AlignLeft);
    m_destfile->setText(defaultLogPath());
    m_logPath = m_destfile->text();
    m_statusbox->setAlignment(Qt::AlignLeft);
    m_portrefresh->setToolTip(apptexts::refreshTooltip);
    m_portrefresh->setFont(font());
    m_portselect->addItem(linktexts::selectEntry);
    m_portselect->addItem(QStringLiteral("COM1"));
}

void MainWindow::setFocusOrder()
{
    QWidget *previous = nullptr;
    for (const char *name : mainFocusOrder()) {
        auto *widget = findChild<QWidget *>(QString::fromLatin1(name));
        widget->setFocusPolicy(Qt::StrongFocus);
        if (previous)
            setTabOrder(previous, widget);
        previous = widget;
    }
}

void MainWindow::connectControls()
{
    for (int index = 0; index < 2; ++index)
        connect(m_command1[index], &QPushButton::clicked, this,
            [this, index] { commandClicked(index); });
    connect(m_portselect, &QComboBox::currentIndexChanged, this,
        [this] { m_ports.selectionChanged(); });
    connect(m_rs232.get(), &PortController::dataarrived, this,
        [this] { m_receive.dataarrived(m_rs232->inputtext()); });
    connect(m_rs232.get(), &PortController::portlost, this, &MainWindow::onPortLost);
    connect(m_tlimit, &QLineEdit::textChanged, this, &MainWindow::tellLimitTyped);
    for (QWidget *watched : { static_cast<QWidget *>(m_tlimit), static_cast<QWidget *>(m_destfile),
             static_cast<QWidget *>(m_portselect), static_cast<QWidget *>(m_portrefresh),
             static_cast<QWidget *>(m_countbox[0]), static_cast<QWidget *>(m_countbox[1]),
             static_cast<QWidget *>(m_countbox[2]) })
        watched->installEventFilter(this);
}

QString MainWindow::tlimit() const
{
    return m_limitInForce;
}

void MainWindow::setTlimit(const QString &text)
{
    m_limitInForce = text;
    m_tlimit->setText(text);
}

QString MainWindow::destfile() const
{
    return m_logPath;
}

void MainWindow::setStatus(const QString &text)
{
    if (m_statusbox->text() == text)
        return;
    m_statusbox->setText(text);
    // A long message shows its beginning, where the box names what happened, and all of it
    // when the pointer rests on the box.
    m_statusbox->setCursorPosition(0);
    m_statusbox->setToolTip(text);
    if (!text.isEmpty())
        m_stream.publishEvent(EventKind::Status, text);
}

QString MainWindow::count(int index) const
{
    return m_countbox[index]->text();
}

void MainWindow::setCount(int index, const QString &text)
{
    m_countbox[index]->setText(text);
}

void MainWindow::setAdc(int index, const QString &text)
{
    m_adc[index]->setText(text);
}

void MainWindow::showVerdict(Verdict verdict)
{
    setValueColour(verdict == Verdict::Pass ? Colour::Green : Colour::Red);
}

void MainWindow::setValueColour(Colour colour)
{
    // A palette change restyles the box; at full line rate it is worth skipping when the
    // colour stays the same.
    if (colour == m_valueColour)
        return;
    m_valueColour = colour;
    const QColor &base = colour == Colour::Green ? green : colour == Colour::Red ? red : white;
    setBase(m_adc[0], base);
    setBase(m_adc[1], base);
}

bool MainWindow::beepEnabled() const
{
    return m_beepenable->isChecked();
}

void MainWindow::clearPorts()
{
    const QSignalBlocker blocker(m_portselect);
    m_portselect->clear();
}

void MainWindow::addPort(const QString &name, const QString &description)
{
    const QSignalBlocker blocker(m_portselect);
    m_portselect->addItem(name);
    if (!description.isEmpty())
        m_portselect->setItemData(m_portselect->count() - 1, description, Qt::ToolTipRole);
}

int MainWindow::chosenIndex() const
{
    return m_portselect->currentIndex();
}

QString MainWindow::chosenText() const
{
    return m_portselect->currentText();
}

void MainWindow::setChosenIndex(int index)
{
    const QSignalBlocker blocker(m_portselect);
    m_portselect->setCurrentIndex(index);
}

void MainWindow::setRefreshCaption(const QString &caption)
{
    m_portrefresh->setText(caption);
}

void MainWindow::getportlist()
{
    m_ports.getportlist();
}

bool MainWindow::choosePort(const QString &name)
{
    const int index = m_portselect->findText(name, Qt::MatchExactly);
    if (index <= 0)
        return false;
    m_portselect->setCurrentIndex(index);
    return true;
}

void MainWindow::portOpened(const QString &name)
{
    m_receive.clear();
    m_stream.publishEvent(EventKind::PortOpened, name);
}

void MainWindow::portClosed(const QString &name)
{
    m_receive.clear();
    m_stream.publishEvent(EventKind::PortClosed, name);
}

void MainWindow::reportScan(const QString &text)
{
    setStatus(text);
}

void MainWindow::onPortLost(const QString &reason)
{
    m_receive.clear();
    m_ports.portLost();
    m_stream.publishEvent(EventKind::PortLost, reason);
    setStatus(linktexts::portLostStatus.arg(reason));
}

} // namespace uac
