#pragma once

#include <QHash>
#include <QLabel>
#include <QPixmap>

namespace uac {

// A label for large text that changes at every redraw, such as the last current. Qt draws
// glyphs this large as outlines, anew each time; this label draws each character once into a
// pixmap and then only copies it. It keeps the widest size its texts have needed, so a new
// value repaints the label without laying out the window. Characters are set side by side at
// their advances, without kerning: right for digits, signs and units.
class BigText : public QLabel
{
    Q_OBJECT
public:
    explicit BigText(QWidget *parent = nullptr);

    // Shows `text`, growing the label when it needs more room than any text before.
    void showText(const QString &text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    double textWidth(const QString &text) const;
    const QPixmap &stamp(QChar character);

    QHash<QChar, QPixmap> m_stamps;
    qreal m_stampRatio = 0;
};

} // namespace uac
