#pragma once

#include <QWidget>

namespace uac {

class RunModel;

// The distribution of the run's readable currents as bars, with the limit as a dashed line.
// Bars above the limit are hatched, so the failing side reads without colour.
class HistogramView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int mostBars = 40;

    explicit HistogramView(const RunModel &model, QWidget *parent = nullptr);

    QSize sizeHint() const override { return { 320, 220 }; }
    QSize minimumSizeHint() const override { return { 200, 140 }; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const RunModel &m_model;
};

} // namespace uac
