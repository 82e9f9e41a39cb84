/*
 * Asks the operator for the terms of a new baseline and hands them back as one request, or nothing
 * on cancel. askBaseline() runs the dialog modally; every change of the reason runs check(), which
 * enables or disables the OK button, and accept() takes that button's state as its verdict. The
 * stored request stays as passed in until accept() replaces it.
 */
#include "app/monitor/baselinedialog.h"

#include "app/monitor/monitortexts.h"
#include "stats/controlconstants.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

namespace uac {

// Subgroup size and rule set start from the current request. The reason starts empty and the
// source at 0, so neither is carried over from the baseline in force.
BaselineDialog::BaselineDialog(const BaselineRequest &current, QWidget *parent)
    : QDialog(parent)
    , m_request(current)
{
    setObjectName(QStringLiteral("baseline"));
    setWindowTitle(monitortexts::baselineTitle);
    auto *note = new QLabel(monitortexts::baselineNote, this);
    note->setWordWrap(true);
    m_reason = new QLineEdit(this);
    m_reason->setObjectName(QStringLiteral("reason"));
    m_size = new QSpinBox(this);
    m_size->setObjectName(QStringLiteral("subgroupsize"));
    m_size->setRange(1, control::largestSubgroup);
    m_size->setValue(std::clamp(current.subgroupSize, 1, control::largestSubgroup));
    m_rules = new QComboBox(this);
    m_rules->setObjectName(QStringLiteral("rules"));
    m_rules->addItem(monitortexts::westernElectricRules);
    m_rules->addItem(monitortexts::nelsonRules);
    // The index follows the order of the two addItem() calls, and accept() maps it back the same
    // way: 1 is Nelson, 0 Western Electric. A reordered list needs both places changed.
    m_rules->setCurrentIndex(current.rules == RuleSet::Nelson ? 1 : 0);
    m_source = new QSpinBox(this);
    m_source->setObjectName(QStringLiteral("baselinesource"));
    // Its lowest value stands for the next subgroups, every other for the run of that number.
    m_source->setRange(0, std::numeric_limits<int>::max());
    m_source->setSpecialValueText(monitortexts::baselineNextSubgroups);
    m_source->setToolTip(monitortexts::baselineSourceTip);
    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("problem"));
    m_problem->setWordWrap(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_set = buttons->button(QDialogButtonBox::Ok);
    m_set->setText(monitortexts::baselineAccept);
    // accept() is virtual, so this connection runs the override below with its check.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *fields = new QFormLayout;
    fields->addRow(monitortexts::baselineReason, m_reason);
    fields->addRow(monitortexts::baselineSubgroup, m_size);
    fields->addRow(monitortexts::baselineRules, m_rules);
    fields->addRow(monitortexts::baselineSource, m_source);
    auto *column = new QVBoxLayout(this);
    column->addWidget(note);
    column->addLayout(fields);
    column->addWidget(m_problem);
    column->addWidget(buttons);

    connect(m_reason, &QLineEdit::textChanged, this, &BaselineDialog::check);
    m_reason->setFocus();
    // textChanged comes only with an edit, so this first call is what disables OK while the reason
    // is still empty.
    check();
}

void BaselineDialog::check()
{
    // Spaces at either end don't count: a reason of blanks alone is empty, and the length is
    // measured after trimming.
    const QString reason = m_reason->text().trimmed();
    QString problem;
    if (reason.isEmpty())
        problem = monitortexts::baselineNoReason;
    else if (reason.size() > longestReason)
        problem = monitortexts::baselineReasonLong.arg(longestReason);
    else if (std::any_of(reason.begin(), reason.end(), [](QChar c) { return !c.isPrint(); }))
        problem = monitortexts::baselineReasonUnprintable;
    // No reason yet is what the dialog opens with, not a fault to show in words.
    m_problem->setText(reason.isEmpty() ? QString() : problem);
    m_problem->setVisible(!reason.isEmpty() && !problem.isEmpty());
    m_set->setEnabled(problem.isEmpty());
}

void BaselineDialog::accept()
{
    // Keeps the dialog open when acceptance comes by another way than the button.
    if (!m_set->isEnabled())
        return;
    m_request = BaselineRequest { m_reason->text().trimmed(), m_size->value(),
        m_rules->currentIndex() == 1 ? RuleSet::Nelson : RuleSet::WesternElectric,
        m_source->value() };
    QDialog::accept();
}

// exec() runs its own event loop, so the program's other events are still handled while the
// operator decides.
std::optional<BaselineRequest> askBaseline(QWidget *parent, const BaselineRequest &current)
{
    BaselineDialog dialog(current, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.request();
}

} // namespace uac
