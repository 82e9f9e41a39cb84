#pragma once

#include <QHash>
#include <QPixmap>
#include <QWidget>

namespace uac {

// Large text that changes at every redraw, such as the last current, sized to the room the
// window gives it: a larger window, larger digits. Qt draws glyphs this large as outlines,
// anew each time; this widget draws each character once into a pixmap and then only copies
// it. Its size never follows its text, so a new value repaints it without laying out the
// window; a text wider than the room is drawn narrower, never cut. Characters are set side by
// side at their advances, without kerning: right for digits, signs and units.
class BigText : public QWidget
{
    Q_OBJECT
public:
    // The digits are this tall when the window leaves room for them, as at its first size...
    static constexpr int digitPixels = 72;
    // ... and never less than this, however small the window.
    static constexpr int leastDigitPixels = 24;

    explicit BigText(QWidget *parent = nullptr);

    // `whole` is the tooltip: the value written out when `text` shortens it.
    void showText(const QString &text, const QString &whole = QString());
    const QString &text() const { return m_text; }
    // The text the size is fitted to: the widest the usual values need.
    void setRoomFor(const QString &sample);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    double textWidth(const QString &text) const;
    QSize sizeAt(int pixels) const;
    const QPixmap &stamp(QChar character);

    QString m_text;
    QString m_room = QStringLiteral("-000.000 µA");
    QHash<QChar, QPixmap> m_stamps;
    qreal m_stampRatio = 0;
};

} // namespace uac
