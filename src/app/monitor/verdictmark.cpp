#include "app/monitor/verdictmark.h"

#include "plotpaint/monitorcolours.h"

#include <QPainter>

namespace uac {

VerdictMark::VerdictMark(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("verdictmark"));
    setFixedSize(sizeHint());
}

void VerdictMark::setShape(Shape shape)
{
    if (shape == m_shape)
        return;
    m_shape = shape;
    update();
}

void VerdictMark::paintEvent(QPaintEvent *)
{
    // Without a verdict there is no shape to draw: a placeholder would read as a glyph.
    if (m_shape == Shape::None)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF box = QRectF(rect()).adjusted(4, 4, -4, -4);
    const QColor colour
        = m_shape == Shape::Pass ? monitorcolours::passMark : monitorcolours::failMark;
    const double stroke = box.width() / 8.0;
    painter.setPen(QPen(colour, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    const auto at = [&box](double x, double y) {
        return QPointF(box.left() + x * box.width(), box.top() + y * box.height());
    };
    switch (m_shape) {
    case Shape::Pass:
        painter.drawEllipse(box.adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2));
        painter.drawPolyline(QPolygonF { at(0.28, 0.52), at(0.44, 0.68), at(0.74, 0.34) });
        break;
    case Shape::Fail:
        painter.drawLine(at(0.15, 0.15), at(0.85, 0.85));
        painter.drawLine(at(0.15, 0.85), at(0.85, 0.15));
        break;
    case Shape::None:
        break;
    }
}

} // namespace uac
