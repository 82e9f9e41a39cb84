#pragma once

#include <QWidget>

namespace uac {

// A label for text that changes at every redraw and may be of any length. Its size is what a
// sample text needs, set once; a new text costs a repaint and never a layout, so the window
// never resizes itself to a text. A line too long for the room it is given is drawn smaller,
// as far as the label allows, and beyond that ends in "…", the tooltip holding the whole text.
class ElidedLabel : public QWidget
{
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    void setText(const QString &text);
    const QString &text() const { return m_text; }
    // Shown as the tooltip besides the text, whole, when the text says less than it: a figure
    // in exponent form written out in full, for instance. Empty: the text alone.
    void setWhole(const QString &whole);
    // The size the label asks for: what `sample` needs, one line a "\n"-separated part.
    void setRoomFor(const QString &sample);
    void setAlignment(Qt::Alignment alignment);
    // How far a line too long may be drawn smaller before it is elided: 1, not at all (the
    // default); 0.7, down to seven tenths of the font. For a figure, whose cut digits would
    // mislead.
    void setLeastScale(double scale);
    // Whether a line of the text is cut short now.
    bool isElided() const { return m_elided; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void measure();
    int widestLine(const QFont &font) const;

    QString m_text;
    QString m_whole;
    QString m_room = QStringLiteral("0000000000");
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    double m_leastScale = 1.0;
    double m_scale = 1.0; // of the font, for the text now
    bool m_elided = false;
};

} // namespace uac
