#pragma once

#include "pastrun/pastrun.h"

#include <QWidget>
#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QShortcut;
class QStackedWidget;
class QTreeWidget;

namespace uac {

class PastRunJobs;
class PastRunView;

// The runs of the journal beside the monitor's view: a list of them, newest first, in a panel
// the monitor places, and the view: the live run or, once one is chosen (Return or a double
// click on its row), that past run read-only from the journal until "Current run" returns to
// the live view. "Save report…" and
// "Export measurements…" act on the run shown; the live run is found in the journal by its key.
// The journal is read and the files are written on a thread of their own, so the window goes
// on taking measurements meanwhile; a bar shows how far a long job is, and Cancel or Escape
// stops it with nothing written.
class MonitorRuns : public QWidget
{
    Q_OBJECT
public:
    // Asks where to save: (parent, caption, suggested file, filter) -> path, empty to cancel.
    using SavePathAsker = std::function<QString(
        QWidget *parent, const QString &caption, const QString &suggested, const QString &filter)>;

    // `live` is the monitor's live view, which this takes in; `askSavePath` is the monitor's
    // way to ask for a file, read each time it asks.
    // `liveRunKey` tells the live run's key when asked.
    MonitorRuns(QWidget *live, const SavePathAsker &askSavePath,
        std::function<QString()> liveRunKey, QWidget *parent = nullptr);
    ~MonitorRuns() override;

    // The journal read; the program's own by default.
    void setJournalPath(const QString &path);
    const QString &journalPath() const { return m_journalPath; }
    // Reads the list of runs again; listRefreshed() once it shows what was read.
    void refreshList();

    // Reads run `id` and then shows it read-only; the note says why when it cannot be read.
    void showPastRun(qint64 id);
    void showCurrentRun();
    bool isShowingPastRun() const;

    // Ask for a file, then save the report / the measurements / the events of the run shown.
    // The note says which file was saved, or why not.
    void exportReport();
    void exportMeasurements();
    void exportPastEvents();
    // Stops the read, report or export going on: nothing is written.
    void cancelJob();
    bool isBusy() const { return m_busyJob != 0; }

    // The list of runs with its buttons, for the monitor to place.
    QGroupBox *listPanel() const { return m_panel; }
    QTreeWidget *runList() const { return m_list; }
    PastRunView *pastRunView() const { return m_past; }
    QLabel *note() const { return m_note; }
    QProgressBar *progressBar() const { return m_progress; }

signals:
    void listRefreshed();
    // A read, report or export ended, however it ended; the note says how.
    void jobEnded();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void connectJobs();
    // Calls `then` with the number of the run shown: the past one, or the live run's in the
    // journal, found first by its key.
    void withShownRun(std::function<void(qint64)> then);
    // Asks for a file for run `id`; `start` hands the job on for the path chosen.
    void ask(qint64 id, const QString &caption, const QString &name, const QString &filter,
        const std::function<qint64(const QString &)> &start);
    void beginBusy(qint64 job, const QString &what, const QString &path = QString());
    void endBusy();
    void showList(const std::vector<JournalRun> &runs);
    void showProgress(qint64 done, qint64 total);
    void jobFailed(const QString &why);
    void jobCancelled();

    const SavePathAsker &m_askSavePath;
    const std::function<QString()> m_liveRunKey;
    QString m_journalPath;
    std::unique_ptr<PastRunJobs> m_jobs;
    qint64 m_listJob = 0;
    qint64 m_busyJob = 0;
    QString m_busyWhat; // what the job does, as the bar says it
    QString m_busyPath; // the file it writes; empty for a read
    std::function<void(qint64)> m_onFound; // what comes after finding the newest run
    QGroupBox *m_panel = nullptr;
    QTreeWidget *m_list = nullptr;
    QPushButton *m_current = nullptr;
    QPushButton *m_report = nullptr;
    QPushButton *m_measurements = nullptr;
    QPushButton *m_cancel = nullptr;
    QProgressBar *m_progress = nullptr;
    QShortcut *m_escape = nullptr;
    QLabel *m_note = nullptr;
    QStackedWidget *m_views = nullptr;
    PastRunView *m_past = nullptr;
};

} // namespace uac
