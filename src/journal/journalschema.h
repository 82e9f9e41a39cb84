#pragma once

namespace uac {

class SqliteDb;

// The layout of the journal's tables, kept as the file's user_version. Version 2 added whether
// each measurement reached the plant's broker.
// Version 3 gave each run its key, and an event its repeats.
// Version 4 gave each run the site and bench it was published under.
// Version 5 named a run's capability right: its old "cpu" became "ppu", beside Cpu and n.
// Version 6 gave an event its detail for programs: the control limits of a baseline, the rule
// and value of an alarm.
constexpr int journalSchemaVersion = 6;

// Makes the tables and indexes in a file that has none yet (user_version 0) and brings a file
// of an older layout up to this one; leaves a file of this layout alone.
bool createJournalSchema(SqliteDb &db);

} // namespace uac
