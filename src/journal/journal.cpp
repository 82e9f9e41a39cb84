#include "journal/journal.h"

#include "journal/journalinbox.h"
#include "journal/journaloutbox.h"
#include "journal/journaltexts.h"
#include "journal/journalwriter.h"

#include <QDir>
#include <QSemaphore>
#include <QStandardPaths>
#include <QThread>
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
    , m_thread(std::make_unique<QThread>())
    , m_writer(std::make_unique<JournalWriter>(options, m_inbox, m_outbox, thread()))
{
    m_thread->setObjectName(journaltexts::threadName);
    m_writer->moveToThread(m_thread.get());
    connect(
        m_writer.get(), &JournalWriter::stateChanged, this, [this](bool ok, const QString &reason) {
            m_ok = ok;
            m_reason = reason;
            emit stateChanged(ok, reason);
        });
    connect(m_thread.get(), &QThread::started, m_writer.get(), &JournalWriter::begin);
    m_thread->start();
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

void Journal::endRun(const RunEnd &end)
{
    put(end);
}

void Journal::put(JournalItem &&item)
{
    if (!m_writer)
        return;
    if (m_inbox->put(std::move(item)))
        QMetaObject::invokeMethod(m_writer.get(), &JournalWriter::drain, Qt::QueuedConnection);
}

bool Journal::flush(int timeoutMs)
{
    if (!m_writer)
        return false;
    const auto written = std::make_shared<QSemaphore>();
    const auto ok = std::make_shared<std::atomic<bool>>(false);
    QMetaObject::invokeMethod(
        m_writer.get(),
        [writer = m_writer.get(), written, ok] {
            *ok = writer->writeNow();
            written->release();
        },
        Qt::QueuedConnection);
    return written->tryAcquire(1, timeoutMs) && *ok;
}

bool Journal::close(int timeoutMs)
{
    if (!m_thread)
        return m_closeError.isEmpty();
    QMetaObject::invokeMethod(m_writer.get(), &JournalWriter::finish, Qt::QueuedConnection);
    if (!m_thread->wait(QDeadlineTimer(timeoutMs))) {
        // The thread is held up in the file system (a stalled network drive) and cannot be
        // stopped safely: it is left to end with the process.
        (void)m_thread.release();
        (void)m_writer.release();
        m_closeError = journaltexts::notFinished.arg(path()).arg(timeoutMs / 1000);
        return false;
    }
    const std::optional<QString> failure = m_writer->closingFailure();
    m_writer.reset();
    m_thread.reset();
    m_closeError = failure.value_or(QString());
    return !failure;
}

} // namespace uac
