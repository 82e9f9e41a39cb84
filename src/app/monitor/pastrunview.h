#pragma once

#include "pastrun/pastrun.h"

#include <QWidget>
#include <optional>

class QLabel;
class QTreeWidget;

namespace uac {

class RunPlotView;

// A past run as the journal holds it, read-only: who, when and where, its statistics, the chart
// of every measurement, its histogram and its events, oldest first.
class PastRunView : public QWidget
{
    Q_OBJECT
public:
    explicit PastRunView(QWidget *parent = nullptr);

    void show(PastRun run);
    void clear();
    // The run shown; none when cleared.
    const std::optional<PastRun> &run() const { return m_run; }

    // The statistics as the view shows them, a row a line: name, tab, value.
    QString statisticsText() const;
    QTreeWidget *eventList() const { return m_events; }

private:
    std::optional<PastRun> m_run;
    QLabel *m_title = nullptr;
    QWidget *m_figures = nullptr;
    RunPlotView *m_chart = nullptr;
    RunPlotView *m_histogram = nullptr;
    QTreeWidget *m_events = nullptr;
};

} // namespace uac
