// A past run's report as a reader sees its pages: its text, and the geometry it painted. A
// measurement beyond the chart's scale is an arrow at the edge it lies beyond, never a point
// that silently vanishes; every limit is named, clear of the others; a column of many
// measurements reads as a range, not as one.
#include "../support/knownjournal.h"
#include "../support/pdftext.h"
#include "pastrun/pastrun.h"
#include "report/runreport.h"
#include "stats/limitlabels.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <ctime>
#include <map>

using namespace uac;

namespace {

constexpr qint64 hourMs = 3600000;

// One measurement of a run written below: its current (none: unreadable) and the limit.
struct Written
{
    std::optional<double> current;
    double limit;
};

// Writes run `number` of the journal, an hour after the one before: its measurements a second
// apart from 08:30:01 on (UTC), and before sample s of `limitEvents` the event that set its
// limit, half a second ahead (at 0, an event before any measurement).
void writeRun(Journal &journal, int number, const std::vector<Written> &measurements,
    const std::map<qint64, RunEvent> &limitEvents)
{
    const qint64 start = test::knownStartMs + qint64(number - 1) * hourMs;
    journal.startRun(RunStart { QStringLiteral("L-%1").arg(number), QStringLiteral("Kim"),
        QStringLiteral("bench-7"), QStringLiteral("COM3"), QStringLiteral("1.00.01"), start, {} });
    // An event before any measurement, as the one at sample 0.
    if (const auto first = limitEvents.find(0); first != limitEvents.end()) {
        RunEvent told = first->second;
        told.wallMs = start + 500;
        journal.event(told);
    }
    for (qint64 sample = 1; sample <= qint64(measurements.size()); ++sample) {
        const qint64 wall = start + sample * 1000;
        if (const auto event = limitEvents.find(sample); event != limitEvents.end()) {
            RunEvent told = event->second;
            told.wallMs = wall - 500;
            journal.event(told);
        }
        const Written &m = measurements[size_t(sample - 1)];
        const bool pass = m.current && *m.current <= m.limit;
        journal.record(MeasurementRecord { sample, m.current,
            m.current ? QString::number(*m.current, 'f', 3) : QStringLiteral("x?"),
            test::knownReading(sample), m.limit,
            pass ? ResponseView::Verdict::Pass : ResponseView::Verdict::Fail, sample * 1000000,
            wall });
    }
    journal.endRun(RunEnd { QStringLiteral("reset"), start + qint64(measurements.size() + 1) * 1000,
        summaryOf(RunStatistics()) });
}

RunEvent limitEvent(EventKind kind, double limit)
{
    return RunEvent { kind, QString(), 0, 0, limit };
}

// The runs the reports are made of:
// 1. the limit entered as 40, read from the device as 335, sent to it as 3305, entered as 30,
//    60 measurements of which 4 fail at 30: 56 / 60 = 93.33 %;
// 2. 30 measurements against 40 read from the device, all passing;
// 3. no measurement;
// 4. 20 measurements against 40 entered, samples 5 and 9 unreadable: 18 / 20 = 90.00 %;
// 5. 20,000 measurements, each column of the chart spread over most of its height.
bool writeRuns(const QString &folder)
{
    JournalOptions options { folder };
    options.keepDays = 100000; // runs of a year ago stay whole
    Journal journal(options);
    std::vector<Written> changes;
    for (qint64 s = 1; s <= 60; ++s) {
        const double limit = s <= 40 ? 40.0 : s <= 45 ? 335.0 : s <= 50 ? 3305.0 : 30.0;
        changes.push_back({ s <= 50 ? 10.0 + double(s % 10) : 25.0 + double(s % 10), limit });
    }
    writeRun(journal, 1, changes,
        { { 1, limitEvent(EventKind::LimitEntered, 40.0) },
            { 41, limitEvent(EventKind::LimitRead, 335.0) },
            { 46, limitEvent(EventKind::LimitSent, 3305.0) },
            { 51, limitEvent(EventKind::LimitEntered, 30.0) } });
    writeRun(journal, 2, std::vector<Written>(30, Written { 12.5, 40.0 }),
        { { 1, limitEvent(EventKind::LimitRead, 40.0) } });
    // A run is kept with an event at least: the port it opened.
    writeRun(journal, 3, {}, { { 0, RunEvent { EventKind::PortOpened, QStringLiteral("COM3") } } });
    std::vector<Written> unreadable(20, Written { 21.0, 40.0 });
    unreadable[4].current = std::nullopt;
    unreadable[8].current = std::nullopt;
    writeRun(journal, 4, unreadable, { { 1, limitEvent(EventKind::LimitEntered, 40.0) } });
    std::vector<Written> dense;
    for (qint64 s = 1; s <= 20000; ++s)
        dense.push_back({ 10.0 + double((s * 7919) % 1000) / 100.0, 40.0 });
    writeRun(journal, 5, dense, { { 1, limitEvent(EventKind::LimitEntered, 40.0) } });
    return journal.close(120000);
}

// A run of 300 measurements between 2 and 5 µA against a limit of 8, but for sample 150 of
// `odd` µA.
PastRun runWith(double odd)
{
    constexpr double limit = 8.0;
    PastRun run;
    run.run.id = 1;
    run.run.startUtc = QStringLiteral("2026-01-05T08:00:00.000Z");
    run.run.hasMeasurements = true;
    for (qint64 sample = 1; sample <= 300; ++sample) {
        const double current = sample == 150 ? odd : 2.0 + double(sample % 7) * 0.5;
        const bool pass = current <= limit;
        run.points.add(sample, current, pass);
        run.statistics.add(current, pass, limit);
        run.histogram.add(current, pass);
    }
    run.limits = { { 1.0, 300.0, limit } };
    return run;
}

// The pages of `pdf` as pictures, at twice a screen's resolution.
std::vector<QImage> pages(const QByteArray &pdf, const QTemporaryDir &work)
{
    const QString file = work.filePath(QStringLiteral("report.pdf"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(pdf) != pdf.size())
        return {};
    out.close();
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"),
        { QStringLiteral("-r"), QStringLiteral("192"), QStringLiteral("-png"), file,
            work.filePath(QStringLiteral("page")) });
    if (!pdftoppm.waitForFinished(60000) || pdftoppm.exitCode() != 0)
        return {};
    std::vector<QImage> images;
    const QStringList names
        = QDir(work.path()).entryList({ QStringLiteral("page*.png") }, QDir::Files, QDir::Name);
    for (const QString &name : names)
        images.emplace_back(work.filePath(name));
    return images;
}

// The colour the report marks a value beyond the scale with (reddish purple), as a PDF
// renderer gives it back.
bool isOffScaleColour(QRgb pixel)
{
    const auto near = [](int value, int wanted) { return std::abs(value - wanted) <= 12; };
    return near(qRed(pixel), 204) && near(qGreen(pixel), 121) && near(qBlue(pixel), 167);
}

// Where the arrows of that colour point on the pages: "up" when the mark is narrowest at its
// top (its tip), "down" when at its bottom, "" when there is none.
QString arrowOn(const std::vector<QImage> &images)
{
    for (const QImage &image : images) {
        std::vector<int> rowWidths;
        for (int y = 0; y < image.height(); ++y) {
            int width = 0;
            for (int x = 0; x < image.width(); ++x)
                width += isOffScaleColour(image.pixel(x, y)) ? 1 : 0;
            if (width > 0)
                rowWidths.push_back(width);
        }
        if (rowWidths.size() >= 3)
            return rowWidths.front() < rowWidths.back() ? QStringLiteral("up")
                                                        : QStringLiteral("down");
    }
    return QString();
}

// The longest run of pixels of the pass colour straight down any column of `image`.
int longestPassStroke(const QImage &image)
{
    const auto isPass = [](QRgb pixel) {
        return std::abs(qRed(pixel) - 0) <= 12 && std::abs(qGreen(pixel) - 114) <= 12
            && std::abs(qBlue(pixel) - 178) <= 12;
    };
    int longest = 0;
    for (int x = 0; x < image.width(); ++x) {
        int run = 0;
        for (int y = 0; y < image.height(); ++y) {
            run = isPass(image.pixel(x, y)) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

// The marks' labels that lie over another label or an arrow, named; empty when none does.
QStringList overlaps(const std::vector<LimitMark> &marks)
{
    QStringList found;
    for (size_t i = 0; i < marks.size(); ++i) {
        for (size_t j = 0; j < marks.size(); ++j) {
            if (i == j)
                continue;
            const QRectF &label = marks[i].label.rect;
            if (j > i && label.intersects(marks[j].label.rect))
                found << marks[i].label.text + QStringLiteral(" over ") + marks[j].label.text;
            if (!marks[j].onScale && label.intersects(arrowRect(marks[j])))
                found << marks[i].label.text + QStringLiteral(" over the arrow of ")
                        + QString::number(marks[j].limit);
        }
    }
    return found;
}

} // namespace

class TestRunReport : public QObject
{
    Q_OBJECT

    QTemporaryDir m_journal;
    PastRunReader m_reader;

    std::optional<PastRun> load(qint64 id)
    {
        const std::optional<JournalRun> found = m_reader.find(QString::number(id));
        return found ? m_reader.load(*found) : std::nullopt;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty(),
            "pdftoppm (package poppler-utils) is needed to look at the reports");
        // The report's times in UTC, as the expected texts give them.
        qputenv("TZ", "UTC");
        ::tzset();
        QVERIFY(writeRuns(m_journal.path()));
        QVERIFY2(m_reader.open(m_journal.filePath(QStringLiteral("journal.sqlite"))),
            qPrintable(m_reader.errorString()));
    }

    // What the report says of a run, and what it painted: the limits it names on the chart and
    // on the histogram, none over another or over an arrow.
    void reportOfARun_data()
    {
        QTest::addColumn<qint64>("run");
        QTest::addColumn<double>("minimumYield"); // NaN: no rule
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<double>>("chartLimits"); // the chart's marks, in order
        QTest::addColumn<QList<double>>("histogramLimits"); // marked on the histogram

        QTest::newRow("limit changes, accepted")
            << qint64(1) << 90.0
            << QStringList { "40.000 sample 1 sample 40 entered 40 40 0 100.00 % 08:30:01 08:30:40",
                   "335.000 sample 41 sample 45 read from the device 5 5 0 100.00 % 08:30:41 "
                   "08:30:45",
                   "3305.000 sample 46 sample 50 sent to the device 5 5 0 100.00 % 08:30:46 "
                   "08:30:50",
                   "30.000 sample 51 sample 60 entered 10 6 4 60.00 % 08:30:51 08:31:00",
                   "ACCEPTED The yield of 93.33 % (56 of 60 parts passed, each as judged against "
                   "the limit in force when it was measured) is at least the minimum yield of "
                   "90.00 %" }
            << QList<double> { 40.0, 335.0, 3305.0, 30.0 }
            << QList<double> { 40.0, 335.0, 3305.0, 30.0 };
        QTest::newRow("limit changes, rejected")
            << qint64(1) << 95.0
            << QStringList { "REJECTED The yield of 93.33 % (56 of 60 parts passed",
                   "is below the minimum yield of 95.00 %" }
            << QList<double> { 40.0, 335.0, 3305.0, 30.0 }
            << QList<double> { 40.0, 335.0, 3305.0, 30.0 };
        QTest::newRow("no change")
            << qint64(2) << 99.5
            << QStringList { "40.000 sample 1 sample 30 read from the device 30 30 0 100.00 % "
                             "09:30:01 09:30:30",
                   "ACCEPTED The yield of 100.00 % (30 of 30 parts passed" }
            << QList<double> { 40.0 } << QList<double> { 40.0 };
        QTest::newRow("no measurement")
            << qint64(3) << 90.0
            << QStringList { "Limits in force No measurement, so no limit was in force.",
                   "NO VERDICT The run holds no measurement to judge against the minimum "
                   "yield of 90.00 %",
                   "Currents of the whole run", "No measurement in this run" }
            << QList<double> {} << QList<double> {};
        QTest::newRow("unreadable measurements, a yield at the minimum")
            << qint64(4) << 90.0
            << QStringList { "ACCEPTED The yield of 90.00 % (18 of 20 parts passed" }
            << QList<double> { 40.0 } << QList<double> { 40.0 };
        QTest::newRow("unreadable measurements, no rule")
            << qint64(4) << double(NAN)
            << QStringList { "40.000 sample 1 sample 20 entered 20 18 2 90.00 % 11:30:01 11:30:20",
                   "Samples 20 Pass 18 Fail 2 Yield 90.00 %",
                   "NO VERDICT No acceptance rule is set" }
            << QList<double> { 40.0 } << QList<double> { 40.0 };
    }

    void reportOfARun()
    {
        QFETCH(qint64, run);
        QFETCH(double, minimumYield);
        QFETCH(QStringList, texts);
        QFETCH(QList<double>, chartLimits);
        QFETCH(QList<double>, histogramLimits);
        const std::optional<PastRun> past = load(run);
        QVERIFY2(past, qPrintable(m_reader.errorString()));
        ReportContext context;
        if (!std::isnan(minimumYield))
            context.settings.minimumYield = minimumYield;
        context.settingsFile = QStringLiteral("plant.conf");
        context.madeMs = test::knownStartMs;
        RunReport report(context);
        const std::optional<QByteArray> pdf = report.pdf(*past);
        QVERIFY2(pdf, qPrintable(report.errorString()));

        QTemporaryDir work;
        const QString text = uac::test::pdfText(*pdf, work.path()).simplified();
        for (const QString &part : texts)
            QVERIFY2(text.contains(part), qPrintable(part + u'\n' + text));

        const PaintedPictures &painted = report.painted();
        QVERIFY(painted.chart);
        QList<double> marked;
        for (const LimitMark &mark : painted.chart->limits) {
            marked << mark.limit;
            QVERIFY2(!mark.label.text.isEmpty(), qPrintable(QString::number(mark.limit)));
            QVERIFY(painted.chart->plot.contains(mark.label.rect));
        }
        QCOMPARE(marked, chartLimits);
        QCOMPARE(overlaps(painted.chart->limits), QStringList());
        // Nor over a measurement: a label hides no point of the chart.
        if (painted.points) {
            const StripGeometry &g = *painted.chart;
            for (const MappedColumn &column : painted.points->columns) {
                for (const double value :
                    { column.passLow, column.passHigh, column.failLow, column.failHigh }) {
                    const QPointF point(column.x, g.y.pixel(value));
                    for (const LimitMark &mark : g.limits)
                        QVERIFY2(!std::isfinite(value) || !mark.label.rect.contains(point),
                            qPrintable(mark.label.text
                                + QStringLiteral(" over a point at %1").arg(value)));
                }
            }
        }

        marked.clear();
        if (painted.histogram) {
            std::vector<LimitMark> marks = painted.histogram->earlierLimits;
            if (painted.histogram->limit)
                marks.push_back(*painted.histogram->limit);
            for (const LimitMark &mark : marks)
                marked << mark.limit;
            QCOMPARE(overlaps(marks), QStringList());
        }
        QCOMPARE(marked, histogramLimits);
    }

    // A column of the chart that stands for many passes is a pale band with a point at each
    // end: no stroke of the pass colour longer than a point runs down the page.
    void denseColumnsReadAsRanges()
    {
        const std::optional<PastRun> past = load(5);
        QVERIFY2(past, qPrintable(m_reader.errorString()));
        RunReport report(ReportContext {});
        const std::optional<QByteArray> pdf = report.pdf(*past);
        QVERIFY2(pdf, qPrintable(report.errorString()));
        QVERIFY(report.painted().points && report.painted().points->dense);
        QTemporaryDir work;
        const std::vector<QImage> images = pages(*pdf, work);
        QVERIFY(!images.empty());
        // Page 1 holds the chart, not the histogram, whose bars are of the pass colour too.
        const QString firstPage = uac::test::pdfText(*pdf, work.path()).section(u'\f', 0, 0);
        QVERIFY(firstPage.contains(u"Currents of the whole run"));
        QVERIFY(!firstPage.contains(u"Distribution of the run"));
        // A point is about 4 pixels across at this resolution; a column's stroke would be
        // most of the plot's height, hundreds.
        QCOMPARE_LT(longestPassStroke(images.front()), 12);
    }

    void offScaleMeasurementMarkedOnTheChart_data()
    {
        QTest::addColumn<double>("odd");
        QTest::addColumn<QString>("arrow");

        QTest::newRow("every value on the scale") << 3.0 << QString();
        QTest::newRow("one far above the scale") << 1e308 << "up";
        QTest::newRow("one far below the scale") << -1e308 << "down";
        QTest::newRow("an infinite one above") << double(INFINITY) << "up";
    }

    void offScaleMeasurementMarkedOnTheChart()
    {
        QFETCH(double, odd);
        QFETCH(QString, arrow);
        QTemporaryDir work;
        QVERIFY(work.isValid());
        RunReport report(ReportContext {});
        const std::optional<QByteArray> pdf = report.pdf(runWith(odd));
        QVERIFY2(pdf, qPrintable(report.errorString()));
        const std::vector<QImage> images = pages(*pdf, work);
        QVERIFY(!images.empty());
        QCOMPARE(arrowOn(images), arrow);
    }
};

QTEST_MAIN(TestRunReport)
#include "tst_runreport.moc"
