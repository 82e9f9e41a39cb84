#include "app/monitor/pastbaselinetaker.h"

#include "pastrun/pastrunjobs.h"

namespace uac {

PastBaselineTaker::PastBaselineTaker(QObject *parent)
    : QObject(parent)
    , m_jobs(std::make_unique<PastRunJobs>(ReportMaker()))
{
    const PastRunWorker *worker = m_jobs->worker();
    connect(worker, &PastRunWorker::baselineTaken, this, &PastBaselineTaker::answer);
    connect(worker, &PastRunWorker::failed, this, &PastBaselineTaker::fail);
}

PastBaselineTaker::~PastBaselineTaker() = default;

void PastBaselineTaker::take(const QString &journal, const BaselineRequest &asked)
{
    m_jobs->cancel(m_job);
    m_asked = asked;
    m_job = m_jobs->takeBaseline(journal, asked.pastRun, asked.subgroupSize);
}

void PastBaselineTaker::answer(qint64 job, const PastBaseline &taken)
{
    if (job != m_job)
        return;
    if (taken.baseline)
        emit this->taken(m_asked, *taken.baseline);
    else
        emit refused(m_asked, taken.problem);
}

void PastBaselineTaker::fail(qint64 job, const QString &why)
{
    if (job == m_job)
        emit refused(m_asked, why);
}

} // namespace uac
