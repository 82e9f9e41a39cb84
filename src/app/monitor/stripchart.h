#pragma once

#include "stats/runhistory.h"

#include <QPixmap>
#include <QWidget>
#include <vector>

class QPainter;

namespace uac {

class AxisScale;
class RunModel;

// The recent currents against their sample numbers, with the test limit as a line: passes as
// dots, fails as crosses, unreadable measurements as crosses on the top edge. The Y axis
// scales itself to the points shown and the limit; a value beyond it is drawn at its edge
// with an arrow. Paused, it keeps showing the points it had while the run goes on.
class StripChart : public QWidget
{
    Q_OBJECT
public:
    explicit StripChart(const RunModel &model, QWidget *parent = nullptr);

    void setShownCount(qsizetype count);
    qsizetype shownCount() const { return m_shownCount; }
    void setPaused(bool paused);
    bool isPaused() const { return m_paused; }

    // The points on the chart now, oldest first.
    std::vector<RunPoint> shownPoints() const;
    // Every point the chart can show (the whole history, or what it held when paused).
    std::vector<RunPoint> availablePoints() const;

    QSize sizeHint() const override { return { 640, 300 }; }
    QSize minimumSizeHint() const override { return { 320, 180 }; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void drawOffScaleArrows(QPainter &painter, const QRect &plot, const AxisScale &xScale,
        const AxisScale &yScale, bool dense) const;
    qsizetype availableSize() const;
    void makeStamps();
    const RunPoint &availableAt(qsizetype index) const;

    const RunModel &m_model;
    qsizetype m_shownCount = 1000;
    bool m_paused = false;
    std::vector<RunPoint> m_frozen;
    QPixmap m_passStamp;
    QPixmap m_failStamp;
};

} // namespace uac
