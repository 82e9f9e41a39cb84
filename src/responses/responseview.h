#pragma once

#include <QString>

namespace uac {

// The window's values that the receive path reads and writes. The main window implements it
// with its widgets, tests with plain values.
class ResponseView
{
public:
    enum class Verdict { Pass, Fail };

    virtual ~ResponseView() = default;
    virtual QString tlimit() const = 0;
    virtual void setTlimit(const QString &text) = 0;
    virtual QString destfile() const = 0;
    virtual void setStatus(const QString &text) = 0;
    // countbox(0) samples, countbox(1) passes, countbox(2) fails.
    virtual QString count(int index) const = 0;
    virtual void setCount(int index, const QString &text) = 0;
    // adc(0) the current, adc(1) the raw reading.
    virtual void setAdc(int index, const QString &text) = 0;
    // Colours both value boxes.
    virtual void showVerdict(Verdict verdict) = 0;
    virtual bool beepEnabled() const = 0;
};

} // namespace uac
