#include "app/monitor/steadytext.h"

#include <QLabel>
#include <QStringTokenizer>
#include <algorithm>

namespace uac {

namespace {

// The measure of the largest text the label has been fitted to.
constexpr char fittedProperty[] = "uacSteadyTextFitted";

// The widest line's advance and the number of lines: what a plain label's size grows with,
// without laying the text out.
QSize measure(const QFontMetrics &metrics, const QString &text)
{
    int widest = 0;
    int lines = 0;
    for (const QStringView line : QStringTokenizer(text, u'\n')) {
        widest = std::max(widest, metrics.horizontalAdvance(line.toString()));
        ++lines;
    }
    return { widest, lines };
}

} // namespace

void setSteadyText(QLabel *label, const QString &text)
{
    if (label->text() == text)
        return;
    label->setText(text);
    // The font's measure is cheap; the label's own size hint lays the text out. A text that
    // measures no larger than one the label already fits needs no more room.
    const QSize measured = measure(label->fontMetrics(), text);
    const QSize fitted = label->property(fittedProperty).toSize();
    if (fitted.isValid() && measured.width() <= fitted.width()
        && measured.height() <= fitted.height())
        return;
    keepRoomFor(label, label->sizeHint());
    label->setProperty(fittedProperty, measured.expandedTo(fitted));
}

void keepRoomFor(QWidget *widget, QSize needed)
{
    const QSize held = widget->minimumSize();
    if (widget->maximumSize() == held && needed.width() <= held.width()
        && needed.height() <= held.height())
        return;
    widget->setFixedSize(needed.expandedTo(held));
}

} // namespace uac
