#pragma once

#include <QElapsedTimer>
#include <QObject>

class QWidget;

namespace uac {

// Paints a window at most `perSecond` times a second. Its widgets' texts change at once, as
// ever, but at full line rate the values change far faster than anyone can read them, and
// painting every one of them would cost more than the measurement itself. What the window
// shows is never older than one interval. A repaint() asked for waits its turn like update().
class PaintPacer : public QObject
{
public:
    PaintPacer(QWidget *window, int perSecond);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    QWidget *m_window;
    qint64 m_intervalMs;
    QElapsedTimer m_sinceLastPaint;
    int m_timer = 0;
    bool m_releasing = false;
};

} // namespace uac
