#pragma once

#include "journal/journalitems.h"
#include "journal/journaloptions.h"

#include <QObject>
#include <memory>

namespace uac {

class JournalInbox;
class JournalOutbox;
class WorkerThread;

// The journal of runs: an SQLite file written on a thread of its own. This object lives on
// the window's thread and hands every item over without waiting for the disk; the file's
// faults come back through stateChanged, never as a stall.
class Journal : public QObject
{
    Q_OBJECT
public:
    // How long closing waits for the last batch to be written.
    static constexpr int closeTimeoutMs = 5000;

    // UACURRENT_JOURNAL when set, else uacurrent in the user's data folder
    // (~/.local/share/uacurrent).
    static QString defaultFolder();

    // Starts the thread, which opens (or makes) the file and prunes it.
    explicit Journal(const JournalOptions &options, QObject *parent = nullptr);
    ~Journal() override;

    QString path() const;
    // Null unless options.outbox was set.
    std::shared_ptr<JournalOutbox> outbox() const { return m_outbox; }

    void startRun(const RunStart &start);
    void record(const MeasurementRecord &record);
    void event(const RunEvent &event);
    // The last event came again: it is counted on its row rather than written anew.
    void eventRepeated(const EventRepeat &repeat);
    void renameRun(const RunRename &rename);
    void endRun(const RunEnd &end);

    // Writes what was handed over, waiting at most `timeoutMs`; false when it was not done in
    // time or could not be written. The journal goes on.
    bool flush(int timeoutMs = closeTimeoutMs);
    // Writes what was handed over and ends the thread, waiting at most `timeoutMs`. False when
    // something could not be written; errorString() then says what. Items handed over later
    // are ignored.
    bool close(int timeoutMs = closeTimeoutMs);
    QString errorString() const { return m_closeError; }

    // False while the file cannot be written; the reason says why, or what last happened.
    bool isOk() const { return m_ok; }
    QString stateReason() const { return m_reason; }

signals:
    // Once per change: the file can no longer be written (ok false), can again, or was
    // replaced because it was damaged.
    void stateChanged(bool ok, const QString &reason);
    // A run began or ended in the file, once it is written.
    void runsChanged();
    // Once the file is open: the newest baseline it keeps (ControlBaseline::toJson), if any.
    void baselineKept(const QByteArray &detail);

private:
    void put(JournalItem &&item);

    const JournalOptions m_options;
    const std::shared_ptr<JournalInbox> m_inbox;
    const std::shared_ptr<JournalOutbox> m_outbox;
    std::unique_ptr<WorkerThread> m_writer; // a JournalWriter
    bool m_ok = true;
    QString m_reason;
    QString m_closeError;
};

} // namespace uac
