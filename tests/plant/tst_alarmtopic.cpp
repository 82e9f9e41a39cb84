// The bench's retained alarm topic on a real mosquitto, fed as the program feeds it: the
// stream's measurements through the live run's control chart, the journal's recorder and the
// plant's access. A consumer that subscribes late finds the alarms latched now, and after the
// operator's acknowledgement finds them gone, the baseline's limits still there.
#include "app/plantaccess.h"
#include "broker.h"
#include "journal/journal.h"
#include "journal/journalrecorder.h"
#include "plant/mqttlibrary.h"
#include "stats/liverun.h"
#include "subscriber.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <array>

using namespace uac;
using uac::test::Broker;
using uac::test::Subscriber;

namespace {

const QString alarmTopic = QStringLiteral("uacurrent/v2/hall/b1/alarm");

// What a consumer subscribing now hears first on the alarm topic: the retained payload; empty
// when nothing is retained there.
QJsonObject retainedAlarms(quint16 port, QString *error)
{
    Subscriber late;
    if (!late.start(port, alarmTopic)) {
        *error = late.errorString();
        return {};
    }
    // A retained message comes right after the subscription is confirmed.
    if (!QTest::qWaitFor([&late] { return late.count("/alarm") > 0; }, 1000)) {
        *error = QStringLiteral("nothing retained on the alarm topic");
        return {};
    }
    error->clear();
    return QJsonDocument::fromJson(late.payloads("/alarm").first()).object();
}

QStringList texts(const QJsonObject &payload)
{
    QStringList told;
    for (const QJsonValue &alarm : payload.value(QStringLiteral("alarms")).toArray())
        told << alarm.toObject().value(QStringLiteral("text")).toString();
    return told;
}

} // namespace

class TestAlarmTopic : public QObject
{
    Q_OBJECT

    // Once for the process, as main() has it.
    const MqttLibrary m_mqtt;

private slots:
    void retainedUntilAcknowledged()
    {
        Broker broker;
        QVERIFY2(broker.start(), qPrintable(broker.errorString()));
        Subscriber events;
        QVERIFY2(events.start(broker.port(), QStringLiteral("uacurrent/v2/hall/b1/event")),
            qPrintable(events.errorString()));
        QTemporaryDir dir;
        JournalOptions journalOptions { dir.path() };
        journalOptions.outbox = true;
        PlantOptions options;
        options.host = QStringLiteral("127.0.0.1");
        options.port = broker.port();
        options.bench = QStringLiteral("b1");
        options.site = QStringLiteral("hall");

        MeasurementStream stream;
        LiveRun live(stream);
        Journal journal(journalOptions);
        JournalRecorder recorder(journal, live);
        stream.subscribe(&recorder);
        recorder.startRun(stream.run());
        PlantAccess plant(stream, live, recorder, journal.outbox(), journal.path(), options);

        // A baseline of 25 steady subgroups, centre 10 µA, then five subgroups at 10.5 µA.
        constexpr std::array<double, 5> spread { -0.2, -0.1, 0.0, 0.1, 0.2 };
        constexpr std::array<double, 5> steady { 10.0, 10.2, 9.9, 10.1, 9.8 };
        live.control().startBaseline(QStringLiteral("new lot"));
        qint64 sample = 0;
        for (int subgroup = 0; subgroup < 30; ++subgroup)
            for (const double offset : spread) {
                const double current
                    = (subgroup < 25 ? steady[size_t(subgroup) % 5] : 10.5) + offset;
                ++sample;
                stream.publish(MeasurementRecord { sample, current, QString::number(current),
                    QStringLiteral("0001"), 40.0, ResponseView::Verdict::Pass, sample,
                    MeasurementStream::wallNow() });
            }
        QCOMPARE(live.control().chart().activeAlarms().size(), size_t(3));

        const auto kinds = [&events] {
            QStringList told;
            for (const QByteArray &payload : events.payloads("/event"))
                told << QJsonDocument::fromJson(payload)
                            .object()
                            .value(QStringLiteral("kind"))
                            .toString();
            return told;
        };
        // The bench tells the alarm topic before the event of each alarm: once the third event
        // is out, a consumer subscribing now can hear the alarms only as the retained message.
        QTRY_COMPARE(kinds().count(QStringLiteral("alarm")), qsizetype(3));
        QCOMPARE(kinds().count(QStringLiteral("baseline set")), qsizetype(1));
        QString error;
        const QJsonObject latched = retainedAlarms(broker.port(), &error);
        QVERIFY2(texts(latched).size() == 3,
            qPrintable(error + QString::fromUtf8(QJsonDocument(latched).toJson())));
        QCOMPARE(texts(latched),
            QStringList({ QStringLiteral("Out of control: rule 1 (one point beyond a control "
                                         "limit)"),
                QStringLiteral("Out of control: rule 2 (two of three points beyond 2 σ on one "
                               "side of the centre line)"),
                QStringLiteral("Out of control: rule 3 (four of five points beyond 1 σ on one "
                               "side of the centre line)") }));
        const QJsonObject first
            = latched.value(QStringLiteral("alarms")).toArray().first().toObject();
        QCOMPARE(
            first.value(QStringLiteral("rules")).toString(), QStringLiteral("westernElectric"));
        QCOMPARE(first.value(QStringLiteral("rule")).toInt(), 1);
        QCOMPARE(first.value(QStringLiteral("name")).toString(),
            QStringLiteral("one point beyond a control limit"));
        QCOMPARE(first.value(QStringLiteral("subgroup")).toInt(), 26);
        QCOMPARE(first.value(QStringLiteral("value")).toDouble(), 10.5);
        QVERIFY(first.value(QStringLiteral("time")).toString().endsWith(u'Z'));
        const QJsonObject baseline = latched.value(QStringLiteral("baseline")).toObject();
        QCOMPARE(QString::number(baseline.value(QStringLiteral("upper")).toDouble(), 'f', 3),
            QStringLiteral("10.226"));
        QCOMPARE(baseline.value(QStringLiteral("k")).toInt(), 5);

        QVERIFY(live.control().acknowledge());
        QTRY_COMPARE(kinds().count(QStringLiteral("alarms acknowledged")), qsizetype(1));
        const QJsonObject cleared = retainedAlarms(broker.port(), &error);
        QVERIFY2(cleared.value(QStringLiteral("alarms")).isArray() && texts(cleared).isEmpty(),
            qPrintable(error + QString::fromUtf8(QJsonDocument(cleared).toJson())));
        QCOMPARE(cleared.value(QStringLiteral("baseline")).toObject(), baseline);

        QCOMPARE(kinds().count(QStringLiteral("alarm")), qsizetype(3));

        plant.closing();
        stream.unsubscribe(&recorder);
    }
};

QTEST_GUILESS_MAIN(TestAlarmTopic)
#include "tst_alarmtopic.moc"
