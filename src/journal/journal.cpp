#include "journal/journal.h"

#include "journal/journalinbox.h"
#include "journal/journaloutbox.h"
#include "journal/journaltexts.h"
#include "journal/journalwriter.h"
#include "util/workerthread.h"

#include <QDir>
#include <QSemaphore>
#include <QStandardPaths>
#include <atomic>

namespace uac {

QString Journal::defaultFolder()
{
    const QString chosen = qEnvironmentVariable(journaltexts::folderVariable);
    if (!chosen.isEmpty())
        return chosen;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u'/'
        + journaltexts::folderName;
}

Journal::Journal(const JournalOptions &options, QObject *parent)
    : QObject(parent)
    , m_options(options)
    , m_inbox(std::make_shared<JournalInbox>())
    , m_outbox(options.outbox ? std::make_shared<JournalOutbox>() : nullptr)
{
    auto writer = std::make_unique<JournalWriter>(options, m_inbox, m_outbox);
    connect(
        writer.get(), &JournalWriter::stateChanged, this, [this](bool ok, const QString &reason) {
            m_ok = ok;
            m_reason = reason;
            emit stateChanged(ok, reason);
        });
    connect(writer.get(), &JournalWriter::runsChanged, this, &Journal::runsChanged);
    connect(writer.get(), &JournalWriter::baselineKept, this, &Journal::baselineKept);
    JournalWriter *begun = writer.get();
    m_writer = std::make_unique<WorkerThread>(
        journaltexts::threadName, std::move(writer), [begun] { begun->begin(); });
}

Journal::~Journal()
{
    close();
}

QString Journal::path() const
{
    return QDir(m_options.folder).filePath(journaltexts::fileName);
}

void Journal::startRun(const RunStart &start)
{
    RunStart keyed = start;
    if (keyed.key.isEmpty())
        keyed.key = newRunKey();
    put(std::move(keyed));
}

void Journal::record(const MeasurementRecord &record)
{
    put(record);
}

void Journal::event(const RunEvent &event)
{
    put(event);
}

void Journal::eventRepeated(const EventRepeat &repeat)
{
    put(repeat);
}

void Journal::renameRun(const RunRename &rename)
{
    put(rename);
}

void Journal::endRun(const RunEnd &end)
{
    put(end);
}

void Journal::put(JournalItem &&item)
{
    if (!m_writer)
        return;
    if (m_inbox->put(std::move(item)))
        QMetaObject::invokeMethod(
            m_writer->worker<JournalWriter>(), &JournalWriter::drain, Qt::QueuedConnection);
}

bool Journal::flush(int timeoutMs)
{
    if (!m_writer)
        return false;
    const auto written = std::make_shared<QSemaphore>();
    const auto ok = std::make_shared<std::atomic<bool>>(false);
    auto *writer = m_writer->worker<JournalWriter>();
    QMetaObject::invokeMethod(
        writer,
        [writer, written, ok] {
            *ok = writer->writeNow();
            written->release();
        },
        Qt::QueuedConnection);
    return written->tryAcquire(1, timeoutMs) && *ok;
}

bool Journal::close(int timeoutMs)
{
    if (!m_writer)
        return m_closeError.isEmpty();
    auto *writer = m_writer->worker<JournalWriter>();
    // Read only once the thread has ended; left to the thread when it does not end in time.
    const auto finished = std::make_shared<bool>(false);
    if (!m_writer->stop([writer, finished] { *finished = writer->finish(); }, timeoutMs)) {
        m_writer.reset();
        m_closeError = journaltexts::notFinished.arg(path()).arg(timeoutMs / 1000);
        return false;
    }
    m_closeError = *finished ? QString() : writer->errorString();
    m_writer.reset();
    return *finished;
}

} // namespace uac
