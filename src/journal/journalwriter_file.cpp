// Opening the journal's file, checking it, keeping a damaged one aside, pruning.
#include "journal/journaloutbox.h"
#include "journal/journalretention.h"
#include "journal/journalschema.h"
#include "journal/journaltexts.h"
#include "journal/journalwriter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <sqlite3.h>

namespace uac {

namespace {

bool isDamage(int error)
{
    return error == SQLITE_NOTADB || error == SQLITE_CORRUPT;
}

} // namespace

bool JournalWriter::open()
{
    if (!QDir().mkpath(m_options.folder)) {
        fail(journaltexts::folderNotMade);
        return false;
    }
    if (openFile())
        return true;
    closeFile();
    if (!m_openDamaged) {
        fail(m_openError);
        return false;
    }
    const QString damage = m_openError;
    const std::optional<QString> kept = moveAside();
    if (!kept) {
        fail(journaltexts::notMovedAside.arg(damage));
        return false;
    }
    // Acknowledgements taken for the old file's rows would mark the new file's.
    m_delivered.clear();
    if (m_outbox)
        m_outbox->replaced();
    tell(true, journaltexts::movedAside.arg(path(), damage, *kept));
    if (openFile())
        return true;
    closeFile();
    fail(m_openError);
    return false;
}

bool JournalWriter::openFile()
{
    const auto failed = [&] {
        m_openError = m_db.errorString();
        m_openDamaged = isDamage(m_db.error());
        return false;
    };
    if (!m_db.open(path(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX))
        return failed();
    m_db.setBusyTimeout(busyTimeoutMs);
    // Reading the whole file costs time on a large journal: done once, at start-up (on this
    // thread, so the window never waits for it), and after the file was found damaged.
    if (m_checkOnOpen) {
        const std::optional<QString> check = m_db.text("PRAGMA quick_check");
        if (!check)
            return failed();
        if (*check != QStringLiteral("ok")) {
            m_openError = journaltexts::checkFailed.arg(*check);
            m_openDamaged = true;
            return false;
        }
    }
    // A batch is made durable by the write-ahead log; a power cut may lose the last batches,
    // never the file.
    if (!m_db.text("PRAGMA journal_mode = WAL") || !m_db.exec("PRAGMA synchronous = NORMAL")
        || !createJournalSchema(m_db))
        return failed();
    if (!prepare() || !keepRun())
        return failed();
    m_checkOnOpen = false;
    return true;
}

std::optional<QString> JournalWriter::moveAside()
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QDir folder(m_options.folder);
    QString kept = folder.filePath(QStringLiteral("journal-corrupt-%1.sqlite").arg(stamp));
    for (int n = 2; QFile::exists(kept); ++n)
        kept = folder.filePath(QStringLiteral("journal-corrupt-%1-%2.sqlite").arg(stamp).arg(n));
    if (!QFile::rename(path(), kept))
        return std::nullopt;
    // Its write-ahead log belongs to it; the shared-memory index is rebuilt from the log.
    const QString log = path() + QStringLiteral("-wal");
    if (QFile::exists(log))
        QFile::rename(log, kept + QStringLiteral("-wal"));
    QFile::remove(path() + QStringLiteral("-shm"));
    m_checkOnOpen = true;
    return kept;
}

void JournalWriter::pruneWhenDue()
{
    if (!m_db.isOpen() || (m_sincePrune.isValid() && !m_sincePrune.hasExpired(pruneIntervalMs)))
        return;
    m_sincePrune.start();
    // A failure here is the file's; the next batch meets it too and reports it.
    std::optional<qint64> held;
    if (pruneJournal(m_db, m_options, QDateTime::currentMSecsSinceEpoch(), m_run.id, &held) < 0)
        return;
    if (m_outbox && (held.has_value() || m_retentionHeld)) {
        m_retentionHeld = held.has_value();
        emit m_outbox->retentionHeld(m_retentionHeld, held.value_or(0));
    }
}

} // namespace uac
