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

// What "Set baseline…" asks for: why, the subgroup size and the run rules.
struct BaselineRequest
{
    QString reason;
    int subgroupSize = 5;
    RuleSet rules = RuleSet::WesternElectric;
};

// Asks for a new baseline's reason, subgroup size and run rules. It can be accepted only with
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
    QLabel *m_problem = nullptr;
    QPushButton *m_set = nullptr;
    BaselineRequest m_request;
};

// Shows the dialog modally; what was asked for, or none when the operator cancelled.
std::optional<BaselineRequest> askBaseline(QWidget *parent, const BaselineRequest &current);

} // namespace uac
