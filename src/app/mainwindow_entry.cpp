// The operator's entry fields, the count reset, the port list's keys and the "Port" label.
#include "app/apptexts.h"
#include "app/entryrules.h"
#include "app/mainwindow.h"
#include "app/monitor/monitoraccess.h"
#include "responses/datalog.h"
#include "responses/responsetexts.h"
#include "util/numbers.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace uac {

namespace {

// The character code a key press stands for, or -1 for keys that type nothing (arrows,
// Home, End, Delete, Tab), which keep their usual effect. Ctrl+letter is a control code.
int characterCode(const QKeyEvent *event)
{
    if ((event->modifiers() & Qt::ControlModifier) && event->key() >= Qt::Key_A
        && event->key() <= Qt::Key_Z)
        return event->key() - Qt::Key_A + 1;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return -1;
    default:
        break;
    }
    const QString text = event->text();
    if (text.isEmpty())
        return -1;
    const char16_t unit = text.at(0).unicode();
    // Beyond Latin-1 a character has no code of its own here and is refused like any other.
    return unit <= 0xff ? unit : 0x100;
}

} // namespace

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        return filterKey(watched, static_cast<QKeyEvent *>(event));
    case QEvent::FocusOut:
        // Closing hides the window and so takes the focus away: that is no confirmation.
        if (m_closing)
            break;
        if (watched == m_tlimit)
            confirmLimit();
        else if (watched == m_destfile)
            confirmPath();
        break;
    case QEvent::MouseButtonDblClick:
        for (int index = 0; index < int(m_countbox.size()); ++index) {
            if (watched == m_countbox[index])
                resetCounts(index);
        }
        // The press before it has started the scan already; a double click is one scan.
        if (watched == m_portrefresh)
            return true;
        break;
    case QEvent::MouseButtonPress:
        if (watched == m_portrefresh) {
            getportlist();
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool MainWindow::filterKey(QObject *watched, QKeyEvent *event)
{
    const int code = characterCode(event);
    if (code < 0)
        return false;
    if (watched == m_portselect)
        return true;
    KeyAction action = KeyAction::Pass;
    if (watched == m_tlimit)
        action = limitKeyAction(code);
    else if (watched == m_destfile)
        action = pathKeyAction(code);
    if (action == KeyAction::Confirm) {
        if (watched == m_tlimit)
            confirmLimit();
        else
            confirmPath();
    }
    return action != KeyAction::Pass;
}

void MainWindow::confirmLimit()
{
    // In force before the box shows it, so the box's change reads as confirmed.
    m_limitInForce = normaliseLimit(m_tlimit->text());
    m_tlimit->setText(m_limitInForce);
    tellLimitTyped();
    m_stream.publishLimit(EventKind::LimitEntered, numericValue(m_limitInForce));
}

void MainWindow::tellLimitTyped()
{
    if (!m_monitor)
        return; // the window's own controls are still being made
    const QString typed = m_tlimit->text();
    m_monitor->limitTyped(typed == m_limitInForce ? std::nullopt : std::optional<QString>(typed));
}

void MainWindow::confirmPath()
{
    if (m_destfile->text().isEmpty())
        m_destfile->setText(defaultLogPath());
    m_logPath = m_destfile->text();
    const QString path = m_logPath + apptexts::logSuffix;
    const qsizetype waited = m_log.waitingCount();
    if (!m_log.touch(path) || !m_log.flush(path))
        setStatus(apptexts::logNotCreated.arg(m_log.errorString()));
    else if (waited > 0)
        setStatus(logWrittenAgain.arg(waited).arg(path));
}

void MainWindow::resetCounts(int index)
{
    if (index != 0)
        return;
    for (QLineEdit *box : m_countbox)
        box->setText(apptexts::zeroCount);
    for (QLineEdit *box : m_adc)
        box->setText(noValue);
    setValueColour(Colour::White);
    m_stream.publishReset();
}

} // namespace uac
