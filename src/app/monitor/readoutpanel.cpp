#include "app/monitor/readoutpanel.h"

#include "app/monitor/bigtext.h"
#include "app/monitor/monitorcolours.h"
#include "app/monitor/monitortexts.h"
#include "app/monitor/steadytext.h"
#include "app/monitor/verdictmark.h"
#include "stats/runmodel.h"
#include "util/numbers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace uac {

namespace {

QString currentText(const RunPoint &point)
{
    if (!point.readable || !std::isfinite(point.current))
        return monitortexts::unreadable;
    return formatFixed3(point.current) + monitortexts::microampUnit;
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
    QFont big = font();
    big.setPixelSize(digitPixels);
    big.setBold(true);
    big.setStyleHint(QFont::SansSerif);
    m_value->setFont(big);
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_value->setMinimumWidth(QFontMetrics(big).horizontalAdvance(QStringLiteral("-000.000 µA")));

    m_verdict = new QLabel(this);
    m_verdict->setObjectName(QStringLiteral("verdict"));
    QFont word = font();
    word.setPixelSize(digitPixels / 2);
    word.setBold(true);
    m_verdict->setFont(word);

    m_detail = new QLabel(this);
    m_detail->setObjectName(QStringLiteral("readoutdetail"));
    QFont detail = font();
    detail.setPointSizeF(detail.pointSizeF() * 1.2);
    m_detail->setFont(detail);

    m_mark = new VerdictMark(this);

    auto *verdictColumn = new QVBoxLayout;
    auto *verdictRow = new QHBoxLayout;
    verdictRow->addWidget(m_mark);
    verdictRow->addWidget(m_verdict, 0, Qt::AlignLeft | Qt::AlignVCenter);
    verdictRow->addStretch();
    verdictColumn->addLayout(verdictRow);
    verdictColumn->addWidget(m_detail, 0, Qt::AlignLeft | Qt::AlignTop);

    auto *row = new QHBoxLayout(this);
    row->addWidget(m_value, 1, Qt::AlignRight | Qt::AlignVCenter);
    row->addSpacing(24);
    row->addLayout(verdictColumn, 1);
    refresh();
}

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

void ReadoutPanel::refresh()
{
    const RunHistory &history = m_model.history();
    const RunModel::PortState port = m_model.portState();
    if (port != RunModel::PortState::Open) {
        // No open port: the last verdict no longer says anything about the part on the bench.
        const bool lost = port == RunModel::PortState::Lost;
        m_value->showText(monitortexts::noValue);
        setSteadyText(m_verdict, lost ? monitortexts::portLost : monitortexts::noPortOpen);
        m_mark->setShape(VerdictMark::Shape::None);
        QString detail = lost ? monitortexts::lostDetail.arg(m_model.portText())
                              : monitortexts::choosePortDetail;
        if (!history.isEmpty())
            detail += u'\n'
                + monitortexts::lastValueDetail.arg(currentText(history.newest()),
                    monitortexts::localTime(history.newest().wallMs));
        setSteadyText(m_detail, detail);
        m_detail->setToolTip(QString());
        setTint(monitorcolours::neutralTint);
        return;
    }
    if (history.isEmpty()) {
        m_value->showText(monitortexts::noValue);
        setSteadyText(m_verdict, monitortexts::waiting);
        m_mark->setShape(VerdictMark::Shape::None);
        setSteadyText(m_detail,
            monitortexts::measuringOn.arg(m_model.portText()) + u'\n'
                + monitortexts::waitingDetail);
        m_detail->setToolTip(QString());
        setTint(monitorcolours::neutralTint);
        return;
    }
    const RunPoint &point = history.newest();
    m_value->showText(currentText(point));
    setSteadyText(m_verdict, point.pass ? monitortexts::pass : monitortexts::fail);
    m_mark->setShape(point.pass ? VerdictMark::Shape::Pass : VerdictMark::Shape::Fail);
    const QFontMetrics metrics = m_detail->fontMetrics();
    const QString reading = metrics.elidedText(point.reading, Qt::ElideRight,
        metrics.horizontalAdvance(QString(shownReadingDigits, u'0')));
    setSteadyText(m_detail,
        monitortexts::measuringOn.arg(m_model.portText()) + u'\n'
            + monitortexts::readingDetail.arg(
                reading, QString::number(point.sample), monitortexts::localTime(point.wallMs)));
    m_detail->setToolTip(
        reading == point.reading ? QString() : monitortexts::readingTooltip.arg(point.reading));
    setTint(point.pass ? monitorcolours::passTint : monitorcolours::failTint);
}

} // namespace uac
