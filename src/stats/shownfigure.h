#pragma once

#include <QString>

namespace uac {

// A figure as the monitor shows it, in a width that does not grow with the value.
struct ShownFigure
{
    QString text; // fixed-point while short enough to read at a glance, else with an exponent
    QString whole; // written out in full when `text` has an exponent, for a tooltip; else empty
};

// `value` with `decimals` decimals; a value that rounds to zero shows no minus sign.
ShownFigure shownFigure(double value, int decimals);

} // namespace uac
