// Opening the journal's file, checking it, keeping a damaged one aside, pruning.
#include "journal/journalfile.h"
#include "journal/journaloutbox.h"
#include "journal/journalretention.h"
#include "journal/journalschema.h"
#include "journal/journaltexts.h"
#include "journal/journalwriter.h"
#include "journal/walcheck.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <sqlite3.h>
#include <sys/stat.h>

namespace uac {

bool JournalWriter::open()
{
    if (!QDir().mkpath(m_options.folder)) {
        fail(journaltexts::folderNotMade);
        return false;
    }
    if (openFile())
        return true;
    closeFile();
    if (m_openKind != JournalFileKind::Damaged && m_openKind != JournalFileKind::Foreign) {
        fail(m_openError);
        return false;
    }
    return replaceFile(m_openError, m_openKind);
}

bool JournalWriter::replaceFile(const QString &why, JournalFileKind kind)
{
    const bool foreign = kind == JournalFileKind::Foreign;
    const std::optional<QString> kept = moveAside(foreign);
    if (!kept) {
        fail((foreign ? journaltexts::foreignNotMovedAside : journaltexts::notMovedAside).arg(why));
        return false;
    }
    forgetFile();
    QString notSent;
    if (!foreign) {
        SqliteDb keptFile;
        if (keptFile.open(*kept, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX))
            notSent = waitingNotSent(keptFile);
        else if (m_outbox)
            notSent = journaltexts::waitingUnknown;
    }
    tell(true,
        (foreign ? journaltexts::foreignMovedAside : journaltexts::movedAside)
                .arg(path(), why, *kept)
            + notSent);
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
        m_openKind = isJournalDamage(m_db) ? JournalFileKind::Damaged : JournalFileKind::Unreadable;
        return false;
    };
    m_openError = journalPathRefusal(path());
    if (!m_openError.isEmpty()) {
        m_openKind = JournalFileKind::Unreadable;
        return false;
    }
    // Once, before SQLite first reads the log a crash may have left.
    if (!m_logChecked) {
        m_logChecked = true;
        keepDamagedLog();
    }
    if (!m_db.open(path(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX))
        return failed();
    m_db.setBusyTimeout(busyTimeoutMs);
    // Until the file is known to be this program's, closing it must not write into it.
    m_db.setCheckpointOnClose(false);
    // Reading the whole file costs time on a large journal: done once, at start-up (on this
    // thread, so the window never waits for it), and after the file was found damaged.
    const JournalFileCheck check = checkJournalFile(m_db, m_checkOnOpen);
    if (check.kind != JournalFileKind::New && check.kind != JournalFileKind::Ours) {
        m_openError = check.error.text;
        m_openKind = check.kind;
        return false;
    }
    m_db.setCheckpointOnClose(true);
    // A batch is made durable by the write-ahead log; a power cut may lose the last batches,
    // never the file.
    // The log is copied into the file once it holds a megabyte, and its file cut back to that
    // when it starts over: on a small file system it neither grows into the room the file
    // needs nor keeps what a burst took.
    if (!m_db.text("PRAGMA journal_mode = WAL") || !m_db.exec("PRAGMA synchronous = NORMAL")
        || !m_db.exec("PRAGMA wal_autocheckpoint = 256")
        || !m_db.exec("PRAGMA journal_size_limit = 1048576") || !createJournalSchema(m_db))
        return failed();
    if (!prepare() || !keepRun())
        return failed();
    m_checkOnOpen = false;
    m_opened = fileIdentity(path());
    return true;
}

QString JournalWriter::waitingNotSent(SqliteDb &file) const
{
    if (!m_outbox)
        return QString();
    const std::optional<qint64> waiting
        = file.integer("SELECT count(*) FROM measurements WHERE delivered = 0");
    if (!waiting)
        return journaltexts::waitingUnknown;
    return *waiting > 0 ? journaltexts::waitingNotSent.arg(*waiting) : QString();
}

std::optional<JournalWriter::FileIdentity> JournalWriter::fileIdentity(const QString &path)
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return FileIdentity(quint64(info.st_dev), quint64(info.st_ino));
}

bool JournalWriter::stillOpenAtPath() const
{
    // A file whose identity could not be learnt is taken as the one opened.
    return !m_opened || fileIdentity(path()) == m_opened;
}

QString JournalWriter::keptName(const QString &what) const
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString name = QStringLiteral("journal-%1-%2").arg(what, stamp);
    const QDir folder(m_options.folder);
    QString kept = folder.filePath(name + QStringLiteral(".sqlite"));
    for (int n = 2; QFile::exists(kept); ++n)
        kept = folder.filePath(name + QStringLiteral("-%1.sqlite").arg(n));
    return kept;
}

void JournalWriter::keepDamagedLog()
{
    // SQLite takes back what a log holds up to its first page that does not check out, and
    // drops the rest without a word: measurements a crash left there would go unseen.
    const QString log = path() + QStringLiteral("-wal");
    const qint64 lost = pagesLostInLog(log);
    if (lost == 0)
        return;
    const QString kept = keptName(QStringLiteral("log-damaged"));
    const bool copied
        = QFile::copy(path(), kept) && QFile::copy(log, kept + QStringLiteral("-wal"));
    tell(true,
        (copied ? journaltexts::logDamaged.arg(log).arg(lost).arg(kept)
                : journaltexts::logDamagedNotKept.arg(log).arg(lost)));
}

std::optional<QString> JournalWriter::moveAside(bool foreign)
{
    const QString kept = keptName(foreign ? QStringLiteral("foreign") : QStringLiteral("corrupt"));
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

void JournalWriter::forgetFile()
{
    m_opened.reset();
    // Acknowledgements taken for the old file's rows would mark the new file's.
    m_delivered.clear();
    if (m_outbox)
        m_outbox->replaced();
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

void JournalWriter::tellKeptBaseline()
{
    // The kind's word as the index names it (journalschema.cpp).
    SqliteStatement read(m_db,
        "SELECT detail FROM events WHERE kind = 'baseline set' AND detail IS NOT NULL "
        "ORDER BY id DESC LIMIT 1");
    if (read.next())
        emit baselineKept(read.utf8(0));
}

} // namespace uac
