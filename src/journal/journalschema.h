#pragma once

namespace uac {

class SqliteDb;

// The layout of the journal's tables, kept as the file's user_version.
constexpr int journalSchemaVersion = 1;

// Makes the tables and indexes in a file that has none yet (user_version 0); leaves a file
// made before alone.
bool createJournalSchema(SqliteDb &db);

} // namespace uac
