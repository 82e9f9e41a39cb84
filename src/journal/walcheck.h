#pragma once

#include <QString>
#include <QtGlobal>

namespace uac {

// How many pages of the write-ahead log at `path` SQLite will not take back into its file:
// those written in the log's present round (they carry its salts) that follow a page whose
// checksum does not hold, so that recovery stops before them. A log cut short by a crash
// mid-write, or pages left over from an earlier round, lose nothing that was committed and
// count 0; so does a log that is missing, empty or no log at all.
qint64 pagesLostInLog(const QString &path);

} // namespace uac
