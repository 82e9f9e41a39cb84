#pragma once

#include "stats/runmodel.h"

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QGroupBox;
class QLineEdit;
class QWidget;

namespace uac {

class LiveControl;
class MeasurementStream;
class MonitorWindow;
class PastBaselineTaker;
struct BaselineRequest;

// Everything the main window needs for the monitor: the run model, subscribed from the start
// so the window shows the run so far when it opens; the action "Monitor…" (Ctrl+M anywhere
// in the main window, and in its context menus); and the window itself, made when first
// asked for and placed beside the main window. Closing the monitor leaves the program
// running; closing the main window closes the monitor too.
class MonitorAccess : public QObject
{
    Q_OBJECT
public:
    // `live` follows `stream` before the monitor does. `valueBoxes`: the main window's boxes
    // whose own menu (Copy, Select All) gains "Monitor…".
    // `control` is the live run's: "Set baseline…" and "Acknowledge" act on it.
    MonitorAccess(QWidget &mainWindow, MeasurementStream &stream, const LiveRun &live,
        LiveControl &control, const std::vector<QLineEdit *> &valueBoxes);
    ~MonitorAccess() override;

    // Shows the monitor (making and placing it first if need be) and brings it to the front.
    void open();
    // Where the main window, not shown yet, goes so that the monitor fits beside it: the two
    // side by side in the middle of its screen.
    QPoint pairedMainPosition() const;

    const RunModel &model() const { return m_model; }

    // The lot and operator of the run, remembered in the monitor's settings across starts.
    const RunName &runName() const { return m_model.runName(); }
    // The journal's state as it reports it, for the monitor to show.
    void journalStateChanged(bool ok, const QString &reason);
    // A run began or ended in the journal: the monitor's list of runs is read again.
    void journalRunsChanged();
    // The journal the program writes, whose runs the monitor lists.
    void setJournalPath(const QString &path);
    // The limit box holds `typed`, not yet in force; none once it holds the limit in force.
    void limitTyped(const std::optional<QString> &typed);
    // Null until the monitor is first opened.
    MonitorWindow *window() const { return m_window.get(); }
    QAction *openAction() const { return m_openAction; }
    // A panel of another part of the program, made for the monitor by `make` when the window
    // is made (at once if it is already).
    void addPanel(std::function<QGroupBox *()> make);

signals:
    // The lot and operator of the runs begun from now on.
    void runNamed(const RunName &name);
    // The run going on takes the lot and operator `name` from its start.
    void runRenamed(const RunName &name);
    // The operator asked for a new run: the counts are to be reset.
    void countsResetAsked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addToContextMenu(QLineEdit *box);
    // "New run…" with `name`: kept, then the run ends with a count reset.
    void startNamedRun(const RunName &name);
    // "Name this run…" with `name`: kept, and the run going on takes it; an event says so.
    void nameRun(const RunName &name);
    // "Set baseline…" with `asked`: from the next subgroups, or from a past run once it is read.
    void setBaseline(const BaselineRequest &asked);
    // The run rules `rules` judge from now on, and are kept for the next start.
    void keepRules(RuleSet rules);
    // The monitor shows `name` and keeps it for the next start.
    void rememberName(const RunName &name);
    void place();
    // The frame the desktop puts around a window, as the main window shows it.
    QMargins frameMargins() const;
    // The size the monitor asks for: as the operator left it, else its first size.
    QSize preferredSize() const;

    QWidget &m_mainWindow;
    MeasurementStream &m_stream;
    LiveControl &m_control;
    RunModel m_model;
    QAction *m_openAction = nullptr;
    std::unique_ptr<MonitorWindow> m_window;
    PastBaselineTaker *m_pastBaseline = nullptr; // made with the window
    std::vector<std::function<QGroupBox *()>> m_panels;
    QString m_journalPath; // empty: the program's default journal
};

} // namespace uac
