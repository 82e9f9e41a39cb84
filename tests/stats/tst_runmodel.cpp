#include "responses/measurementstream.h"
#include "stats/runcsv.h"
#include "stats/runmodel.h"

#include <QDateTime>
#include <QTest>
#include <cmath>
#include <limits>

using uac::MeasurementRecord;
using uac::MeasurementStream;
using uac::ResponseView;
using uac::RunEvent;
using uac::RunEventEntry;
using uac::RunModel;

namespace {

// A measurement as the main window publishes it; current NaN for an unreadable one.
MeasurementRecord record(qint64 sample, double current, double limit = 40.0)
{
    MeasurementRecord r;
    r.sample = sample;
    r.readable = !std::isnan(current);
    r.current = current;
    r.currentText = r.readable ? QString::number(current, 'f', 4) : QStringLiteral("abc");
    r.reading = QStringLiteral("1A2B");
    r.limit = limit;
    r.verdict = r.readable && current <= limit ? ResponseView::Verdict::Pass
                                               : ResponseView::Verdict::Fail;
    r.wallMs = 1700000000000 + sample * 100;
    return r;
}

const double unreadable = std::numeric_limits<double>::quiet_NaN();

} // namespace

class TestRunModel : public QObject
{
    Q_OBJECT

    MeasurementStream m_stream;
    std::unique_ptr<RunModel> m_model;

    void make(qsizetype history = RunModel::defaultHistory, qsizetype events = RunModel::defaultEvents)
    {
        if (m_model)
            m_stream.unsubscribe(m_model.get());
        m_model = std::make_unique<RunModel>(history, events);
        m_stream.subscribe(m_model.get());
    }

private slots:
    void init() { make(); }
    void cleanup()
    {
        m_stream.unsubscribe(m_model.get());
        m_model.reset();
    }

    void historyKeepsTheNewestPoints()
    {
        for (qint64 sample = 1; sample <= 25000; ++sample)
            m_stream.publish(record(sample, 30.0 + sample % 7));
        const uac::RunHistory &history = m_model->history();
        QCOMPARE(history.size(), qsizetype(10000));
        QCOMPARE(history.at(0).sample, qint64(15001));
        QCOMPARE(history.newest().sample, qint64(25000));
        QCOMPARE(history.newest().current, 30.0 + 25000 % 7);
        QCOMPARE(m_model->statistics().samples(), qint64(25000));
        const std::vector<uac::RunPoint> last = history.newestPoints(100);
        QCOMPARE(last.size(), size_t(100));
        QCOMPARE(last.front().sample, qint64(24901));
    }

    void countResetStartsANewRun()
    {
        m_stream.publish(record(1, 45.0));
        m_stream.publish(record(2, 20.0));
        m_stream.publishReset();
        QCOMPARE(m_model->statistics().samples(), qint64(0));
        QVERIFY(!m_model->statistics().mean());
        QVERIFY(m_model->history().isEmpty());
        QCOMPARE(m_model->histogram().total(), qint64(0));
        QCOMPARE(m_model->events().at(0).kind, RunEventEntry::Kind::CountsReset);
        m_stream.publish(record(1, 30.0));
        QCOMPARE(m_model->statistics().samples(), qint64(1));
        QCOMPARE(m_model->statistics().fails(), qint64(0));
        QCOMPARE(*m_model->statistics().mean(), 30.0);
    }

    void unreadableCountsAsAFailWithoutAValue()
    {
        m_stream.publish(record(1, 10.0));
        m_stream.publish(record(2, unreadable));
        QCOMPARE(m_model->statistics().samples(), qint64(2));
        QCOMPARE(m_model->statistics().fails(), qint64(1));
        QCOMPARE(*m_model->statistics().mean(), 10.0);
        QCOMPARE(m_model->histogram().total(), qint64(1));
        QVERIFY(!m_model->history().newest().readable);
    }

    void histogramStaysBoundedAndExact()
    {
        // Values spread ever wider: the bins widen, every value is still counted once, and
        // each one lies in the bin whose bounds hold it.
        const qint64 added = 5000;
        for (int i = 0; i < added; ++i)
            m_stream.publish(record(i + 1, 40.0 + (i % 2 ? 1 : -1) * i * 0.01));
        const uac::RunHistogram &histogram = m_model->histogram();
        QCOMPARE(histogram.total(), added);
        qint64 counted = 0;
        for (int bin = 0; bin < uac::RunHistogram::binCount; ++bin)
            counted += histogram.count(bin);
        QCOMPARE(counted, added);
        const int first = *histogram.firstUsed();
        const int last = *histogram.lastUsed();
        QVERIFY(histogram.lowerBound(first) <= 40.0 - 49.99 + 1e-9);
        QVERIFY(histogram.lowerBound(last) + histogram.binWidth() > 40.0 + 49.99);
        // The middle value 40.000 has a bin of its own range.
        m_stream.publishReset();
        m_stream.publish(record(1, 40.0));
        m_stream.publish(record(2, 40.002));
        m_stream.publish(record(3, 40.002));
        QCOMPARE(histogram.binWidth(), 0.001);
        QCOMPARE(histogram.count(*histogram.lastUsed()), qint64(2));
        QCOMPARE(histogram.lowerBound(*histogram.lastUsed()), 40.002);
    }

    void eventsAreKeptNewestFirst()
    {
        m_stream.publishEvent(RunEvent::Kind::PortOpened, QStringLiteral("COM1"));
        QCOMPARE(m_model->portState(), RunModel::PortState::Open);
        m_stream.publishEvent(RunEvent::Kind::CommandSent, QStringLiteral("Get Limit"));
        m_stream.publishEvent(RunEvent::Kind::Status, QStringLiteral("Test limit read from device"));
        m_stream.publishEvent(RunEvent::Kind::PortLost, QStringLiteral("COM1: the device is gone"));
        QCOMPARE(m_model->portState(), RunModel::PortState::Lost);
        QCOMPARE(m_model->portText(), QStringLiteral("COM1: the device is gone"));
        const uac::RunEventLog &events = m_model->events();
        QCOMPARE(events.size(), qsizetype(4));
        QCOMPARE(events.at(0).kind, RunEventEntry::Kind::PortLost);
        QCOMPARE(events.at(1).text, QStringLiteral("Test limit read from device"));
        QCOMPARE(events.at(3).kind, RunEventEntry::Kind::PortOpened);
        m_stream.publishEvent(RunEvent::Kind::PortClosed, QStringLiteral("COM1"));
        QCOMPARE(m_model->portState(), RunModel::PortState::NoneOpen);
    }

    // A log failure at line rate, alternating with unreadable measurements, collapses into two
    // entries with counts and cannot push the port's opening out of a short list.
    void floodsAreCollapsed()
    {
        make(RunModel::defaultHistory, 5);
        m_stream.publishEvent(RunEvent::Kind::PortOpened, QStringLiteral("COM1"));
        for (int i = 1; i <= 100000; ++i) {
            m_stream.publishEvent(RunEvent::Kind::Status,
                QStringLiteral("Log not written (%1 waiting): /x/CurrentData.csv: No such file").arg(i));
            if (i % 3 == 0)
                m_stream.publishEvent(RunEvent::Kind::Status,
                    QStringLiteral("Unreadable measurement: 0110,1A2B,%1x").arg(i));
        }
        const uac::RunEventLog &events = m_model->events();
        QCOMPARE(events.size(), qsizetype(3));
        QCOMPARE(events.at(0).text,
            QStringLiteral("Log not written (100000 waiting): /x/CurrentData.csv: No such file"));
        QCOMPARE(events.at(0).repeats, qint64(100000));
        QCOMPARE(events.at(1).repeats, qint64(33333));
        QCOMPARE(events.at(2).kind, RunEventEntry::Kind::PortOpened);
        // Different messages fill the list up to its bound, the oldest leaving first.
        for (const char *text : { "Limit sent ok", "Controller reset", "Port COM2 busy" })
            m_stream.publishEvent(RunEvent::Kind::Status, QString::fromLatin1(text));
        QCOMPARE(events.size(), qsizetype(5));
        QCOMPARE(events.at(0).text, QStringLiteral("Port COM2 busy"));
        QVERIFY(events.at(4).text.startsWith(QStringLiteral("Unreadable measurement: ")));
    }

    void limitChangeIsAnEvent()
    {
        m_stream.publish(record(1, 39.0, 40.0));
        m_stream.publish(record(2, 39.0, 38.5));
        QCOMPARE(m_model->events().at(0).kind, RunEventEntry::Kind::LimitChanged);
        QCOMPARE(m_model->events().at(0).text, QStringLiteral("Limit changed from 40.000 to 38.500 µA"));
        QCOMPARE(m_model->statistics().fails(), qint64(1));
    }

    void csvHoldsThePoints()
    {
        m_stream.publish(record(1, 39.871));
        m_stream.publish(record(2, unreadable));
        m_stream.publish(record(3, 40.5));
        const QList<QByteArray> lines = uac::runCsv(m_model->history().newestPoints(3)).split('\n');
        QCOMPARE(lines.size(), 5); // header, three points, nothing after the last CR LF
        QCOMPARE(lines[0], QByteArray("time,sample,current_uA,reading,limit_uA,verdict\r"));
        const QList<QByteArray> first = lines[1].chopped(1).split(',');
        QCOMPARE(first.size(), 6);
        QDateTime time = QDateTime::fromString(QString::fromLatin1(first[0]), Qt::ISODateWithMs);
        QCOMPARE(time.toMSecsSinceEpoch(), qint64(1700000000100));
        QCOMPARE(first.mid(1), (QList<QByteArray> { "1", "39.871", "0x1A2B", "40.000", "PASS" }));
        QCOMPARE(lines[2].chopped(1).split(',').mid(1),
            (QList<QByteArray> { "2", "", "0x1A2B", "40.000", "FAIL" }));
        QCOMPARE(lines[3].chopped(1).split(',').mid(1),
            (QList<QByteArray> { "3", "40.500", "0x1A2B", "40.000", "FAIL" }));
    }
};

QTEST_GUILESS_MAIN(TestRunModel)
#include "tst_runmodel.moc"
