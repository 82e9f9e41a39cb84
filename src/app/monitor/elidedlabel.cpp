/*
 * Draws text of one or more lines, shrinking and then eliding it to fit the width given. measure()
 * decides the scale, whether to elide and the tooltip; paintEvent only applies what it decided. So
 * whatever changes the text, the width, the font or the least scale has to call measure() before
 * the repaint. The size hints use the sample text alone.
 */
#include "app/monitor/elidedlabel.h"

#include <QEvent>
#include <QPainter>
#include <QStringTokenizer>
#include <algorithm>

namespace uac {

namespace {

// However little room a layout gives it, a label keeps this many characters of a line.
constexpr int leastCharacters = 4;

// A text too wide is tried at fonts this much smaller each time, at least.
constexpr double shrinkStep = 0.95;

// An empty text counts as one line, so the label keeps a line's height.
int lineCount(const QString &text)
{
    return int(text.count(u'\n')) + 1;
}

QFont scaled(QFont font, double scale)
{
    // pixelSize() is -1 for a font set in points. Whole pixels are cut down, 13 * 0.95 = 12.35 to
    // 12, and stay at 1 or more, as Qt refuses a pixel size of 0.
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, int(font.pixelSize() * scale)));
    else
        font.setPointSizeF(font.pointSizeF() * scale);
    return font;
}

} // namespace

int ElidedLabel::widestLine(const QFont &font) const
{
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QStringView line : QStringTokenizer(m_text, u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line.toString()));
    return widest;
}

ElidedLabel::ElidedLabel(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    measure();
    update();
}

void ElidedLabel::setWhole(const QString &whole)
{
    if (whole == m_whole)
        return;
    m_whole = whole;
    // The whole text shows only in the tooltip, so no repaint is needed.
    measure();
}

void ElidedLabel::setRoomFor(const QString &sample)
{
    m_room = sample;
    updateGeometry();
}

void ElidedLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void ElidedLabel::setLeastScale(double scale)
{
    // The lower bound keeps the scale above zero, so that a font size remains to draw with.
    m_leastScale = std::clamp(scale, 0.1, 1.0);
    measure();
    update();
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    int widest = 0;
    for (const QStringView line : QStringTokenizer(m_room, u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line.toString()));
    const QMargins margins = contentsMargins();
    return { widest + margins.left() + margins.right(),
        lineCount(m_room) * metrics.height() + margins.top() + margins.bottom() };
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    return { leastCharacters * fontMetrics().averageCharWidth() + margins.left() + margins.right(),
        sizeHint().height() };
}

void ElidedLabel::measure()
{
    const int room = contentsRect().width();
    m_scale = 1.0;
    int widest = widestLine(font());
    // A smaller font is not quite proportionally narrower: each step is measured.
    while (widest > room && m_scale > m_leastScale) {
        // Room 100 and width 125 give a scale of 0.8. Should that still measure 101, the step is
        // 0.95, not 0.99, giving 0.76. Each step shrinks by at least a twentieth, so the loop ends
        // at m_leastScale at the latest.
        m_scale = std::max(m_leastScale, m_scale * std::min(shrinkStep, double(room) / widest));
        widest = widestLine(scaled(font(), m_scale));
    }
    m_elided = widest > room;
    QString tip;
    if (!m_whole.isEmpty())
        tip = m_whole;
    else if (m_elided)
        tip = m_text;
    if (tip != toolTip())
        setToolTip(tip);
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    // The same scaled() as in measure(), or the widths measured there would not hold for what is
    // drawn.
    if (m_scale < 1.0)
        painter.setFont(scaled(font(), m_scale));
    const QFontMetrics metrics = painter.fontMetrics();
    const QRect area = contentsRect();
    const int lines = lineCount(m_text);
    int top = area.top();
    // Two lines of 15 in an area 40 high start 5 down. With neither flag the text starts at the
    // top.
    if (m_alignment & Qt::AlignVCenter)
        top += (area.height() - lines * metrics.height()) / 2;
    else if (m_alignment & Qt::AlignBottom)
        top += area.height() - lines * metrics.height();
    for (const QStringView line : QStringTokenizer(m_text, u'\n')) {
        // Eliding lays the text out once more: only a text known too long pays for it.
        const QString shown = m_elided
            ? metrics.elidedText(line.toString(), Qt::ElideRight, area.width())
            : line.toString();
        painter.drawText(QRect(area.left(), top, area.width(), metrics.height()),
            int(m_alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, shown);
        top += metrics.height();
    }
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    measure();
    QWidget::resizeEvent(event);
}

void ElidedLabel::changeEvent(QEvent *event)
{
    // The size hints and the fit both rest on the font, so the layout is told and the text
    // measured again.
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        measure();
    }
    QWidget::changeEvent(event);
}

} // namespace uac
