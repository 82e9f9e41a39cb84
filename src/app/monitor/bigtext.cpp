#include "app/monitor/bigtext.h"

#include "app/monitor/steadytext.h"

#include <QEvent>
#include <QPainter>
#include <cmath>

namespace uac {

namespace {

// Room around a character's advance for the parts of a glyph that reach beyond it.
double overhang(const QFontMetricsF &metrics)
{
    return std::ceil(metrics.height() / 4.0);
}

} // namespace

BigText::BigText(QWidget *parent)
    : QLabel(parent)
{ }

double BigText::textWidth(const QString &text) const
{
    const QFontMetricsF metrics(font());
    double width = 0;
    for (const QChar character : text)
        width += metrics.horizontalAdvance(character);
    return width;
}

QSize BigText::sizeHint() const
{
    const QMargins margins = contentsMargins();
    return { int(std::ceil(textWidth(text()))) + margins.left() + margins.right(),
        int(std::ceil(QFontMetricsF(font()).height())) + margins.top() + margins.bottom() };
}

void BigText::showText(const QString &text)
{
    if (text == this->text())
        return;
    setText(text);
    keepRoomFor(this, sizeHint());
}

const QPixmap &BigText::stamp(QChar character)
{
    const qreal ratio = devicePixelRatioF();
    if (ratio != m_stampRatio) {
        m_stamps.clear();
        m_stampRatio = ratio;
    }
    auto found = m_stamps.constFind(character);
    if (found != m_stamps.constEnd())
        return *found;
    const QFontMetricsF metrics(font());
    const double margin = overhang(metrics);
    const QSizeF size(metrics.horizontalAdvance(character) + 2 * margin, metrics.height());
    QPixmap pixmap((size * ratio).toSize() + QSize(1, 1));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(QPointF(margin, metrics.ascent()), QString(character));
    painter.end();
    return *m_stamps.insert(character, pixmap);
}

void BigText::paintEvent(QPaintEvent *)
{
    const QRect area = contentsRect();
    const QFontMetricsF metrics(font());
    const double margin = overhang(metrics);
    double x = area.left();
    const double width = textWidth(text());
    if (alignment() & Qt::AlignRight)
        x = area.right() + 1 - width;
    else if (alignment() & Qt::AlignHCenter)
        x = area.left() + (area.width() - width) / 2.0;
    const double y = area.top() + (area.height() - metrics.height()) / 2.0;
    QPainter painter(this);
    for (const QChar character : text()) {
        painter.drawPixmap(QPointF(x - margin, y), stamp(character));
        x += metrics.horizontalAdvance(character);
    }
}

void BigText::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        m_stamps.clear();
    QLabel::changeEvent(event);
}

} // namespace uac
