/*
 * Paints one line of text, right-aligned and centred in height, by copying cached pixmaps of
 * single characters. A resize picks the font size from the sample text's measure, not from the
 * text shown, and the font change this causes empties the cache through changeEvent. The next
 * paint asks stamp() for each character, which draws those not yet cached at the new size. The
 * size hints are worked out at fixed pixel sizes, so the current font size does not feed back into
 * the layout.
 */
#include "app/monitor/bigtext.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace uac {

namespace {

// Room around a character's advance for the parts of a glyph that reach beyond it.
double overhang(const QFontMetricsF &metrics)
{
    return std::ceil(metrics.height() / 4.0);
}

QFont withPixels(QFont font, int pixels)
{
    font.setPixelSize(pixels);
    return font;
}

} // namespace

BigText::BigText(QWidget *parent)
    : QWidget(parent)
{
    QFont big = font();
    big.setPixelSize(digitPixels);
    big.setBold(true);
    big.setStyleHint(QFont::SansSerif);
    setFont(big);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

double BigText::textWidth(const QString &text) const
{
    const QFontMetricsF metrics(font());
    double width = 0;
    for (const QChar character : text)
        width += metrics.horizontalAdvance(character);
    return width;
}

QSize BigText::sizeAt(int pixels) const
{
    const QFontMetricsF metrics(withPixels(font(), pixels));
    double width = 0;
    for (const QChar character : m_room)
        width += metrics.horizontalAdvance(character);
    const QMargins margins = contentsMargins();
    return { int(std::ceil(width)) + margins.left() + margins.right(),
        int(std::ceil(metrics.height())) + margins.top() + margins.bottom() };
}

QSize BigText::sizeHint() const
{
    return sizeAt(digitPixels);
}

QSize BigText::minimumSizeHint() const
{
    return sizeAt(leastDigitPixels);
}

void BigText::setRoomFor(const QString &sample)
{
    m_room = sample;
    updateGeometry();
}

void BigText::showText(const QString &text, const QString &whole)
{
    // Compared apart from the text: two values can shorten to the same text and still need
    // different tooltips.
    if (whole != toolTip())
        setToolTip(whole);
    if (text == m_text)
        return;
    m_text = text;
    update();
}

void BigText::resizeEvent(QResizeEvent *event)
{
    // The largest digits whose room fits: the size grows with the window's and shrinks with it.
    const QSize room = contentsRect().size();
    const QSize atHint = sizeAt(digitPixels);
    const double scale
        = std::min(double(room.width()) / atHint.width(), double(room.height()) / atHint.height());
    // Room for half the hinted width gives 72 * 0.5 = 36 pixels; a quarter gives 18, which is
    // raised to 24.
    const int pixels = std::max(leastDigitPixels, int(std::floor(digitPixels * scale)));
    if (pixels != font().pixelSize())
        setFont(withPixels(font(), pixels));
    QWidget::resizeEvent(event);
}

const QPixmap &BigText::stamp(QChar character)
{
    const qreal ratio = devicePixelRatioF();
    // A stamp is drawn for one pixel ratio, so a window moved to a screen with another starts
    // afresh. The initial 0 makes the first call set the ratio.
    if (ratio != m_stampRatio) {
        m_stamps.clear();
        m_stampRatio = ratio;
    }
    auto found = m_stamps.constFind(character);
    if (found != m_stamps.constEnd())
        return *found;
    const QFontMetricsF metrics(font());
    // paintEvent must step back by this same margin, or every character lands too far right.
    const double margin = overhang(metrics);
    const QSizeF size(metrics.horizontalAdvance(character) + 2 * margin, metrics.height());
    // toSize() rounds to the nearest pixel: 60.4 becomes 60, and the extra pixel keeps the edge
    // from being cut.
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
    if (m_text.isEmpty())
        return;
    const QRect area = contentsRect();
    const QFontMetricsF metrics(font());
    const double margin = overhang(metrics);
    const double width = textWidth(m_text);
    QPainter painter(this);
    // A text wider than the room, such as a long reading's value, is drawn narrower.
    const double squeeze = width > area.width() ? area.width() / width : 1.0;
    // QRect::right() is left + width - 1, hence the 1. A text 400 wide in a room of 300 is
    // squeezed by 0.75 and starts exactly at the left edge.
    painter.translate(area.right() + 1 - width * squeeze,
        area.top() + (area.height() - metrics.height() * squeeze) / 2.0);
    painter.scale(squeeze, squeeze);
    if (squeeze < 1.0)
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    double x = 0;
    for (const QChar character : m_text) {
        painter.drawPixmap(QPointF(x - margin, 0), stamp(character));
        x += metrics.horizontalAdvance(character);
    }
}

void BigText::changeEvent(QEvent *event)
{
    // Font and colour are drawn into the stamps, so a change of either makes them stale.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        m_stamps.clear();
    QWidget::changeEvent(event);
}

} // namespace uac
