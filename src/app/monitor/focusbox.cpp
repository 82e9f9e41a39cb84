/*
 * Paints the style's focus frame over an ordinary group box while the box itself has the focus.
 */
#include "app/monitor/focusbox.h"

#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace uac {

FocusBox::FocusBox(const QString &title, QWidget *parent)
    : QGroupBox(title, parent)
{
    // Both Tab and a click give it the focus.
    setFocusPolicy(Qt::StrongFocus);
}

void FocusBox::paintEvent(QPaintEvent *event)
{
    // The box goes first, so the frame lies on top.
    QGroupBox::paintEvent(event);
    if (!hasFocus())
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = contentsRect();
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

} // namespace uac
