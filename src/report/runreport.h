#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace uac {

struct PastRun;

// A run's report as a PDF to file with a lot's record, on A4 with "page N of M" on each page:
// the lot, operator, host, port, program version, start and end, the limit and each change of
// it, the statistics, the chart and histogram of the whole run, and all of its events over as
// many pages as they take. Needs a QGuiApplication (for fonts), not a window.
class RunReport
{
public:
    // The PDF's bytes.
    std::optional<QByteArray> pdf(const PastRun &run);
    // Writes the PDF as `path`, whole or not at all.
    bool write(const PastRun &run, const QString &path);

    QString errorString() const { return m_error; }

private:
    QString m_error;
};

} // namespace uac
