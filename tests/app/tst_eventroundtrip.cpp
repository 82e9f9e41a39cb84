// A run's events as the monitor lists them live, and as the same run reads back from a real
// journal file: in the monitor's past run and in its report, every event reads alike.
#include "../support/pdftext.h"
#include "journal/journal.h"
#include "journal/journalrecorder.h"
#include "pastrun/pastrun.h"
#include "report/runreport.h"
#include "responses/responsetexts.h"
#include "stats/liverun.h"
#include "stats/runmodel.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace uac;

namespace {

QStringList listed(const RunEventLog &events)
{
    QStringList rows;
    for (qsizetype i = events.size() - 1; i >= 0; --i) {
        const RunEventEntry &entry = events.at(i);
        rows << (entry.repeats > 1 ? QStringLiteral("%1 ×%2").arg(entry.text).arg(entry.repeats)
                                   : entry.text);
    }
    return rows;
}

} // namespace

class TestEventRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void pastRunListsWhatTheLiveRunListed()
    {
        QTemporaryDir dir;
        MeasurementStream stream;
        LiveRun liveRun(stream);
        RunModel live(liveRun);
        stream.subscribe(&live);
        qint64 wall = 1765960200000;
        qint64 sample = 0;
        const auto event = [&](EventKind kind, const QString &text, double limit = 0.0) {
            wall += 10;
            stream.publishEvent(RunEvent { kind, text, 0, wall, limit });
        };
        const auto measure = [&](double current, double limit) {
            wall += 10;
            ++sample;
            stream.publish(MeasurementRecord { sample, current, QString::number(current, 'f', 3),
                QStringLiteral("1A%1").arg(sample), limit,
                current <= limit ? ResponseView::Verdict::Pass : ResponseView::Verdict::Fail,
                sample * 1000000, wall });
        };
        {
            Journal journal(JournalOptions { dir.path() });
            JournalRecorder recorder(journal, liveRun);
            stream.subscribe(&recorder);
            recorder.startRun(stream.run());
            // Two limits in a row: the same kind of event, each its own.
            event(EventKind::LimitEntered, {}, 35.0);
            event(EventKind::LimitEntered, {}, 33.0);
            event(EventKind::PortOpened, QStringLiteral("COM3"));
            measure(20.0, 33.0);
            event(EventKind::LimitEntered, {}, 30.0);
            measure(20.0, 30.0);
            event(EventKind::CommandSent, QStringLiteral("W 30.000"));
            event(EventKind::LimitSent, {}, 30.0);
            event(EventKind::Status, limitSentOk);
            event(EventKind::LimitRead, {}, 25.0);
            event(EventKind::Status, limitReadStatus);
            event(EventKind::Refused, QStringLiteral("Read Limit: no port open"));
            event(EventKind::Status, QStringLiteral("Read Limit: no port open"));
            for (int i = 0; i < 3; ++i)
                event(EventKind::Broker, QStringLiteral("Broker waiting: lost %1").arg(i));
            event(EventKind::PortLost, QStringLiteral("device unplugged"));
            // Judged against a limit no event told: the change shows in the measurement.
            measure(20.0, 45.0);
            recorder.endRun(QStringLiteral("closing"));
            stream.unsubscribe(&recorder);
            QVERIFY(journal.close());
        }

        PastRunReader reader;
        QVERIFY2(reader.open(dir.filePath(QStringLiteral("journal.sqlite"))),
            qPrintable(reader.errorString()));
        const std::optional<JournalRun> run = reader.find(QStringLiteral("last"));
        QVERIFY(run);
        const std::optional<PastRun> past = reader.load(*run);
        QVERIFY2(past, qPrintable(reader.errorString()));

        const QStringList shownLive = listed(live.events());
        QCOMPARE(listed(past->events), shownLive);
        QCOMPARE(shownLive,
            QStringList({ QStringLiteral("Limit changed from 35.000 to 33.000 µA (entered)"),
                QStringLiteral("Port COM3 opened"),
                QStringLiteral("Limit changed from 33.000 to 30.000 µA (entered)"),
                QStringLiteral("Sent: W 30.000"), QStringLiteral("Limit sent ok"),
                QStringLiteral("Limit changed from 30.000 to 25.000 µA (read from the device)"),
                QStringLiteral("Test limit read from device (25.000 µA)"),
                QStringLiteral("Read Limit: no port open"),
                QStringLiteral("Broker waiting: lost 2 ×3"),
                QStringLiteral("Port lost: device unplugged"),
                QStringLiteral("Limit changed from 25.000 to 45.000 µA") }));

        RunReport report;
        const std::optional<QByteArray> pdf = report.pdf(*past);
        QVERIFY2(pdf, qPrintable(report.errorString()));
        const QString printed = uac::test::pdfText(*pdf, dir.path(), uac::test::PdfText::Flowing);
        for (const QString &row : shownLive)
            QVERIFY2(printed.contains(row.section(QStringLiteral(" ×"), 0, 0)), qPrintable(row));
    }
};

QTEST_MAIN(TestEventRoundTrip)
#include "tst_eventroundtrip.moc"
