#pragma once

#include "plotpaint/histogrampainting.h"
#include "stats/histogramgeometry.h"

#include <QWidget>

class QPainter;

namespace uac {

class RunModel;

// The distribution of the run's readable currents as bars over the bulk of the run, with a bar
// of everything below it and one of everything above, and the limit as a dashed line. The
// fails in a bar, as each was judged when it came, are hatched, so the failing side reads
// without colour and stays right when the limit changes.
class HistogramView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int mostBars = histogrampainting::mostBars;

    explicit HistogramView(const RunModel &model, QWidget *parent = nullptr);

    // Where everything goes at the widget's size, for the run so far.
    HistogramGeometry plotGeometry() const;

    QSize sizeHint() const override { return { 320, 220 }; }
    QSize minimumSizeHint() const override { return { 200, 140 }; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const RunModel &m_model;
};

} // namespace uac
