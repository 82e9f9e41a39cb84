#pragma once

#include <QString>

namespace uac {

// What names a run for the records at the end of a lot: its lot and its operator, both
// optional. They carry over from one run to the next until the operator changes them.
struct RunName
{
    QString lot;
    QString operatorName;

    bool operator==(const RunName &) const = default;
};

// Checks a lot or an operator as typed: at most maxChars characters, every one printable, so
// a name stays on one line of a report and of the journal. Surrounding spaces are dropped.
class RunNameField
{
public:
    static constexpr qsizetype maxChars = 64;

    // True when `text` can be a lot or an operator; the name to keep is then text(), else
    // errorString() says why not.
    bool check(const QString &text);
    const QString &text() const { return m_text; }
    const QString &errorString() const { return m_error; }

private:
    QString m_text;
    QString m_error;
};

} // namespace uac
