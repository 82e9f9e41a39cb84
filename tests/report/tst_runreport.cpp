// A past run's report as a reader sees its pages: a measurement beyond the chart's scale is an
// arrow at the edge it lies beyond, never a point that silently vanishes.
#include "pastrun/pastrun.h"
#include "report/runreport.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using uac::PastRun;
using uac::RunReport;

namespace {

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

} // namespace

class TestRunReport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty(),
            "pdftoppm (package poppler-utils) is needed to look at the reports");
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
        RunReport report;
        const std::optional<QByteArray> pdf = report.pdf(runWith(odd));
        QVERIFY2(pdf, qPrintable(report.errorString()));
        const std::vector<QImage> images = pages(*pdf, work);
        QVERIFY(!images.empty());
        QCOMPARE(arrowOn(images), arrow);
    }
};

QTEST_MAIN(TestRunReport)
#include "tst_runreport.moc"
