#pragma once

#include "stats/runmodel.h"

#include <QFrame>
#include <memory>
#include <optional>

class QPushButton;

namespace uac {

class BigText;
class ControlStatus;
class EnterButton;
class ElidedLabel;
class VerdictMark;

// The last measurement, large enough to read across the bench: its current, the verdict as a
// word and a shape on a tint, and a line of detail; under them the controller's last answer
// to a command, kept until the next; the run's lot and operator with the button that begins a
// new run; and, while the journal cannot be written, why. Without an open port it says so
// instead of showing a verdict that no longer stands.
class ReadoutPanel : public QFrame
{
    Q_OBJECT
public:
    explicit ReadoutPanel(const RunModel &model, QWidget *parent = nullptr);
    ~ReadoutPanel() override;

    void refresh();

    // "New run…".
    QPushButton *newRunButton() const;
    QPushButton *nameRunButton() const;
    // The baseline in force and the alarms latched.
    ControlStatus &controlStatus() const { return *m_control; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setTint(const QColor &tint);
    void showAnswer();
    void showRun();
    void showLimitTyped();
    // `wallMs` as the readout shows it, to the second.
    const QString &shownTime(qint64 wallMs);

    const RunModel &m_model;
    BigText *m_value = nullptr;
    ElidedLabel *m_verdict = nullptr;
    ElidedLabel *m_detail = nullptr;
    ElidedLabel *m_answer = nullptr;
    ElidedLabel *m_runName = nullptr;
    EnterButton *m_newRun = nullptr;
    EnterButton *m_nameRun = nullptr;
    ElidedLabel *m_journal = nullptr;
    ElidedLabel *m_limitTyped = nullptr;
    VerdictMark *m_mark = nullptr;
    std::unique_ptr<ControlStatus> m_control;
    QColor m_tint;
    std::optional<RunAnswer> m_answerShown;
    qint64 m_timeSecond = -1;
    QString m_time;
};

} // namespace uac
