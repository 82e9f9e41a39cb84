// --runs, --report and --export as a quality engineer meets them: the real program, run with no
// display, on a real journal file in a temporary folder; what it prints and the files it writes.
#include "../support/knownjournal.h"
#include "../support/testfiles.h"

#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <set>

using namespace uac;

namespace {

struct Ran
{
    int status = -1;
    QString out;
    QString err;
};

// The program in `workFolder`, reading the journal in `journalFolder`, with no display at all
// and its times in UTC.
Ran runProgram(
    const QStringList &arguments, const QString &journalFolder, const QString &workFolder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *variable : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
        environment.remove(QString::fromLatin1(variable));
    environment.insert(QStringLiteral("UACURRENT_JOURNAL"), journalFolder);
    environment.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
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

// The text of a PDF as pdftotext lays it out, pages ended by form feeds.
QString pdfText(const QString &pdf)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
        { QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
            QStringLiteral("-") });
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0)
        return {};
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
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
        m_report = pdfText(m_work.filePath(QStringLiteral("run1.pdf")));
        QVERIFY(!m_report.isEmpty());
    }

    void runsAreListedNewestFirst()
    {
        const Ran listed = run({ "--runs" });
        QCOMPARE(listed.status, 0);
        QStringList lines = listed.out.split(u'\n', Qt::SkipEmptyParts);
        for (QString &line : lines)
            line = line.simplified();
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], QStringLiteral("Run Lot Operator Port Start End Samples Yield Cpu"));
        QVERIFY2(lines[1].startsWith(u"3 L-2025-119 Alan Turing 2025-12-17 ")
                && lines[1].endsWith(u" not ended — — —"),
            qPrintable(lines[1]));
        QVERIFY2(
            lines[2].startsWith(u"2 L-2025-118 Alan Turing COM3 ") && lines[2].endsWith(u" 0 — —"),
            qPrintable(lines[2]));
        QCOMPARE(lines[3],
            QStringLiteral("1 L-2025-117 Grace Hopper COM3 2025-12-17 08:30:00 +00:00 "
                           "2025-12-17 08:30:08 +00:00 7 71.43 % 0.22"));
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
        QTest::newRow("the limit at the start") << "Limit 40.000 µA at the start of the run";
        QTest::newRow("the limit's change")
            << "changed at sample 5, 2025-12-17 08:30:05 +00:00: from 40.000 to 30.000 µA";
        QTest::newRow("counts") << "Samples 7 Pass 5 Fail 2 Yield 71.43 %";
        QTest::newRow("mean and sigma") << "Mean 20.000 µA σ (n−1) 14.9666 µA";
        QTest::newRow("extremes") << "Minimum 10.000 µA Maximum 50.000 µA";
        QTest::newRow("latest limit and Cpu") << "Limit 30.000 µA (changed) Cpu 0.22";
        QTest::newRow("event of the port") << "Port COM3 opened";
        QTest::newRow("event of the device") << "Limit sent ok";
        QTest::newRow("change among the events") << "Limit changed from 40.000 to 30.000 µA";
        QTest::newRow("page of pages") << "page 1 of 1";
    }
    void reportHoldsTheRunsRecord()
    {
        QFETCH(QString, expected);
        QVERIFY2(m_report.simplified().contains(expected), qPrintable(m_report));
    }

    // Every event is in the report, however many pages they take, and each page says which of
    // how many it is.
    void reportTakesAsManyPagesAsItsEvents()
    {
        const Ran made = run({ "--report", "last", "-o", "last.pdf" });
        QVERIFY2(made.status == 0, qPrintable(made.err));
        const QString text = pdfText(m_work.filePath(QStringLiteral("last.pdf")));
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
