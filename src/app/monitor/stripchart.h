#pragma once

#include "app/monitor/zoomgesture.h"
#include "plotpaint/pointpainting.h"
#include "stats/runhistory.h"
#include "stats/stripgeometry.h"
#include "stats/xaxisview.h"

#include <QWidget>
#include <optional>
#include <vector>

class QPainter;

namespace uac {

class RunModel;

// The recent currents against their sample numbers or times of day, with the test limit as it
// was at each sample: passes as dots, fails as crosses, unreadable measurements as crosses in
// a band of their own. The Y axis spans the currents shown; a limit beyond them is an arrow at
// the edge with its value, a current beyond ±1e300 an arrow at the edge it lies beyond.
// Paused, it keeps showing the points it had, and says so, while the run goes on. A drag
// across it zooms into that range, which then stays put, and says so, while the run goes on;
// Shift+drag and the arrow keys move it within the points; a double-click follows the run
// again.
class StripChart : public QWidget
{
    Q_OBJECT
public:
    explicit StripChart(const RunModel &model, QWidget *parent = nullptr);

    void setShownCount(qsizetype count);
    void setPaused(bool paused);
    // Whether the subgroup means are drawn with the baseline's centre line and control limits
    // beside the test limit.
    void setControlShown(bool shown);
    bool isControlShown() const { return m_controlShown; }
    bool isPaused() const { return m_paused; }

    // What X is: the sample number or the time of day. A change follows the run again.
    void setXUnit(XAxisView::Unit unit);
    XAxisView::Unit xUnit() const { return m_zoom.view().unit(); }
    bool isZoomed() const { return m_zoom.isZoomed(); }
    // Follows the run again, showing its newest points.
    void resetZoom();
    // The X range the points the chart can show take.
    XRange dataRange() const;

    // The points on the chart now, oldest first.
    std::vector<RunPoint> shownPoints() const;
    // Every point the chart can show (the whole history, or what it held when paused).
    std::vector<RunPoint> availablePoints() const;
    // Where everything goes at the widget's size, for the points shown now.
    StripGeometry plotGeometry() const;

    QSize sizeHint() const override { return { 640, 300 }; }
    QSize minimumSizeHint() const override { return { 320, 180 }; }

signals:
    // The chart began or stopped keeping a chosen range.
    void zoomChanged(bool zoomed);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The points shown: indices [first, end) of the available ones, and the X range shown.
    struct Shown
    {
        qsizetype first = 0;
        qsizetype end = 0;
        double xLow = 1.0;
        double xHigh = 2.0;

        bool holds(double x) const { return x >= xLow && x <= xHigh; }
    };

    qsizetype availableSize() const;
    const RunPoint &availableAt(qsizetype index) const;
    qsizetype firstShown() const;
    Shown shown() const;
    double xOf(const RunPoint &point) const
    {
        return m_zoom.view().xOf(point.sample, point.wallMs);
    }
    StripData gather(const Shown &shown) const;
    MappedPoints mapPoints(const StripGeometry &g, const Shown &shown) const;
    void setZoom(bool changed);
    void makeStamps();

    void drawAxes(QPainter &painter, const StripGeometry &g) const;
    void drawLegend(QPainter &painter, const StripGeometry &g) const;
    void drawPaused(QPainter &painter, const StripGeometry &g) const;
    void drawTrend(QPainter &painter, const StripGeometry &g, const Shown &shown) const;
    void drawZoomed(QPainter &painter, const StripGeometry &g) const;
    void drawDrag(QPainter &painter, const StripGeometry &g) const;
    // The control chart over the points: stripchart_control.cpp.
    void spanControl(StripData &strip) const;
    void drawControl(QPainter &painter, const StripGeometry &g, const Shown &shown) const;

    const RunModel &m_model;
    qsizetype m_shownCount = 1000;
    bool m_paused = false;
    bool m_controlShown = false;
    std::vector<RunPoint> m_frozen;
    ZoomGesture m_zoom;
    pointpainting::Stamps m_stamps;
};

} // namespace uac
