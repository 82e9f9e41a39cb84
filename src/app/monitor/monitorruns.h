#pragma once

#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTreeWidget;

namespace uac {

class PastRunView;

// The runs of the journal above the monitor's view: a list of them, newest first, and below it
// the live run or, once one is chosen (Return or a double click on its row), that past run
// read-only from the journal until "Current run" returns to the live view. "Save report…" and
// "Export measurements…" act on the run shown; for the live run that is the journal's newest.
class MonitorRuns : public QWidget
{
    Q_OBJECT
public:
    // Asks where to save: (parent, caption, suggested file, filter) -> path, empty to cancel.
    using SavePathAsker = std::function<QString(
        QWidget *parent, const QString &caption, const QString &suggested, const QString &filter)>;

    // `live` is the monitor's live view, which this takes in; `askSavePath` is the monitor's
    // way to ask for a file, read each time it asks.
    MonitorRuns(QWidget *live, const SavePathAsker &askSavePath, QWidget *parent = nullptr);

    // The journal read; the program's own by default.
    void setJournalPath(const QString &path);
    // Reads the list of runs again.
    void refreshList();

    // Shows run `id` read-only; false, with the reason on the note, when it cannot be read.
    bool showPastRun(qint64 id);
    void showCurrentRun();
    bool isShowingPastRun() const;

    // Ask for a file, then save the report / the measurements of the run shown; true when
    // saved. The note says which file was saved, or why not.
    bool exportReport();
    bool exportMeasurements();
    bool exportPastEvents();
    bool saveReport(const QString &path);
    bool saveMeasurements(const QString &path);

    QTreeWidget *runList() const { return m_list; }
    PastRunView *pastRunView() const { return m_past; }
    QLabel *note() const { return m_note; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The run shown: the past one, or the journal's newest for the live view.
    std::optional<qint64> shownRunId();
    bool ask(const QString &caption, const QString &name, const QString &filter,
        const std::function<bool(const QString &)> &save);
    // Say on the note that `path` was saved / why it was not; each returns whether it was.
    bool saved(const QString &path);
    bool notSaved(const QString &path, const QString &why);

    const SavePathAsker &m_askSavePath;
    QString m_journalPath;
    QTreeWidget *m_list = nullptr;
    QPushButton *m_current = nullptr;
    QLabel *m_note = nullptr;
    QStackedWidget *m_views = nullptr;
    PastRunView *m_past = nullptr;
};

} // namespace uac
