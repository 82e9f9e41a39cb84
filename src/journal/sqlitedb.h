#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace uac {

// A failure of SQLite: its primary result code (SQLITE_FULL, SQLITE_NOTADB, ...) and the text
// that says what failed. Code 0 is no failure.
struct SqliteError
{
    int code = 0;
    QString text;

    bool isError() const { return code != 0; }
    // Another connection held the file longer than the wait allowed: nothing is wrong with the
    // file, and the same call may work in a moment.
    bool isMomentary() const;
};

// One SQLite connection, closed with the object. Operations return whether they worked; the
// connection keeps the last failure's code and text, as QSerialPort keeps error() and
// errorString(); each operation starts by clearing it, so it always describes the last one.
class SqliteDb
{
public:
    SqliteDb() = default;
    SqliteDb(const SqliteDb &) = delete;
    SqliteDb &operator=(const SqliteDb &) = delete;
    ~SqliteDb();

    // `flags` as sqlite3_open_v2 takes them.
    bool open(const QString &path, int flags);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    // How long a statement waits for another connection's lock before it fails as busy.
    void setBusyTimeout(int ms);
    // Whether closing the connection copies the write-ahead log into the file (on by default):
    // off for a file that must be left exactly as it was found.
    void setCheckpointOnClose(bool on);

    // Runs statements that return no rows.
    bool exec(const char *sql);
    // Ends a transaction that failed and keeps that failure's code and text. SQLite may have
    // rolled it back already (a full disk, an I/O error), which is no second failure.
    void rollback();
    // The first column of the first row of `sql`, or nothing when it fails or has no row.
    std::optional<qint64> integer(const char *sql);
    std::optional<QString> text(const char *sql);

    qint64 lastInsertId() const;

    const SqliteError &lastError() const { return m_lastError; }
    // The primary result code of the last failure, 0 when the last operation worked.
    int error() const { return m_lastError.code; }
    QString errorString() const { return m_lastError.text; }
    // Records the connection's last failure; returns false for the caller to pass on.
    bool failed(int code);
    void clearError() { m_lastError = {}; }

    sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
    SqliteError m_lastError;
};

// A statement prepared once and run many times; finalized with the object.
class SqliteStatement
{
public:
    SqliteStatement(SqliteDb &db, const char *sql);
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;
    ~SqliteStatement();

    bool isValid() const { return m_statement != nullptr; }

    // Parameters count from 1. A NaN or an empty optional is stored as NULL. Text is copied,
    // so that nothing bound can be gone by the time the statement runs. A parameter that
    // cannot be bound makes the next run fail with SQLite's reason.
    void bind(int index, qint64 value);
    void bind(int index, double value);
    void bind(int index, std::optional<double> value);
    void bind(int index, std::optional<qint64> value); // none is NULL
    void bind(int index, const QString &text);
    void bind(int index, const QByteArray &utf8);
    void bind(int index, const std::string &utf8);
    template <size_t size> void bind(int index, const std::array<char, size> &utf8)
    {
        bindText(index, utf8.data(), qsizetype(size));
    }

    // The next row: true while there is one; false at the end or on a failure (see done()).
    // The first step of a run clears the connection's last failure.
    bool next();
    // Runs a statement that returns no rows and makes it ready for the next run.
    bool run();
    // True when the last next() ran out of rows rather than failing.
    bool done() const { return m_done; }

    qint64 integer(int column) const;
    std::optional<qint64> optionalInteger(int column) const;
    std::optional<double> real(int column) const;
    QString text(int column) const;
    QByteArray utf8(int column) const;

private:
    void bindText(int index, const char *utf8, qsizetype size);
    void bound(int code);

    SqliteDb &m_db;
    sqlite3_stmt *m_statement = nullptr;
    bool m_done = false;
    bool m_stepping = false; // between the first row of a run and its end
    int m_bindFailure = 0; // SQLite's code of a bind that failed since the last run, or 0
};

} // namespace uac
