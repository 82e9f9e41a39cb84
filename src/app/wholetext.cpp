#include "app/wholetext.h"

#include <QFontMetricsF>
#include <QLineEdit>
#include <QStyle>
#include <array>
#include <cmath>

namespace uac {

namespace {

constexpr double smallestPoints = 4.0;
constexpr double pointStep = 0.25;
// Room QLineEdit keeps between its frame and the text on each side, and the caret's width.
constexpr int lineEditMargin = 2;
constexpr int caretWidth = 1;

// Watches one box. Most texts fit: that is decided from a table of character widths, so a box
// that changes with every measurement costs a few additions per text, not a text layout.
class TextFitter : public QObject
{
public:
    explicit TextFitter(QLineEdit *box)
        : QObject(box)
        , m_box(box)
        , m_font(box->font())
        , m_metrics(m_font)
    {
        m_widths.fill(-1.0);
        connect(box, &QLineEdit::textChanged, this, [this] { fit(); });
        fit();
    }

private:
    double available() const
    {
        const int frame = m_box->hasFrame()
            ? m_box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, m_box)
            : 0;
        const QMargins margins = m_box->textMargins();
        return m_box->width() - 2 * frame - 2 * lineEditMargin - caretWidth - margins.left()
            - margins.right();
    }

    // The text's width in the box's own font, from the table where it can.
    double naturalWidth(const QString &text)
    {
        double width = 0.0;
        for (const QChar c : text) {
            if (c.unicode() > 0xff)
                return m_metrics.horizontalAdvance(text);
            double &cached = m_widths[c.unicode()];
            if (cached < 0.0)
                cached = m_metrics.horizontalAdvance(c);
            width += cached;
        }
        return width;
    }

    void fit()
    {
        const QString text = m_box->text();
        const double room = available();
        // One pixel to spare for rounding: the table adds advances without kerning.
        if (naturalWidth(text) + 1.0 <= room) {
            if (m_narrowed) {
                m_box->setFont(m_font);
                m_narrowed = false;
            }
            return;
        }
        QFont narrow = m_font;
        double points = m_font.pointSizeF();
        while (points > smallestPoints) {
            points -= pointStep;
            narrow.setPointSizeF(points);
            if (QFontMetricsF(narrow).horizontalAdvance(text) + 1.0 <= room)
                break;
        }
        m_box->setFont(narrow);
        m_narrowed = true;
    }

    QLineEdit *m_box;
    QFont m_font;
    QFontMetricsF m_metrics;
    std::array<double, 256> m_widths {};
    bool m_narrowed = false;
};

} // namespace

void keepTextWhole(QLineEdit *box)
{
    new TextFitter(box);
}

} // namespace uac
