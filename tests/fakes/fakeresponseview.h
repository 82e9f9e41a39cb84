/*
 * Stands in for the window in tests: the view's setters write public fields and its getters read
 * them, so a test can prepare input and check results without a widget.
 */
#pragma once

#include "responses/responseview.h"

#include <QStringList>
#include <array>

namespace uac::test {

// The window's values as plain data.
class FakeResponseView : public ResponseView
{
public:
    QString limit = QStringLiteral("40.000");
    QString path;
    QString status;
    std::array<QString, 3> counts { QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0") };
    std::array<QString, 2> adc { QStringLiteral("---"), QStringLiteral("---") };
    // Stays white until showVerdict() runs, which tells "no verdict yet" from green or red.
    QString colour = QStringLiteral("white");
    bool beepOn = false;
    // Grows with each setStatus() call, repeats and empty texts included, while status keeps just
    // the latest.
    QStringList statusHistory;

    QString tlimit() const override { return limit; }
    void setTlimit(const QString &text) override { limit = text; }
    QString destfile() const override { return path; }
    void setStatus(const QString &text) override
    {
        status = text;
        statusHistory << text;
    }
    // The index is not checked: it must be 0 to 2 here, and 0 or 1 in setAdc().
    QString count(int index) const override { return counts[index]; }
    void setCount(int index, const QString &text) override { counts[index] = text; }
    void setAdc(int index, const QString &text) override { adc[index] = text; }
    void showVerdict(Verdict verdict) override
    {
        colour = verdict == Verdict::Pass ? QStringLiteral("green") : QStringLiteral("red");
    }
    bool beepEnabled() const override { return beepOn; }
};

} // namespace uac::test
