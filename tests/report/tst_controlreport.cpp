// A run's report with its control chart, as a reader finds it in the PDF's text: the chart's
// page under its title with the baseline it judged by, and the run's alarms with their
// acknowledgement, from a run written through the real stream into a real journal.
#include "../support/pdftext.h"
#include "journal/journal.h"
#include "journal/journalrecorder.h"
#include "pastrun/pastrun.h"
#include "report/runreport.h"
#include "stats/liverun.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <array>

using namespace uac;

namespace {

constexpr std::array<double, 5> within { -0.2, -0.1, 0.0, 0.1, 0.2 };
constexpr std::array<double, 5> steady { 10.0, 10.2, 9.9, 10.1, 9.8 };

} // namespace

class TestControlReport : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // A run with a baseline of 25 steady subgroups, then `drifting` subgroups at 10.5 µA, the
    // alarms acknowledged when `acknowledged`.
    std::optional<PastRun> writeRun(int drifting, bool acknowledged)
    {
        QTemporaryDir journalDir;
        {
            MeasurementStream stream;
            LiveRun live(stream);
            Journal journal(JournalOptions { journalDir.path() });
            JournalRecorder recorder(journal, live);
            stream.subscribe(&recorder);
            recorder.startRun(stream.run());
            live.control().startBaseline(QStringLiteral("lot L-12 on the new probe card"));
            qint64 sample = 0;
            for (int subgroup = 0; subgroup < 25 + drifting; ++subgroup)
                for (const double offset : within) {
                    const double current
                        = (subgroup < 25 ? steady[size_t(subgroup) % 5] : 10.5) + offset;
                    ++sample;
                    stream.publish(MeasurementRecord { sample, current, QString::number(current),
                        QStringLiteral("0001"), 40.0, ResponseView::Verdict::Pass, sample,
                        1800000000000 + sample * 1000 });
                }
            if (acknowledged)
                live.control().acknowledge();
            recorder.endRun(QStringLiteral("closed"));
            stream.unsubscribe(&recorder);
            if (!journal.close())
                return std::nullopt;
        }
        PastRunReader reader;
        if (!reader.open(journalDir.filePath(QStringLiteral("journal.sqlite"))))
            return std::nullopt;
        const std::optional<JournalRun> run = reader.find(QStringLiteral("last"));
        return run ? reader.load(*run) : std::nullopt;
    }

private slots:
    void alarmsAndTheirAcknowledgementInTheReport_data()
    {
        QTest::addColumn<int>("drifting");
        QTest::addColumn<bool>("acknowledged");
        QTest::addColumn<int>("alarms");
        QTest::newRow("three alarms acknowledged") << 5 << true << 3;
        QTest::newRow("one alarm standing") << 1 << false << 1;
        QTest::newRow("steady, none") << 0 << false << 0;
    }
    void alarmsAndTheirAcknowledgementInTheReport()
    {
        QFETCH(int, drifting);
        QFETCH(bool, acknowledged);
        QFETCH(int, alarms);
        const std::optional<PastRun> run = writeRun(drifting, acknowledged);
        QVERIFY(run);
        RunReport report { ReportContext {} };
        const std::optional<QByteArray> pdf = report.pdf(*run);
        QVERIFY2(pdf, qPrintable(report.errorString()));
        const QString text = uac::test::pdfText(*pdf, m_dir.path(), uac::test::PdfText::Flowing);
        QVERIFY(!text.isEmpty());

        QVERIFY(text.contains(QStringLiteral("Control chart of the subgroup means")));
        QVERIFY(text.contains(QStringLiteral("Subgroups of 5 currents, judged by the Western "
                                             "Electric rules 1–4 against the baseline set")));
        QVERIFY(text.contains(QStringLiteral("UCL 10.226")));
        // The capability block names the baseline's source: the run it was set in.
        const QString source = QStringLiteral("Baseline set %1 from run %2, subgroups of 5")
                                   .arg(readableTime(run->control.baseline->setAtMs), run->run.key);
        QVERIFY2(text.simplified().contains(source),
            qPrintable(source + u'\n' + text.mid(text.indexOf(QStringLiteral("Baseline")), 300)));
        QVERIFY(text.contains(QStringLiteral("Alarms and acknowledgements")));
        QVERIFY(text.contains(
            QStringLiteral("Set baseline: lot L-12 on the new probe card (the next 25 subgroups")));
        // Each alarm twice: among the alarms, and among all the run's events.
        QCOMPARE(text.count(QStringLiteral("Out of control: rule")), qsizetype(2 * alarms));
        if (alarms > 0)
            QVERIFY(text.contains(QStringLiteral("Out of control: rule 1 (one point beyond a "
                                                 "control limit) at subgroup 26, mean 10.500 µA")));
        QCOMPARE(text.count(QStringLiteral("Alarms acknowledged: rule 1, rule 2, rule 3")),
            qsizetype(acknowledged ? 2 : 0));
    }
};

QTEST_MAIN(TestControlReport)
#include "tst_controlreport.moc"
