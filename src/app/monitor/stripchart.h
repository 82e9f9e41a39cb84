#pragma once

#include "stats/runhistory.h"
#include "stats/stripgeometry.h"

#include <QPixmap>
#include <QWidget>
#include <vector>

class QPainter;

namespace uac {

class RunModel;

// The recent currents against their sample numbers, with the test limit as it was at each
// sample: passes as dots, fails as crosses, unreadable measurements as crosses in a band of
// their own. The Y axis spans the currents shown; a limit beyond them is an arrow at the edge
// with its value, a current beyond ±1e300 an arrow at the edge it lies beyond. Paused, it
// keeps showing the points it had, and says so, while the run goes on.
class StripChart : public QWidget
{
    Q_OBJECT
public:
    explicit StripChart(const RunModel &model, QWidget *parent = nullptr);

    void setShownCount(qsizetype count);
    void setPaused(bool paused);
    bool isPaused() const { return m_paused; }

    // The points on the chart now, oldest first.
    std::vector<RunPoint> shownPoints() const;
    // Every point the chart can show (the whole history, or what it held when paused).
    std::vector<RunPoint> availablePoints() const;
    // Where everything goes at the widget's size, for the points shown now.
    StripGeometry plotGeometry() const;

    QSize sizeHint() const override { return { 640, 300 }; }
    QSize minimumSizeHint() const override { return { 320, 180 }; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qsizetype availableSize() const;
    const RunPoint &availableAt(qsizetype index) const;
    qsizetype firstShown() const;
    StripData gather() const;
    void makeStamps();

    void drawAxes(QPainter &painter, const StripGeometry &g) const;
    void drawLegend(QPainter &painter, const StripGeometry &g) const;
    void drawPaused(QPainter &painter, const StripGeometry &g) const;
    void drawTrend(QPainter &painter, const StripGeometry &g) const;
    void drawPasses(QPainter &painter, const StripGeometry &g, bool dense) const;
    void drawFails(QPainter &painter, const StripGeometry &g, bool dense) const;
    void drawOffScale(QPainter &painter, const StripGeometry &g, bool dense) const;
    void drawUnreadable(QPainter &painter, const StripGeometry &g, bool dense) const;

    const RunModel &m_model;
    qsizetype m_shownCount = 1000;
    bool m_paused = false;
    std::vector<RunPoint> m_frozen;
    QPixmap m_passStamp;
    QPixmap m_failStamp;
};

} // namespace uac
