#pragma once

#include <QWidget>

namespace uac {

// The verdict as a shape: a tick in a circle for a pass, a cross for a fail, nothing for none.
class VerdictMark : public QWidget
{
    Q_OBJECT
public:
    enum class Shape { None, Pass, Fail };

    explicit VerdictMark(QWidget *parent = nullptr);

    void setShape(Shape shape);
    Shape shape() const { return m_shape; }

    QSize sizeHint() const override { return { 64, 64 }; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Shape m_shape = Shape::None;
};

} // namespace uac
