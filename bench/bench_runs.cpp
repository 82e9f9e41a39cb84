// What past runs cost: the PDF report of a run of --measurements measurements read from the
// journal, and the monitor's list of a journal of --runs runs. The journal is written straight
// into a temporary file first. Prints "report_measurements", "report_ms", "report_bytes",
// "export_ms", "runs_listed", "runs_list_median_ms" and "runs_list_max_ms" for bench/run.

#include "app/monitor/monitorruns.h"
#include "app/monitor/monitorwindow.h"
#include "benchrig.h"
#include "journal/journalschema.h"
#include "journal/sqlitedb.h"
#include "journal/utcstamp.h"
#include "pastrun/pastrun.h"
#include "report/runreport.h"
#include "stats/runmodel.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

using namespace uac;
using namespace uac::bench;

namespace {

constexpr int listTimings = 7;
constexpr qint64 startMs = 1765960200000; // 2025-12-17T08:30:00Z

std::string stamp(qint64 ms)
{
    const UtcStamp utc = utcStamp(ms);
    return std::string(utc.data(), utc.size());
}

// `runs` ended runs of `each` measurements, and then one run of `big` measurements, currents
// spread around the limit as a real run has them.
bool writeJournal(const QString &path, int runs, qint64 each, qint64 big)
{
    SqliteDb db;
    if (!db.open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) || !createJournalSchema(db)
        || !db.exec("BEGIN"))
        return false;
    SqliteStatement run(db,
        "INSERT INTO runs (lot, operator, host, port, version, start_utc, end_utc, end_reason, "
        "samples, passes, fails, mean_ua, sigma_ua, min_ua, max_ua, limit_ua, cpu) "
        "VALUES (?, 'bench', 'bench', 'COM1', '1.00.01', ?, ?, 'reset', ?, ?, 0, 30, 3, 20, 40, "
        "45, 1.67)");
    SqliteStatement measurement(db,
        "INSERT INTO measurements (run, sample, monotonic_ns, wall_utc, current_ua, reading, "
        "limit_ua, verdict) VALUES (?, ?, ?, ?, ?, '80001234', ?, ?)");
    const std::string pass = "PASS";
    const std::string fail = "FAIL";
    qint64 wall = startMs;
    for (int i = 0; i <= runs; ++i) {
        const qint64 count = i < runs ? each : big;
        run.bind(1, QStringLiteral("LOT-%1").arg(i + 1));
        run.bind(2, QString::fromStdString(stamp(wall)));
        run.bind(3, QString::fromStdString(stamp(wall + count * 10 + 1000)));
        run.bind(4, count);
        run.bind(5, count);
        if (!run.run())
            return false;
        const qint64 id = db.lastInsertId();
        for (qint64 sample = 1; sample <= count; ++sample) {
            const double current = std::round((30.0 + 9.0 * std::sin(double(sample) * 0.37)
                                                  + double(sample % 7) * 0.3)
                                       * 1000.0)
                / 1000.0;
            const double limit = sample < count / 2 ? 40.0 : 38.0;
            measurement.bind(1, id);
            measurement.bind(2, sample);
            measurement.bind(3, sample * 1562500);
            measurement.bind(4, QString::fromStdString(stamp(wall += 10)));
            measurement.bind(5, current);
            measurement.bind(6, limit);
            measurement.bind(7, current <= limit ? pass : fail);
            if (!measurement.run())
                return false;
        }
        wall += 60000;
    }
    return db.exec("COMMIT");
}

} // namespace

int main(int argc, char *argv[])
{
    useOffscreenPlatform();
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("The cost of a long run's report and of the list of many runs."));
    parser.addHelpOption();
    const QCommandLineOption measurementsOption(QStringLiteral("measurements"),
        QStringLiteral("measurements of the reported run (default: 1000000)"),
        QStringLiteral("count"), QStringLiteral("1000000"));
    const QCommandLineOption runsOption(QStringLiteral("runs"),
        QStringLiteral("runs in the journal besides it (default: 1000)"), QStringLiteral("count"),
        QStringLiteral("1000"));
    parser.addOption(measurementsOption);
    parser.addOption(runsOption);
    parser.process(app);
    const qint64 measurements = parser.value(measurementsOption).toLongLong();
    const int runs = parser.value(runsOption).toInt();
    if (measurements <= 0 || runs < 0) {
        std::fprintf(stderr, "uacurrent-bench-runs: give positive numbers\n");
        return 2;
    }

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("journal.sqlite"));
    if (!writeJournal(path, runs, 10, measurements)) {
        std::fprintf(stderr, "uacurrent-bench-runs: the journal could not be written\n");
        return 1;
    }

    // The report: read from the journal, figured, decimated, laid out, written whole.
    QElapsedTimer timer;
    timer.start();
    PastRunReader reader;
    std::optional<JournalRun> newest;
    std::optional<PastRun> past;
    if (reader.open(path) && (newest = reader.find(QStringLiteral("last"))))
        past = reader.load(*newest);
    RunReport report;
    const QString pdf = folder.filePath(QStringLiteral("report.pdf"));
    if (!past || !report.write(*past, pdf)) {
        std::fprintf(stderr, "uacurrent-bench-runs: no report: %s %s\n",
            qPrintable(reader.errorString()), qPrintable(report.errorString()));
        return 1;
    }
    const qint64 reportMs = timer.elapsed();
    const qint64 reportBytes = QFileInfo(pdf).size();

    timer.restart();
    const std::optional<QByteArray> csv = reader.measurementsCsv(newest->id);
    const qint64 exportMs = timer.elapsed();
    if (!csv)
        return 1;

    // The list of runs as the monitor opens it, drawn on the screen.
    RunModel model;
    MonitorWindow window(model);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    std::vector<double> listMs;
    for (int i = 0; i < listTimings; ++i) {
        timer.restart();
        window.runs()->setJournalPath(path);
        window.runs()->runList()->repaint();
        listMs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(listMs.begin(), listMs.end());

    std::printf("report_measurements: %lld\n", past->statistics.samples());
    std::printf("report_ms: %lld\n", reportMs);
    std::printf("report_bytes: %lld\n", reportBytes);
    std::printf("export_ms: %lld\n", exportMs);
    std::printf("runs_listed: %d\n", window.runs()->runList()->topLevelItemCount());
    std::printf("runs_list_median_ms: %.1f\n", listMs[listMs.size() / 2]);
    std::printf("runs_list_max_ms: %.1f\n", listMs.back());
    return 0;
}
