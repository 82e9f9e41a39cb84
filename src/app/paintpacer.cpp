#include "app/paintpacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimerEvent>
#include <QWidget>

namespace uac {

PaintPacer::PaintPacer(QWidget *window, int perSecond)
    : QObject(window)
    , m_window(window)
    , m_intervalMs(1000 / perSecond)
{
    window->installEventFilter(this);
}

bool PaintPacer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || event->type() != QEvent::UpdateRequest)
        return false;
    // Held back, the request stays pending: the widgets' further changes join it rather than
    // asking again, and the timer lets it through once the interval is over.
    if (!m_releasing && m_sinceLastPaint.isValid() && m_sinceLastPaint.elapsed() < m_intervalMs) {
        if (m_timer == 0)
            m_timer = startTimer(int(m_intervalMs - m_sinceLastPaint.elapsed()), Qt::PreciseTimer);
        return true;
    }
    m_releasing = false;
    m_sinceLastPaint.start();
    return false;
}

void PaintPacer::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer)
        return QObject::timerEvent(event);
    killTimer(m_timer);
    m_timer = 0;
    m_releasing = true;
    QCoreApplication::postEvent(m_window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

} // namespace uac
