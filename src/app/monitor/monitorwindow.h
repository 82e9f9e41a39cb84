#pragma once

#include "app/monitor/baselinedialog.h"
#include "stats/runname.h"

#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>

class QBoxLayout;
class QComboBox;
class QGroupBox;
class QSplitter;
class QTabWidget;
class QLabel;
class QPushButton;
class QTreeView;
class QVBoxLayout;

namespace uac {

class ElidedLabel;
class EventTableModel;
class FocusBox;
class HistogramView;
class MonitorRuns;
class ReadoutPanel;
class RunModel;
class StripChart;

// "uA Current Monitor": the run at a glance beside the main window. It reads the run model
// and redraws from a timer, ten times a second at most and only when the model changed, so a
// burst of measurements costs one redraw. Ten a second is quick enough for an eye and leaves
// the measurements nearly all of the processor even on a slow machine. Its size is the
// operator's: no text it shows resizes it, and on a screen too small for all of it, it
// scrolls.
class MonitorWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int refreshIntervalMs = 100;
    // The size it opens at when the screen has room.
    static constexpr QSize preferredSize { 1000, 720 };

    // The run statistics, in the order shown.
    enum class Statistic {
        Samples,
        Passes,
        Fails,
        Yield,
        Mean,
        Deviation,
        Minimum,
        Maximum,
        Limit,
        Readable,
        Cpu,
        Ppu,
        RunStarted,
        Count
    };

    // Asks where to save: (parent, caption, suggested file, filter) -> path, empty to cancel.
    using SavePathAsker = std::function<QString(
        QWidget *parent, const QString &caption, const QString &suggested, const QString &filter)>;

    explicit MonitorWindow(const RunModel &model, QWidget *parent = nullptr);
    ~MonitorWindow() override;

    // Brings every view up to the model now.
    void refresh();
    // Shows `panel` (taken over) as a tab beside the events and the runs, named by its title.
    void addPanel(QGroupBox *panel);

    // Ask for a file, then save the chart as PNG / the chart's points as CSV / the events as
    // CSV. True when saved.
    bool exportChart();
    bool exportPoints();
    bool exportEvents();
    // The same without asking. On failure errorString() says why.
    bool saveChart(const QString &path);
    bool savePoints(const QString &path);
    bool saveEvents(const QString &path);
    QString errorString() const { return m_errorString; }

    // Asks for the next run's lot and operator ("New run…", Ctrl+N) and, when given, asks for
    // a new run through newRunAsked.
    void newRun();
    // Asks for the lot and operator of the run going on ("Name this run…") and, when given,
    // hands them on through runNameAsked; the counts go on.
    void nameRun();
    // "Set baseline…": asks why, with which subgroup size and rules, and hands it on through
    // baselineAsked; the choices are remembered for the next time.
    void setBaseline();

    // Replaces the save dialog; the default is Qt's own (non-native) file dialog.
    void setSavePathAsker(SavePathAsker asker) { m_askSavePath = std::move(asker); }

    StripChart *chart() const { return m_chart; }
    // The journal's runs in a tab below the live view, and a past run's view in its place.
    MonitorRuns *runs() const { return m_runs; }
    // The events, the journal's runs and the broker, one at a time below the view.
    QTabWidget *tabs() const { return m_tabs; }
    HistogramView *histogram() const { return m_histogram; }
    // The number of redraws so far, for tests and benchmarks.
    qint64 refreshes() const { return m_refreshes; }
    // The statistics as the window shows them, a row a line: name, tab, value.
    QString statisticsText() const;
    // The events selected in the list, or all when none is, as the list shows them: a row a
    // line, time, tab, event, tab, repetitions.
    QString eventsText() const;

signals:
    // The operator named the next run: the counts are to be reset as by a double-click on
    // Samples.
    void newRunAsked(const RunName &name);
    // The operator named the run going on.
    void runNameAsked(const RunName &name);
    // The operator asked for a new baseline.
    void baselineAsked(const BaselineRequest &request);
    // The operator acknowledged the alarms latched.
    void acknowledgeAsked();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Qt's own save dialog, the default way to ask.
    static SavePathAsker fileDialogAsker();
    QWidget *buildChartBox(QWidget *parent);
    QWidget *buildStatistics(QWidget *parent);
    QWidget *buildEvents(QWidget *parent);
    void addKeyboardMenus();
    void addRunControls();
    // "Set baseline…" and "Acknowledge" of the readout, and the chart's choice of its control
    // limits, remembered in the monitor's settings.
    void addControlChartControls(QBoxLayout *controls, QWidget *box);
    // The X axis's choice and "Reset zoom" (Ctrl+0), in the chart's row of controls.
    void addZoomControls(QBoxLayout *controls, QWidget *box);
    void refreshStatistics();
    void showStatistic(Statistic statistic, const QString &text, const QString &whole = {});
    void tick();
    bool savePicked(const QString &caption, const QString &name, const QString &filter,
        bool (MonitorWindow::*save)(const QString &));
    bool saveWhole(const QString &path, const QByteArray &bytes);
    // Say on the note that `path` was saved / why it was not; each returns whether it was.
    bool saved(const QString &path);
    bool notSaved(const QString &path, const QString &why);

    struct ShownStatistic
    {
        QLabel *name = nullptr;
        ElidedLabel *value = nullptr;
    };

    const RunModel &m_model;
    ReadoutPanel *m_readout = nullptr;
    StripChart *m_chart = nullptr;
    HistogramView *m_histogram = nullptr;
    EventTableModel *m_events = nullptr;
    QTreeView *m_eventView = nullptr;
    QComboBox *m_shownCount = nullptr;
    QPushButton *m_pause = nullptr;
    QLabel *m_note = nullptr;
    QSplitter *m_split = nullptr;
    QTabWidget *m_tabs = nullptr;
    std::array<ShownStatistic, size_t(Statistic::Count)> m_statistics {};
    QTimer m_timer;
    quint64 m_shownVersion = ~quint64(0);
    qint64 m_runStartedShown = -1;
    qint64 m_refreshes = 0;
    SavePathAsker m_askSavePath;
    QString m_errorString; // why the last save failed
    MonitorRuns *m_runs = nullptr;
};

} // namespace uac
