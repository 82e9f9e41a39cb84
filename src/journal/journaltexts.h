#pragma once

#include <QString>

// The journal's texts: what it stores as words, and what it reports.
namespace uac::journaltexts {

inline const QString fileName = QStringLiteral("journal.sqlite");
// Below the user's data folder (~/.local/share).
inline const QString folderName = QStringLiteral("uacurrent");
// Names another folder for the journal: the demo and the benchmarks keep theirs apart.
inline constexpr char folderVariable[] = "UACURRENT_JOURNAL";
// The journal's thread, as the system lists it.
inline const QString threadName = QStringLiteral("uac-journal");

// Why a run ended.
inline const QString endReset = QStringLiteral("reset");
inline const QString endClosing = QStringLiteral("closing");
inline const QString endSignal = QStringLiteral("signal");

// The text of the event of a run whose measurements retention removed: %1 how many went.
inline const QString prunedEvent = QStringLiteral("Measurements pruned from the journal: %1");

inline const QString pass = QStringLiteral("PASS");
inline const QString fail = QStringLiteral("FAIL");

// %1 what went wrong, %2 the file.
inline const QString notWritten = QStringLiteral("Journal not written: %1 (%2)");
// Added while measurements are let go: %1 how many are held.
inline const QString droppingOldest
    = QStringLiteral("; it holds the newest %1 measurements and lets the oldest go");
// Added when a file the broker was served from is given up: %1 how many of its measurements
// had not reached the broker.
inline const QString waitingNotSent
    = QStringLiteral("; %1 measurements in it had not reached the broker and are not sent");
inline const QString waitingUnknown = QStringLiteral(
    "; the measurements in it that had not reached the broker cannot be counted and are not sent");
// %1 the log, %2 how many of its pages, %3 where the journal and its log were kept.
inline const QString logDamaged = QStringLiteral(
    "The journal's write-ahead log %1 was damaged: %2 of its pages could not be read, and what "
    "they held is not in the journal; the journal and its log as found were kept as %3");
inline const QString logDamagedNotKept = QStringLiteral(
    "The journal's write-ahead log %1 was damaged: %2 of its pages could not be read, and what "
    "they held is not in the journal; they could not be kept aside");
// %1 the file.
inline const QString goneWhileOpen = QStringLiteral(
    "The journal %1 was deleted or replaced while in use; a new journal was started");
inline const QString folderNotMade = QStringLiteral("its folder cannot be made");
// %1 the measurements that waited, %2 those of them dropped for want of room.
inline const QString writtenAgain = QStringLiteral(
    "Journal written again: %1 measurements had waited, %2 of the oldest were dropped");
// %1 the file, %2 what was wrong with it, %3 where it was kept.
inline const QString movedAside = QStringLiteral(
    "The journal %1 was damaged (%2); it was kept as %3 and a new journal was started");
inline const QString notMovedAside = QStringLiteral("damaged (%1) and it could not be moved aside");
inline const QString checkFailed = QStringLiteral("its check failed: %1");
// Why a file at the journal's path is not a journal this program may write into.
inline const QString otherProgram = QStringLiteral("it is another program's database");
// %1 the layout the file has, %2 the newest this version knows.
inline const QString unknownLayout = QStringLiteral(
    "it is a journal of layout %1, and this version of the program knows layouts up to %2");
// %1 the file, %2 why it is not this program's journal, %3 where it was kept.
inline const QString foreignMovedAside = QStringLiteral(
    "The file %1 is not a journal this program may write into (%2); it was kept as %3 and a new "
    "journal was started");
// What a reader says of such a file: %1 why.
inline const QString notAJournal = QStringLiteral("not a journal of this program (%1)");
inline const QString foreignNotMovedAside = QStringLiteral(
    "not a journal this program may write into (%1), and it could not be moved aside");
// An event of the run: %1 the number of measurements.
inline const QString measurementsDropped = QStringLiteral(
    "%1 measurements of this run are not in the journal: it could not be written and had "
    "no more room to hold them");
// At closing: %1 the number of measurements, %2 the file, %3 why.
inline const QString lostAtClosing
    = QStringLiteral("%1 measurements could not be written to the journal %2: %3");
// %1 the file, %2 the seconds waited.
inline const QString notFinished = QStringLiteral(
    "The journal %1 did not finish writing within %2 s; what it still held is lost");

} // namespace uac::journaltexts
