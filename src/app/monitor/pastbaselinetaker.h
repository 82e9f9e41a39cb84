#pragma once

#include "app/monitor/baselinedialog.h"
#include "stats/controlbaseline.h"

#include <QObject>
#include <QString>
#include <memory>

namespace uac {

class PastRunJobs;
struct PastBaseline;

// Takes a baseline asked for from a past run of the journal: reads the run on the past-run
// worker's thread, so that the window's thread never waits for the journal, and tells what
// came of it when it comes. A new request makes the one before it moot.
class PastBaselineTaker : public QObject
{
    Q_OBJECT
public:
    explicit PastBaselineTaker(QObject *parent = nullptr);
    ~PastBaselineTaker() override;

    // `asked`, with its pastRun set, from the journal `journal`.
    void take(const QString &journal, const BaselineRequest &asked);

signals:
    void taken(const BaselineRequest &asked, const ControlBaseline &baseline);
    // The run gave none, or could not be read: `why`.
    void refused(const BaselineRequest &asked, const QString &why);

private:
    void answer(qint64 job, const PastBaseline &taken);
    void fail(qint64 job, const QString &why);

    std::unique_ptr<PastRunJobs> m_jobs;
    qint64 m_job = 0;
    BaselineRequest m_asked;
};

} // namespace uac
