#pragma once

#include "stats/runrules.h"

#include <QDialog>
#include <QString>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace uac {

// What "Set baseline…" asks for: why, the subgroup size, the run rules, and where the
// baseline comes from.
struct BaselineRequest
{
    QString reason;
    int subgroupSize = 5;
    RuleSet rules = RuleSet::WesternElectric;
    qint64 pastRun = 0; // the number of the journal's run that gives it; 0: the next subgroups
};

// Asks for a new baseline's reason, subgroup size, run rules and source: the next subgroups
// or a past run of the journal, by its number. It can be accepted only with
// a reason the journal can keep.
class BaselineDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int longestReason = 200;

    explicit BaselineDialog(const BaselineRequest &current, QWidget *parent = nullptr);

    const BaselineRequest &request() const { return m_request; }
    void accept() override;

private:
    void check();

    QLineEdit *m_reason = nullptr;
    QSpinBox *m_size = nullptr;
    QComboBox *m_rules = nullptr;
    QSpinBox *m_source = nullptr;
    QLabel *m_problem = nullptr;
    QPushButton *m_set = nullptr;
    BaselineRequest m_request;
};

// Shows the dialog modally; what was asked for, or none when the operator cancelled.
std::optional<BaselineRequest> askBaseline(QWidget *parent, const BaselineRequest &current);

} // namespace uac
