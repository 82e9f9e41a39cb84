#include "app/monitor/readoutpanel.h"

#include "app/enterbutton.h"
#include "app/monitor/bigtext.h"
#include "app/monitor/controlstatus.h"
#include "app/monitor/elidedlabel.h"
#include "app/monitor/monitortexts.h"
#include "app/monitor/verdictmark.h"
#include "plotpaint/monitorcolours.h"
#include "stats/runmodel.h"
#include "stats/shownfigure.h"
#include "util/numbers.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace uac {

namespace {

constexpr int verdictPixels = BigText::digitPixels / 2;
constexpr double verdictLeastScale = 0.4;
constexpr double detailScale = 1.2; // of the window's font
constexpr int valueToVerdict = 24; // pixels between the value and the verdict
constexpr int valueStretch = 3; // the value's share of the width, beside the verdict's
constexpr int verdictStretch = 2;

// A current as the readout shows it, and written out in full when that is shortened.
ShownFigure currentFigure(const RunPoint &point)
{
    if (!point.current)
        return { monitortexts::unreadable, QString() };
    ShownFigure figure = shownFigure(*point.current, 3);
    figure.text += monitortexts::microampUnit;
    if (!figure.whole.isEmpty())
        figure.whole += monitortexts::microampUnit;
    return figure;
}

} // namespace

ReadoutPanel::ReadoutPanel(const RunModel &model, QWidget *parent)
    : QFrame(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("readout"));
    setFrameShape(QFrame::StyledPanel);
    // Dark text on every tint, painted behind the labels: a verdict that flips at every look
    // costs one fill, not a palette handed down to every label.
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, monitorcolours::readoutText);
    setPalette(palette);

    m_value = new BigText(this);
    m_value->setObjectName(QStringLiteral("lastcurrent"));

    m_verdict = new ElidedLabel(this);
    m_verdict->setObjectName(QStringLiteral("verdict"));
    QFont word = font();
    word.setPixelSize(verdictPixels);
    word.setBold(true);
    m_verdict->setFont(word);
    m_verdict->setRoomFor(monitortexts::noPortOpen);
    // The state in words is drawn smaller rather than cut: "NO PORT OP…" says nothing.
    m_verdict->setLeastScale(verdictLeastScale);

    m_detail = new ElidedLabel(this);
    m_detail->setObjectName(QStringLiteral("readoutdetail"));
    QFont detail = font();
    detail.setPointSizeF(detail.pointSizeF() * detailScale);
    m_detail->setFont(detail);
    m_detail->setRoomFor(monitortexts::detailRoom);
    m_detail->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto *answerCaption = new QLabel(monitortexts::answerCaption, this);
    answerCaption->setFont(detail);
    m_answer = new ElidedLabel(this);
    m_answer->setObjectName(QStringLiteral("lastanswer"));
    QFont answer = detail;
    answer.setBold(true);
    m_answer->setFont(answer);
    m_answer->setRoomFor(monitortexts::answerRoom);

    m_mark = new VerdictMark(this);

    m_runName = new ElidedLabel(this);
    m_runName->setObjectName(QStringLiteral("runname"));
    m_runName->setFont(detail);
    m_runName->setRoomFor(monitortexts::runName.arg(QString(20, u'0'), QString(20, u'0')));
    // Return and keypad Enter press it when focused, as in the main window.
    m_newRun = new EnterButton(monitortexts::newRun, this);
    m_newRun->setObjectName(QStringLiteral("newrun"));
    m_newRun->setToolTip(QKeySequence(Qt::CTRL | Qt::Key_N).toString(QKeySequence::NativeText));
    m_nameRun = new EnterButton(monitortexts::nameRun, this);
    m_nameRun->setObjectName(QStringLiteral("namerun"));
    m_journal = new ElidedLabel(this);
    m_journal->setObjectName(QStringLiteral("journalstate"));
    m_journal->setFont(answer);
    m_journal->setRoomFor(monitortexts::answerRoom);
    m_journal->hide();
    m_limitTyped = new ElidedLabel(this);
    m_limitTyped->setObjectName(QStringLiteral("limittyped"));
    m_limitTyped->setFont(answer);
    m_limitTyped->setRoomFor(monitortexts::answerRoom);
    m_limitTyped->hide();
    m_control = std::make_unique<ControlStatus>(model.control(), this);

    auto *verdictColumn = new QVBoxLayout;
    auto *verdictRow = new QHBoxLayout;
    verdictRow->addWidget(m_mark);
    verdictRow->addWidget(m_verdict, 1);
    verdictColumn->addStretch();
    verdictColumn->addLayout(verdictRow);
    verdictColumn->addWidget(m_detail);
    verdictColumn->addStretch();

    auto *valueRow = new QHBoxLayout;
    valueRow->addWidget(m_value, valueStretch);
    valueRow->addSpacing(valueToVerdict);
    valueRow->addLayout(verdictColumn, verdictStretch);
    auto *answerRow = new QHBoxLayout;
    answerRow->addWidget(answerCaption);
    answerRow->addWidget(m_answer, 1);
    // The baseline beside the answer: it says little until it changes, and a row of its own
    // would take the large value's room.
    answerRow->addWidget(m_control->baselineLabel(), 1);
    auto *runRow = new QHBoxLayout;
    runRow->addWidget(m_runName, 1);
    runRow->addWidget(m_control->setBaselineButton());
    runRow->addWidget(m_nameRun);
    runRow->addWidget(m_newRun);
    auto *column = new QVBoxLayout(this);
    column->addLayout(runRow);
    // Shown only while alarms are latched: it takes its room from the large value then.
    column->addWidget(m_control->banner());
    column->addLayout(valueRow, 1);
    column->addLayout(answerRow);
    column->addWidget(m_limitTyped);
    column->addWidget(m_journal);
    refresh();
}

ReadoutPanel::~ReadoutPanel() = default;

void ReadoutPanel::setTint(const QColor &tint)
{
    if (tint == m_tint)
        return;
    m_tint = tint;
    update();
}

void ReadoutPanel::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_tint);
    painter.end();
    QFrame::paintEvent(event);
}

const QString &ReadoutPanel::shownTime(qint64 wallMs)
{
    // A local time costs a look into the time zone; to the second, it changes once a second.
    const qint64 second = wallMs / 1000;
    if (second != m_timeSecond) {
        m_timeSecond = second;
        m_time = monitortexts::localTime(wallMs);
    }
    return m_time;
}

void ReadoutPanel::showAnswer()
{
    const std::optional<RunAnswer> &answer = m_model.lastAnswer();
    if (!answer) {
        m_answer->setText(monitortexts::noAnswer);
        return;
    }
    // A local time costs a look into the time zone: worked out once an answer.
    if (m_answerShown && m_answerShown->wallMs == answer->wallMs
        && m_answerShown->text == answer->text && m_answerShown->detail == answer->detail)
        return;
    m_answerShown = answer;
    QString text
        = monitortexts::answerLine.arg(answer->text, monitortexts::localTime(answer->wallMs));
    if (!answer->detail.isEmpty())
        text += monitortexts::answerDetail.arg(answer->detail);
    m_answer->setText(text);
}

QPushButton *ReadoutPanel::newRunButton() const
{
    return m_newRun;
}

QPushButton *ReadoutPanel::nameRunButton() const
{
    return m_nameRun;
}

void ReadoutPanel::showRun()
{
    const RunName &name = m_model.runName();
    m_runName->setText(monitortexts::shownRunName(name.lot, name.operatorName));
    const std::optional<QString> &fault = m_model.journalFault();
    m_journal->setText(fault.value_or(QString()));
    m_journal->setVisible(fault.has_value());
}

void ReadoutPanel::showLimitTyped()
{
    const std::optional<QString> &typed = m_model.limitTyped();
    const std::optional<double> &limit = m_model.limit();
    m_limitTyped->setVisible(typed.has_value() && limit.has_value());
    if (typed && limit)
        m_limitTyped->setText(monitortexts::limitNotInForce.arg(*typed, formatFixed3(*limit)));
}

void ReadoutPanel::refresh()
{
    showAnswer();
    showRun();
    showLimitTyped();
    m_control->refresh();
    const RunHistory &history = m_model.history();
    const RunModel::PortState port = m_model.portState();
    if (port != RunModel::PortState::Open) {
        // No open port: the last verdict no longer says anything about the part on the bench.
        const bool lost = port == RunModel::PortState::Lost;
        m_value->showText(QString());
        m_verdict->setText(lost ? monitortexts::portLost : monitortexts::noPortOpen);
        m_mark->setShape(VerdictMark::Shape::None);
        QString detail = lost ? monitortexts::lostDetail.arg(m_model.portText())
                              : monitortexts::choosePortDetail;
        if (!history.isEmpty())
            detail += u'\n'
                + monitortexts::lastValueDetail.arg(currentFigure(history.newest()).text,
                    monitortexts::localTime(history.newest().wallMs));
        m_detail->setText(detail);
        setTint(monitorcolours::neutralTint);
        return;
    }
    if (history.isEmpty()) {
        m_value->showText(QString());
        m_verdict->setText(monitortexts::waiting);
        m_mark->setShape(VerdictMark::Shape::None);
        m_detail->setText(monitortexts::measuringOn.arg(m_model.portText()) + u'\n'
            + monitortexts::waitingDetail);
        setTint(monitorcolours::neutralTint);
        return;
    }
    const RunPoint &point = history.newest();
    const ShownFigure current = currentFigure(point);
    m_value->showText(current.text, current.whole);
    m_verdict->setText(point.pass ? monitortexts::pass : monitortexts::fail);
    m_mark->setShape(point.pass ? VerdictMark::Shape::Pass : VerdictMark::Shape::Fail);
    m_detail->setText(monitortexts::measuringOn.arg(m_model.portText()) + u'\n'
        + monitortexts::readingDetail.arg(
            point.reading, QString::number(point.sample), shownTime(point.wallMs)));
    setTint(point.pass ? monitorcolours::passTint : monitorcolours::failTint);
}

} // namespace uac
