// --runs, --report and --export as a quality engineer meets them: the real program, run with no
// display, on a real journal file in a temporary folder; what it prints and the files it writes.
#include "../support/knownjournal.h"
#include "../support/pdftext.h"
#include "../support/testfiles.h"
#include "journal/journalretention.h"
#include "journal/sqlitedb.h"

#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <set>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace uac;

namespace {

struct Ran
{
    int status = -1;
    QString out;
    QString err;
};

// The program in `workFolder`, reading the journal in `journalFolder`, with no display at all
// and its times in UTC; its settings in `configFolder` when one is given.
Ran runProgram(const QStringList &arguments, const QString &journalFolder,
    const QString &workFolder, const QString &configFolder = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // No session either, as under cron, sudo or a service: nothing Qt could warn of.
    for (const char *variable :
        { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR" })
        environment.remove(QString::fromLatin1(variable));
    environment.insert(QStringLiteral("UACURRENT_JOURNAL"), journalFolder);
    environment.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    if (!configFolder.isEmpty())
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configFolder);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(workFolder);
    program.start(QStringLiteral(UACURRENT_PATH), arguments);
    if (!program.waitForFinished(60000))
        return {};
    return { program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
        QString::fromUtf8(program.readAllStandardOutput()),
        QString::fromUtf8(program.readAllStandardError()) };
}

// What is at `path`, for checking that it was left as it was: the kind of file and its bytes.
QString kindAndBytes(const QString &path)
{
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("<nothing>");
    if (S_ISFIFO(info.st_mode))
        return QStringLiteral("<fifo>");
    if (S_ISCHR(info.st_mode))
        return QStringLiteral("<device>");
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("<folder>");
    if (S_ISLNK(info.st_mode))
        return QStringLiteral("<link to %1>").arg(QFile::symLinkTarget(path));
    return QString::fromLatin1(test::readFile(path).toBase64());
}

} // namespace

class TestJournalCommands : public QObject
{
    Q_OBJECT

    QTemporaryDir m_journal;
    QTemporaryDir m_work;
    QString m_report; // the text of run 1's report

    Ran run(const QStringList &arguments)
    {
        return runProgram(arguments, m_journal.path(), m_work.path());
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
            "pdftotext (package poppler-utils) is needed to read the reports");
        QVERIFY(test::writeKnownJournal(m_journal.path(), 150));
        const Ran made = run({ "--report", "1", "-o", "run1.pdf" });
        QVERIFY2(made.status == 0, qPrintable(made.err));
        // Standard error stays for what went wrong.
        QCOMPARE(made.err, QString());
        m_report = uac::test::pdfFileText(m_work.filePath(QStringLiteral("run1.pdf")));
        QVERIFY(!m_report.isEmpty());
    }

    void runsAreListedNewestFirst()
    {
        const Ran listed = run({ "--runs" });
        QCOMPARE(listed.status, 0);
        QCOMPARE(listed.err, QString());
        QStringList lines = listed.out.split(u'\n', Qt::SkipEmptyParts);
        for (QString &line : lines)
            line = line.simplified();
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0],
            QStringLiteral("Run Lot Operator Port Start End Samples Yield n Cpu Ppu Not sent"));
        QVERIFY2(lines[1].startsWith(u"3 L-2025-119 Alan Turing 2025-12-17 ")
                && lines[1].endsWith(u" not ended — — — — —"),
            qPrintable(lines[1]));
        QVERIFY2(lines[2].startsWith(u"2 L-2025-118 Alan Turing COM3 ")
                && lines[2].endsWith(u" 0 — 0 — —"),
            qPrintable(lines[2]));
        QCOMPARE(lines[3],
            QStringLiteral("1 L-2025-117 Grace Hopper COM3 2025-12-17 08:30:00 +00:00 "
                           "2025-12-17 08:30:08 +00:00 7 71.43 % 6 1.88 (≥ 0.88) 0.22 (≥ -0.03)"));
    }

    void reportHoldsTheRunsRecord_data()
    {
        QTest::addColumn<QString>("expected");
        QTest::newRow("lot") << "Lot L-2025-117";
        QTest::newRow("operator") << "Operator Grace Hopper";
        QTest::newRow("host and port") << "Host bench-7 Port COM3";
        QTest::newRow("program version") << "Program version 1.00.01";
        QTest::newRow("start with its date") << "Start 2025-12-17 08:30:00 +00:00";
        QTest::newRow("end with its date and why") << "End 2025-12-17 08:30:08 +00:00 (reset)";
        QTest::newRow("bench, without one in plant.conf")
            << "Bench bench-7 (the host's name: plant.conf names no bench)";
        QTest::newRow("site, without one in plant.conf") << "Site — (plant.conf names no site)";
        QTest::newRow("made by the version of the title") << " by uA Current 1.00.01";
        QTest::newRow("no verdict without a rule") << "NO VERDICT No acceptance rule is set: ";
        QTest::newRow("the first limit's span")
            << "40.000 sample 1 sample 4 in force when the run began 4 4 0 100.00 % 08:30:01 "
               "08:30:04";
        QTest::newRow("the second limit's span")
            << "30.000 sample 5 sample 7 not in the run's events 3 1 2 33.33 % 08:30:05 08:30:07";
        QTest::newRow("lines for review and approval")
            << "Review and approval Reviewed by Name Date Signature Approved by Name Date "
               "Signature";
        QTest::newRow("counts") << "Samples 7 Pass 5 Fail 2 Yield 71.43 %";
        QTest::newRow("mean and sigma") << "Mean 20.000 µA σ (n−1) 14.9666 µA";
        QTest::newRow("extremes") << "Minimum 10.000 µA Maximum 50.000 µA";
        QTest::newRow("latest limit and n") << "Limit 30.000 µA (changed) n 6";
        QTest::newRow("Cpu and Ppu") << "Cpu 1.88 (≥ 0.88) Ppu 0.22 (≥ -0.03)";
        QTest::newRow("capability block")
            << "Capability against the upper limit Cpu 1.88, one-sided 95 % lower bound 0.88, "
               "from n = 6 readable currents Ppu 0.22, one-sided 95 % lower bound -0.03, from n "
               "= 6 readable currents Baseline none set by the end of this run Cpu = (limit − "
               "mean) / "
               "(3 σw), σw = MR̄ / 1.128";
        QTest::newRow("event of the port") << "Port COM3 opened";
        QTest::newRow("event of the device") << "Limit sent ok";
        QTest::newRow("change among the events") << "Limit changed from 40.000 to 30.000 µA";
    }
    void reportHoldsTheRunsRecord()
    {
        QFETCH(QString, expected);
        QVERIFY2(m_report.simplified().contains(expected), qPrintable(m_report));
    }

    // Each page's footer counts the pages the report has, however many its content takes.
    void footerCountsThePages()
    {
        const qsizetype pages = m_report.count(u'\f');
        QVERIFY(pages >= 2);
        for (qsizetype page = 1; page <= pages; ++page)
            QVERIFY2(m_report.simplified().contains(
                         QStringLiteral("page %1 of %2").arg(page).arg(pages)),
                qPrintable(QString::number(page)));
    }

    // The bench's plant.conf names the bench and site the report gives, and the rule its lot is
    // judged by.
    void reportTellsTheBenchAndTheVerdict_data()
    {
        QTest::addColumn<QByteArray>("plantConf");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("bench and site")
            << QByteArray("bench = line2-bench08\nsite = plant-north\n")
            << QStringList { "Bench line2-bench08 Site plant-north Host bench-7",
                   "NO VERDICT No acceptance rule is set" };
        QTest::newRow("a rule the lot meets")
            << QByteArray("minimum_yield = 71.4\n")
            << QStringList { "ACCEPTED The yield of 71.43 % (5 of 7 parts passed, each as "
                             "judged against the limit in force when it was measured) is at "
                             "least the minimum yield of 71.40 % that minimum_yield in " };
        QTest::newRow("a rule the lot misses, with its unit")
            << QByteArray("minimum_yield = 99.5 %\n")
            << QStringList { "REJECTED The yield of 71.43 % (5 of 7 parts passed",
                   "is below the minimum yield of 99.50 % that minimum_yield in " };
        QTest::newRow("a rule that is no percentage")
            << QByteArray("minimum_yield = most\n")
            << QStringList { "NO VERDICT The acceptance rule cannot be read: minimum_yield = "
                             "most in " };
    }
    void reportTellsTheBenchAndTheVerdict()
    {
        QFETCH(QByteArray, plantConf);
        QFETCH(QStringList, expected);
        QTemporaryDir config;
        QVERIFY(QDir(config.path()).mkpath(QStringLiteral("uacurrent")));
        QVERIFY(
            test::writeFile(config.filePath(QStringLiteral("uacurrent/plant.conf")), plantConf));
        QTemporaryDir work;
        const Ran made = runProgram(
            { "--report", "1", "-o", "run1.pdf" }, m_journal.path(), work.path(), config.path());
        QVERIFY2(made.status == 0, qPrintable(made.err));
        const QString text
            = uac::test::pdfFileText(work.filePath(QStringLiteral("run1.pdf"))).simplified();
        for (const QString &part : expected)
            QVERIFY2(text.contains(part), qPrintable(part + u'\n' + text));
    }

    // Every event is in the report, however many pages they take, and each page says which of
    // how many it is.
    void reportTakesAsManyPagesAsItsEvents()
    {
        const Ran made = run({ "--report", "last", "-o", "last.pdf" });
        QVERIFY2(made.status == 0, qPrintable(made.err));
        const QString text = uac::test::pdfFileText(m_work.filePath(QStringLiteral("last.pdf")));
        const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
        QVERIFY2(pages.size() > 1, qPrintable(text));
        for (qsizetype page = 0; page < pages.size(); ++page)
            QVERIFY2(pages[page].contains(
                         QStringLiteral("page %1 of %2").arg(page + 1).arg(pages.size())),
                qPrintable(pages[page]));
        std::set<int> events;
        const QRegularExpression status(QStringLiteral("Status (\\d+)"));
        for (const QRegularExpressionMatch &match : status.globalMatch(text))
            events.insert(match.captured(1).toInt());
        QCOMPARE(int(events.size()), 150);
        QCOMPARE(*events.begin(), 1);
        QCOMPARE(*events.rbegin(), 150);
    }

    // The CSV reads back to the run's measurements: every row, in order.
    void exportReadsBackToTheMeasurements()
    {
        const Ran made = run({ "--export", "1", "-o", "run1.csv" });
        QCOMPARE(made.status, 0);
        QCOMPARE(made.out, QStringLiteral("run1.csv: run 1\n"));
        QCOMPARE(made.err, QString());
        const QByteArray csv = test::readFile(m_work.filePath(QStringLiteral("run1.csv")));
        QVERIFY(csv.endsWith("\r\n"));
        QList<QByteArray> lines;
        // Every line ends in CR LF.
        for (const QByteArray &line : csv.split('\n').mid(0, csv.count('\n')))
            lines << (line.endsWith('\r') ? line.chopped(1) : line + "<no CR>");
        QCOMPARE(lines.size(), qsizetype(test::knownMeasurements.size()) + 1);
        QCOMPARE(lines[0], QByteArray("time,sample,current_uA,reading,limit_uA,verdict"));
        qint64 previousMs = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QList<QByteArray> fields = lines[i].split(',');
            QCOMPARE(fields.size(), 6);
            const test::KnownMeasurement &known = test::knownMeasurements[size_t(i - 1)];
            const QDateTime time
                = QDateTime::fromString(QString::fromUtf8(fields[0]), Qt::ISODateWithMs);
            QVERIFY2(time.isValid(), fields[0].constData());
            QVERIFY(time.toMSecsSinceEpoch() > previousMs);
            previousMs = time.toMSecsSinceEpoch();
            QCOMPARE(fields[1].toLongLong(), i);
            QCOMPARE(fields[2],
                known.current ? QByteArray::number(*known.current, 'f', 3) : QByteArray());
            QCOMPARE(fields[3], "0x" + test::knownReading(i).toLatin1());
            QCOMPARE(fields[4], QByteArray::number(known.limit, 'f', 3));
            QCOMPARE(fields[5], known.pass ? QByteArray("PASS") : QByteArray("FAIL"));
        }
    }

    // The events read back as the monitor exports them: oldest first, the limit's change among
    // them, a repeated event counted on one line, each line ended by CR LF.
    void eventsExportReadsBackToTheEvents()
    {
        QTemporaryDir journal;
        QVERIFY(test::writeKnownJournal(journal.path()));
        {
            // The same status twice in a row, as a fault that lasts says it. Kept for good, so
            // the runs of a year ago stay whole.
            JournalOptions options { journal.path() };
            options.keepDays = 100000;
            Journal writer(options);
            writer.startRun(RunStart { QStringLiteral("L-2025-120"), QStringLiteral("Kim"),
                QStringLiteral("bench-7"), QStringLiteral("COM3"), QStringLiteral("1.00.01"),
                test::knownStartMs + 60000, {} });
            for (qint64 at : { 61000, 62000 })
                writer.event(RunEvent { EventKind::Status, QStringLiteral("Log file blocked"), 0,
                    test::knownStartMs + at, 0.0 });
            QVERIFY(writer.close());
        }
        QTemporaryDir work;
        const auto exported = [&](const QString &run, const QString &file) {
            const Ran made
                = runProgram({ "--export-events", run, "-o", file }, journal.path(), work.path());
            return made.status == 0 && made.out == file + QStringLiteral(": run ") + run + u'\n'
                    && made.err.isEmpty()
                ? test::readFile(work.filePath(file))
                : QByteArray("failed: " + made.err.toUtf8());
        };
        QCOMPARE(exported(QStringLiteral("1"), QStringLiteral("events1.csv")),
            QByteArray("time,event,repeats,last_time\r\n"
                       "2025-12-17T08:30:00.010Z,Port COM3 opened,1,\r\n"
                       "2025-12-17T08:30:04.020Z,Limit sent ok,1,\r\n"
                       "2025-12-17T08:30:05.020Z,Limit changed from 40.000 to 30.000 µA,1,"
                       "\r\n"));
        QCOMPARE(exported(QStringLiteral("4"), QStringLiteral("events4.csv")),
            QByteArray("time,event,repeats,last_time\r\n"
                       "2025-12-17T08:31:01.000Z,Log file blocked,2,"
                       "2025-12-17T08:31:02.000Z\r\n"));
    }

    void failuresWriteNothing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("told");
        QTest::newRow("report of an unknown run")
            << QStringList { "--report", "99", "-o", "out.pdf" } << "out.pdf"
            << "there is no run 99 in the journal";
        QTest::newRow("export of an unknown run")
            << QStringList { "--export", "99", "-o", "out.csv" } << "out.csv"
            << "there is no run 99 in the journal";
        QTest::newRow("events of an unknown run")
            << QStringList { "--export-events", "99", "-o", "out.csv" } << "out.csv"
            << "there is no run 99 in the journal";
        QTest::newRow("events into a folder that does not exist")
            << QStringList { "--export-events", "1", "-o", "missing/out.csv" } << "missing/out.csv"
            << "missing/out.csv not written: No such file or directory";
        QTest::newRow("a run that is no number")
            << QStringList { "--report", "first", "-o", "out.pdf" } << "out.pdf"
            << "'first' names no run";
        QTest::newRow("report into a folder that does not exist")
            << QStringList { "--report", "1", "-o", "missing/out.pdf" } << "missing/out.pdf"
            << "missing/out.pdf not written: No such file or directory";
        QTest::newRow("export into a folder that does not exist")
            << QStringList { "--export", "last", "-o", "missing/out.csv" } << "missing/out.csv"
            << "missing/out.csv not written: No such file or directory";
    }
    void failuresWriteNothing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, output);
        QFETCH(QString, told);
        QTemporaryDir work;
        const Ran ran = runProgram(arguments, m_journal.path(), work.path());
        QVERIFY(ran.status > 0);
        QVERIFY2(ran.err.contains(QStringLiteral("uacurrent: ") + told), qPrintable(ran.err));
        QVERIFY(ran.out.isEmpty());
        QVERIFY(!QFile::exists(QDir(work.path()).filePath(output)));
        // Not even a temporary file stays behind.
        QCOMPARE(
            QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList());
    }

    // -o writes a regular file or a new one, never the journal (however it is named), a pipe, a
    // device, a folder, or through a link another user planted where anyone may write; what was
    // there stays as it was.
    void outputThatIsNoPlainFileIsRefused_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("run");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("told");
        const QStringList actions { "--export", "--report", "--export-events" };
        for (const QString &action : actions) {
            const QString run = action == u"--export" ? QStringLiteral("2") : QStringLiteral("1");
            const auto row = [&](const char *name) {
                return &(QTest::newRow(qPrintable(action + u' ' + QLatin1String(name)))
                    << action << run);
            };
            *row("into the journal") << "journal"
                                     << "it is the journal";
            *row("into the journal by another spelling") << "journal spelt"
                                                         << "it is the journal";
            *row("into the journal through a link") << "journal link"
                                                    << "it is the journal";
            *row("into a hard link of the journal") << "journal hard link"
                                                    << "it is the journal";
            *row("into the journal's write-ahead log") << "journal wal"
                                                       << "it is the journal";
            *row("into a pipe") << "fifo"
                                << "a pipe (FIFO), not a regular file";
            *row("into a folder") << "folder"
                                  << "a folder, not a file";
            *row("into a device") << "device"
                                  << "a device, not a regular file";
            *row("through another user's link in a folder open to all")
                << "planted link"
                << "a link of another user in a folder open to all";
        }
    }
    void outputThatIsNoPlainFileIsRefused()
    {
        QFETCH(QString, action);
        QFETCH(QString, run);
        QFETCH(QString, setup);
        QFETCH(QString, told);
        QTemporaryDir journal;
        QTemporaryDir work;
        QVERIFY(test::writeKnownJournal(journal.path()));
        const QString journalFile = QDir(journal.path()).filePath(QStringLiteral("journal.sqlite"));
        QString output = work.filePath(QStringLiteral("out"));
        QString watched = output; // what must stay as it was
        if (setup == u"journal") {
            output = watched = journalFile;
        } else if (setup == u"journal spelt") {
            watched = journalFile;
            output = journal.path() + QStringLiteral("/../") + QFileInfo(journal.path()).fileName()
                + QStringLiteral("/./journal.sqlite");
        } else if (setup == u"journal link") {
            watched = journalFile;
            QVERIFY(QFile::link(journalFile, output));
        } else if (setup == u"journal hard link") {
            watched = journalFile;
            QVERIFY(::link(QFile::encodeName(journalFile).constData(),
                        QFile::encodeName(output).constData())
                == 0);
        } else if (setup == u"journal wal") {
            output = watched = journalFile + QStringLiteral("-wal");
        } else if (setup == u"fifo") {
            QVERIFY(::mkfifo(QFile::encodeName(output).constData(), 0666) == 0);
        } else if (setup == u"folder") {
            QVERIFY(QDir().mkpath(output));
        } else if (setup == u"device") {
            if (!test::isRoot())
                QSKIP("only root makes a device node");
            // The null device's numbers, in a folder of the test's own.
            QVERIFY(
                ::mknod(QFile::encodeName(output).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0);
        } else if (setup == u"planted link") {
            if (!test::isRoot())
                QSKIP("the rule is root's");
            const QString open = work.filePath(QStringLiteral("open"));
            QVERIFY(test::makeOpenFolder(open));
            watched = work.filePath(QStringLiteral("victim"));
            QVERIFY(test::writeFile(watched, "another user's file\n"));
            output = open + QStringLiteral("/out");
            QVERIFY(test::plantLinkOfAnotherUser(watched, output));
        }
        const QString before = kindAndBytes(watched);
        const QStringList entries
            = QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

        const Ran ran = runProgram({ action, run, "-o", output }, journal.path(), work.path());
        QCOMPARE(ran.status, 1);
        QVERIFY2(ran.err.contains(QStringLiteral("uacurrent: ")) && ran.err.contains(told),
            qPrintable(ran.err));
        QVERIFY(ran.out.isEmpty());
        if (setup == u"journal wal") {
            // Reading the journal may make an empty log beside it: SQLite's, not the output.
            const QByteArray wal = test::readFile(watched, QByteArray());
            QVERIFY(!wal.startsWith("time,") && !wal.startsWith("%PDF"));
        } else {
            QCOMPARE(kindAndBytes(watched), before);
        }
        // No temporary file stays behind.
        QCOMPARE(
            QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            entries);
        // The journal is still the journal.
        QVERIFY(runProgram({ "--runs" }, journal.path(), work.path()).out.contains(u"L-2025-117"));
    }

    // A journal path that names no regular file is refused at once, never opened in a way that
    // waits: a pipe there would hold the command for good.
    void journalThatIsNoPlainFileIsRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("told");
        const QList<QStringList> commands { { "--runs" }, { "--report", "last", "-o", "out.pdf" },
            { "--export", "last", "-o", "out.csv" } };
        for (const QStringList &command : commands) {
            const auto row = [&](const char *name) {
                return &(QTest::newRow(qPrintable(command.first() + u' ' + QLatin1String(name)))
                    << command);
            };
            *row("a pipe") << "fifo"
                           << "a pipe (FIFO), not a regular file";
            *row("a folder") << "folder"
                             << "a folder, not a file";
            *row("a device") << "device"
                             << "a device, not a regular file";
            *row("another user's link in a folder open to all")
                << "planted link"
                << "a link of another user in a folder open to all";
        }
    }
    void journalThatIsNoPlainFileIsRefused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, setup);
        QFETCH(QString, told);
        QTemporaryDir folder;
        QTemporaryDir work;
        const QString journalFile = folder.filePath(QStringLiteral("journal.sqlite"));
        if (setup == u"fifo") {
            QVERIFY(::mkfifo(QFile::encodeName(journalFile).constData(), 0666) == 0);
        } else if (setup == u"folder") {
            QVERIFY(QDir().mkpath(journalFile));
        } else if (setup == u"device") {
            if (!test::isRoot())
                QSKIP("only root makes a device node");
            QVERIFY(
                ::mknod(QFile::encodeName(journalFile).constData(), S_IFCHR | 0666, makedev(1, 3))
                == 0);
        } else if (setup == u"planted link") {
            if (!test::isRoot())
                QSKIP("the rule is root's");
            QVERIFY(test::makeOpenFolder(folder.path()));
            QVERIFY(test::plantLinkOfAnotherUser(
                m_journal.filePath(QStringLiteral("journal.sqlite")), journalFile));
        }
        const QString before = kindAndBytes(journalFile);
        const Ran ran = runProgram(arguments, folder.path(), work.path());
        QCOMPARE(ran.status, 1);
        QVERIFY2(ran.err.contains(told), qPrintable(ran.err));
        QVERIFY(ran.out.isEmpty());
        QCOMPARE(kindAndBytes(journalFile), before);
        QCOMPARE(
            QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList());
    }

    // A run whose measurements retention pruned keeps its summary: the list marks it, the
    // report says so and shows the summary, and the export refuses rather than write a CSV
    // that looks like an empty run.
    void prunedRunIsToldAsPruned()
    {
        QTemporaryDir journal;
        QVERIFY(test::writeKnownJournal(journal.path()));
        {
            SqliteDb db;
            QVERIFY(db.open(QDir(journal.path()).filePath(QStringLiteral("journal.sqlite")),
                SQLITE_OPEN_READWRITE));
            JournalOptions options { journal.path() };
            const qint64 later = test::knownStartMs + qint64(options.keepDays + 1) * 86400000;
            std::optional<qint64> held;
            QCOMPARE(pruneJournal(db, options, later, 0, &held), 2);
        }
        QTemporaryDir work;
        const auto ranHere = [&](const QStringList &arguments) {
            return runProgram(arguments, journal.path(), work.path());
        };

        const Ran listed = ranHere({ "--runs" });
        QCOMPARE(listed.status, 0);
        QStringList lines = listed.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        for (QString &line : lines)
            line = line.simplified();
        QVERIFY2(lines[3].startsWith(u"1 L-2025-117 ")
                && lines[3].endsWith(u" 7 (pruned) 71.43 % 6 1.88 (≥ 0.88) 0.22 (≥ -0.03)"),
            qPrintable(lines[3]));
        QVERIFY2(lines[2].startsWith(u"2 L-2025-118 ") && lines[2].endsWith(u" 0 — —"),
            qPrintable(lines[2]));
        QVERIFY2(lines[1].startsWith(u"3 L-2025-119 ") && lines[1].contains(u" 3 (pruned) "),
            qPrintable(lines[1]));

        const Ran exported = ranHere({ "--export", "1", "-o", "run1.csv" });
        QCOMPARE(exported.status, 1);
        QVERIFY(exported.out.isEmpty());
        QVERIFY2(exported.err.contains(QStringLiteral("the measurements of run 1 were pruned from "
                                                      "the journal on "))
                && exported.err.contains(QStringLiteral("its summary counted 7 samples")),
            qPrintable(exported.err));
        QVERIFY(!QFile::exists(work.filePath(QStringLiteral("run1.csv"))));

        const Ran reported = ranHere({ "--report", "1", "-o", "run1.pdf" });
        QVERIFY2(reported.status == 0, qPrintable(reported.err));
        const QString text
            = uac::test::pdfFileText(work.filePath(QStringLiteral("run1.pdf"))).simplified();
        QVERIFY2(text.contains(QStringLiteral("Measurements pruned from the journal on ")),
            qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Samples 7 Pass 5 Fail 2 Yield 71.43 %")),
            qPrintable(text));
        QVERIFY2(
            text.contains(QStringLiteral("Mean 20.000 µA σ (n−1) 14.9666 µA")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("Samples 0")), qPrintable(text));
    }

    // An emoji in a lot prints as itself, not as an empty box: the report takes it from a font
    // that has it (a wrench, which DejaVu Sans lacks), and that font is in the PDF.
    void emojiInANamePrints()
    {
        QTemporaryDir journal;
        {
            Journal writer(JournalOptions { journal.path() });
            writer.startRun(RunStart { QString::fromUcs4(U"L-\U0001F527-7"), QStringLiteral("Kim"),
                QStringLiteral("bench-7"), QStringLiteral("COM3"), QStringLiteral("1.00.01"),
                test::knownStartMs, {} });
            QVERIFY(writer.close());
        }
        QTemporaryDir work;
        const Ran made
            = runProgram({ "--report", "1", "-o", "run.pdf" }, journal.path(), work.path());
        QVERIFY2(made.status == 0, qPrintable(made.err));
        QProcess pdffonts;
        pdffonts.start(QStringLiteral("pdffonts"), { work.filePath(QStringLiteral("run.pdf")) });
        QVERIFY(pdffonts.waitForFinished(60000));
        const QByteArray fonts = pdffonts.readAllStandardOutput();
        QVERIFY2(fonts.contains("Symbola"), fonts.constData());
    }

    // Without a journal there is nothing to list or report, and the program says why.
    void noJournalIsTold_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("runs") << QStringList { "--runs" };
        QTest::newRow("report") << QStringList { "--report", "last", "-o", "out.pdf" };
    }
    void noJournalIsTold()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir empty;
        const Ran ran = runProgram(arguments, empty.path(), empty.path());
        QVERIFY(ran.status > 0);
        QVERIFY2(ran.err.contains(QStringLiteral("cannot be read")), qPrintable(ran.err));
        QCOMPARE(
            QDir(empty.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList());
    }
};

QTEST_GUILESS_MAIN(TestJournalCommands)
#include "tst_journalcommands.moc"
