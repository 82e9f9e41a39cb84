#pragma once

#include <QFrame>

class QPushButton;

namespace uac {

class ElidedLabel;
class LiveControl;

// The control chart's state in the readout: the baseline in force, or that there is none and
// nothing is judged, with "Set baseline…"; and while alarms are latched, an amber banner with
// them in words and the button (and its key) that acknowledges them.
class ControlStatus : public QWidget
{
    Q_OBJECT
public:
    explicit ControlStatus(const LiveControl &control, QWidget *parent = nullptr);

    void refresh();

    QPushButton *setBaselineButton() const;
    QPushButton *acknowledgeButton() const;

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
