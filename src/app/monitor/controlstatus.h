#pragma once

#include <QtGlobal>

class QFrame;
class QPushButton;
class QWidget;

namespace uac {

class ElidedLabel;
class LiveControl;

// The control chart's state in the readout: the baseline in force, or that there is none and
// nothing is judged, with "Set baseline…"; and while alarms are latched, an amber banner with
// them in words and the button (and its key) that acknowledges them. Its parts take their
// places among the readout's rows, so that the readout is no taller without an alarm.
class ControlStatus
{
public:
    // The parts are made as children of `readout`.
    ControlStatus(const LiveControl &control, QWidget *readout);

    void refresh();

    ElidedLabel *baselineLabel() const { return m_baseline; }
    QPushButton *setBaselineButton() const { return m_setBaseline; }
    // Hidden while no alarm is latched.
    QFrame *banner() const { return m_banner; }
    QPushButton *acknowledgeButton() const { return m_acknowledge; }

private:
    const LiveControl &m_control;
    ElidedLabel *m_baseline = nullptr;
    QPushButton *m_setBaseline = nullptr;
    QFrame *m_banner = nullptr;
    ElidedLabel *m_alarms = nullptr;
    QPushButton *m_acknowledge = nullptr;
    quint64 m_shown = ~quint64(0);
};

} // namespace uac
