/*
 * Wraps SQLite's C interface so that failures of opening, preparing, binding and stepping end in
 * the connection's one last error, while callers see a bool or an empty optional. A statement is
 * prepared in its constructor, takes its parameters through bind(), and is stepped by next() or
 * run(), which also rewind it for another run. Column readers are meaningful only after next() has
 * returned true and before it is called again. All statements of a connection share its last
 * error, so it must be read before another one is used.
 */
#include "journal/sqlitedb.h"

#include <QFile>
#include <cmath>
#include <sqlite3.h>
#include <utility>

namespace uac {

bool SqliteError::isMomentary() const
{
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

SqliteDb::~SqliteDb()
{
    close();
}

bool SqliteDb::open(const QString &path, int flags)
{
    // An object opened twice would otherwise overwrite its old handle and leak that connection.
    close();
    clearError();
    const int code = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr);
    if (code == SQLITE_OK) {
        // Longer error codes would tell SQLITE_IOERR_WRITE from SQLITE_IOERR_FSYNC; the caller
        // needs only the kind of failure.
        sqlite3_extended_result_codes(m_db, 0);
        return true;
    }
    // SQLite usually hands back a handle even when opening fails, and the message lives in it, so
    // it is read before close() lets it go.
    failed(code);
    close();
    return false;
}

void SqliteDb::close()
{
    // The v2 form allows statements that are still alive: SQLite frees the connection when the
    // last of them is finalized, so their destructors may run later.
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void SqliteDb::setBusyTimeout(int ms)
{
    if (m_db)
        sqlite3_busy_timeout(m_db, ms);
}

void SqliteDb::setCheckpointOnClose(bool on)
{
    // SQLite's switch is the negative one, hence 0 for on and 1 for off.
    if (m_db)
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, on ? 0 : 1, nullptr);
}

bool SqliteDb::exec(const char *sql)
{
    clearError();
    const int code = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
    return code == SQLITE_OK || failed(code);
}

void SqliteDb::rollback()
{
    // Calls SQLite directly because exec() would clear the error that led to the rollback.
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

std::optional<qint64> SqliteDb::integer(const char *sql)
{
    SqliteStatement statement(*this, sql);
    // A statement that could not be prepared also ends here, with the constructor's error still in
    // place. A row holding NULL is no failure and gives 0.
    if (!statement.next())
        return std::nullopt;
    return statement.integer(0);
}

std::optional<QString> SqliteDb::text(const char *sql)
{
    SqliteStatement statement(*this, sql);
    if (!statement.next())
        return std::nullopt;
    return statement.text(0);
}

qint64 SqliteDb::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

bool SqliteDb::failed(int code)
{
    // The low byte is the primary code: 517 (SQLITE_BUSY_SNAPSHOT) becomes 5 (SQLITE_BUSY), which
    // is what isMomentary() compares with.
    m_lastError.code = code & 0xff;
    const char *message = m_db ? sqlite3_errmsg(m_db) : nullptr;
    // The connection's own message tells more than the code's, when it is about this failure.
    m_lastError.text = QString::fromUtf8(
        m_db && sqlite3_errcode(m_db) == code && message ? message : sqlite3_errstr(code));
    return false;
}

SqliteStatement::SqliteStatement(SqliteDb &db, const char *sql)
    : m_db(db)
{
    // On a closed connection the statement stays null, and next() and run() return false.
    if (!db.isOpen())
        return;
    db.clearError();
    const int code = sqlite3_prepare_v3(
        db.handle(), sql, -1, SQLITE_PREPARE_PERSISTENT, &m_statement, nullptr);
    if (code != SQLITE_OK) {
        db.failed(code);
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
    }
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_statement);
}

void SqliteStatement::bound(int code)
{
    // The first failure is kept, since later binds may fail for other reasons or succeed.
    if (code != SQLITE_OK && m_bindFailure == 0)
        m_bindFailure = code;
}

void SqliteStatement::bind(int index, qint64 value)
{
    bound(sqlite3_bind_int64(m_statement, index, value));
}

void SqliteStatement::bind(int index, double value)
{
    bound(std::isnan(value) ? sqlite3_bind_null(m_statement, index)
                            : sqlite3_bind_double(m_statement, index, value));
}

void SqliteStatement::bind(int index, std::optional<double> value)
{
    // NaN stands for "no value" on the way to the double overload, which turns it into NULL.
    bind(index, value ? *value : std::nan(""));
}

void SqliteStatement::bind(int index, std::optional<qint64> value)
{
    if (value)
        bind(index, *value);
    else
        bound(sqlite3_bind_null(m_statement, index));
}

void SqliteStatement::bind(int index, const QString &text)
{
    bind(index, text.toUtf8());
}

void SqliteStatement::bind(int index, const QByteArray &utf8)
{
    // Null and empty differ: a null array is stored as NULL, an empty one as a text of length 0.
    if (utf8.isNull())
        bound(sqlite3_bind_null(m_statement, index));
    else
        bindText(index, utf8.constData(), utf8.size());
}

void SqliteStatement::bind(int index, const std::string &utf8)
{
    bindText(index, utf8.data(), qsizetype(utf8.size()));
}

void SqliteStatement::bindText(int index, const char *utf8, qsizetype size)
{
    // SQLITE_TRANSIENT makes SQLite take its own copy; the QString overload passes a temporary
    // that is gone once bind() returns.
    bound(sqlite3_bind_text64(
        m_statement, index, utf8, sqlite3_uint64(size), SQLITE_TRANSIENT, SQLITE_UTF8));
}

bool SqliteStatement::next()
{
    m_done = false;
    if (!m_statement)
        return false;
    // The exchange yields the old value, so only the first step of a run clears the error.
    if (!std::exchange(m_stepping, true))
        m_db.clearError();
    // A failed bind is reported once and then forgotten, without executing the statement. The
    // caller must bind again before the next run, or the parameter keeps its former value.
    if (const int failure = std::exchange(m_bindFailure, 0)) {
        m_db.failed(failure);
        sqlite3_reset(m_statement);
        m_stepping = false;
        return false;
    }
    const int code = sqlite3_step(m_statement);
    if (code == SQLITE_ROW)
        return true;
    m_stepping = false;
    m_done = code == SQLITE_DONE;
    // The failure's text is read before the reset, which would replace it.
    if (!m_done)
        m_db.failed(code);
    // SQLite refuses new bindings on a statement that has been stepped and not reset. The reset
    // leaves the old bindings in place, so a parameter not bound again is reused.
    sqlite3_reset(m_statement);
    return false;
}

bool SqliteStatement::run()
{
    // Only the first row is reached, so a statement that does its work row by row would stop
    // there. Without a row, success means that next() came to the end.
    if (next()) {
        // A row where none was expected (a pragma's answer): the statement did its work.
        sqlite3_reset(m_statement);
        m_stepping = false;
        return true;
    }
    return m_done;
}

qint64 SqliteStatement::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

std::optional<qint64> SqliteStatement::optionalInteger(int column) const
{
    // The type has to be asked because SQLite reads NULL as 0.
    if (sqlite3_column_type(m_statement, column) == SQLITE_NULL)
        return std::nullopt;
    return integer(column);
}

std::optional<double> SqliteStatement::real(int column) const
{
    if (sqlite3_column_type(m_statement, column) == SQLITE_NULL)
        return std::nullopt;
    return sqlite3_column_double(m_statement, column);
}

QString SqliteStatement::text(int column) const
{
    // The text is fetched before its size: the fetch may convert the value to UTF-8, and the size
    // must be that of the converted bytes. NULL gives a null QString.
    const auto *utf8 = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    const int size = sqlite3_column_bytes(m_statement, column);
    return utf8 ? QString::fromUtf8(utf8, size) : QString();
}

QByteArray SqliteStatement::utf8(int column) const
{
    const auto *utf8 = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    const int size = sqlite3_column_bytes(m_statement, column);
    return utf8 ? QByteArray(utf8, size) : QByteArray();
}

} // namespace uac
