#pragma once

#include <QFrame>

class QLabel;

namespace uac {

class RunModel;
class BigText;
class VerdictMark;

// The last measurement, large enough to read across the bench: its current, the verdict as a
// word and a shape on a tint, and a line of detail. Without an open port it says so instead
// of showing a verdict that no longer stands.
class ReadoutPanel : public QFrame
{
    Q_OBJECT
public:
    // The current's digits are at least this tall, to be read from two metres.
    static constexpr int digitPixels = 72;
    // A longer reading is elided to the width of this many digits, so it cannot widen the
    // window; its tooltip holds it as far as the model keeps it.
    static constexpr int shownReadingDigits = 16;

    explicit ReadoutPanel(const RunModel &model, QWidget *parent = nullptr);

    void refresh();
    QColor tint() const { return m_tint; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setTint(const QColor &tint);

    const RunModel &m_model;
    BigText *m_value = nullptr;
    QLabel *m_verdict = nullptr;
    QLabel *m_detail = nullptr;
    VerdictMark *m_mark = nullptr;
    QColor m_tint;
};

} // namespace uac
