#include "app/monitor/steadytext.h"

#include <QLabel>

namespace uac {

namespace {

// The size of the largest text the label has been fitted to, as the font measures it.
constexpr char fittedProperty[] = "uacSteadyTextFitted";

} // namespace

void setSteadyText(QLabel *label, const QString &text)
{
    if (label->text() == text)
        return;
    // A label of fixed size does not ask its layout to run again when its text changes.
    label->setText(text);
    // The font's measure is cheap; the label's own size hint lays the text out. A text that
    // measures no larger than one the label already fits needs no more room.
    const QSize measured = label->fontMetrics().size(0, text);
    const QSize fitted = label->property(fittedProperty).toSize();
    if (fitted.isValid() && measured.width() <= fitted.width()
        && measured.height() <= fitted.height())
        return;
    label->setFixedSize(label->sizeHint().expandedTo(label->minimumSize()));
    label->setProperty(fittedProperty, measured.expandedTo(fitted));
}

} // namespace uac
