#pragma once

#include <QWidget>

namespace uac {

struct PastRun;

// A past run's chart of every measurement, or its histogram, drawn as the report draws them.
class RunPlotView : public QWidget
{
    Q_OBJECT
public:
    enum class Plot { Chart, Histogram };

    explicit RunPlotView(Plot plot, QWidget *parent = nullptr);

    // Draws `run`, which must outlive the view or be replaced; none draws nothing.
    void setRun(const PastRun *run);

    QSize sizeHint() const override { return { 480, 260 }; }
    QSize minimumSizeHint() const override { return { 200, 140 }; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Plot m_plot;
    const PastRun *m_run = nullptr;
};

} // namespace uac
