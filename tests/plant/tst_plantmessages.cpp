// The plant's topics and payloads as a subscriber reads them: JSON that any parser takes, with
// every field in place, whatever the device sent.
#include "journal/journaloutboxreader.h"
#include "plant/plantmessages.h"
#include "stats/runstatistics.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace uac;

namespace {

const QString key = QStringLiteral("0f1e2d3c4b5a69788796a5b4c3d2e1f0");

} // namespace

class TestPlantMessages : public QObject
{
    Q_OBJECT

private slots:
    void topicsAreVersionedPerSiteAndBench()
    {
        const PlantTopics topics(QStringLiteral("hall 2"), QStringLiteral("bänk-7"));
        QCOMPARE(topics.measurement, QByteArray("uacurrent/v2/hall 2/b\xc3\xa4nk-7/measurement"));
        QCOMPARE(topics.run, QByteArray("uacurrent/v2/hall 2/b\xc3\xa4nk-7/run"));
        QCOMPARE(topics.event, QByteArray("uacurrent/v2/hall 2/b\xc3\xa4nk-7/event"));
        QCOMPARE(topics.state, QByteArray("uacurrent/v2/hall 2/b\xc3\xa4nk-7/state"));
        QCOMPARE(topics.trend, QByteArray("uacurrent/v2/hall 2/b\xc3\xa4nk-7/trend"));
    }

    void measurementReadsBackWhole_data()
    {
        QTest::addColumn<std::optional<double>>("current");
        QTest::addColumn<QByteArray>("reading");
        QTest::addColumn<bool>("pass");
        QTest::addColumn<QJsonValue>("currentRead");
        QTest::newRow("a pass") << std::optional(12.345) << QByteArray("1A2B") << true
                                << QJsonValue(12.345);
        QTest::newRow("unreadable: current null")
            << std::optional<double>() << QByteArray("1A2B") << false << QJsonValue();
        QTest::newRow("the shortest exact number")
            << std::optional(0.1) << QByteArray("0001") << true << QJsonValue(0.1);
        QTest::newRow("a reading with quotes, backslash and control bytes")
            << std::optional(1.0) << QByteArray("a\"b\\c\x01\x1f") << false << QJsonValue(1.0);
        QTest::newRow("a reading in UTF-8") << std::optional(-3.5)
                                            << QByteArray("\xc2\xb5"
                                                          "A")
                                            << true << QJsonValue(-3.5);
    }
    void measurementReadsBackWhole()
    {
        QFETCH(std::optional<double>, current);
        QFETCH(QByteArray, reading);
        QFETCH(bool, pass);
        QFETCH(QJsonValue, currentRead);
        const OutboxMeasurement measurement { 77, key.toUtf8(), 345, "2026-12-17T08:30:44.123Z",
            current, reading, 40.0, pass };
        QJsonParseError error;
        const QJsonDocument json = QJsonDocument::fromJson(measurementPayload(measurement), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonObject object = json.object();
        QCOMPARE(object.keys(),
            QStringList({ "current", "limit", "reading", "run", "sample", "time", "verdict" }));
        QCOMPARE(object.value(QStringLiteral("run")).toString(), key);
        QCOMPARE(object.value(QStringLiteral("sample")).toInteger(), 345);
        QCOMPARE(object.value(QStringLiteral("time")).toString(),
            QStringLiteral("2026-12-17T08:30:44.123Z"));
        QCOMPARE(object.value(QStringLiteral("current")), currentRead);
        QCOMPARE(object.value(QStringLiteral("reading")).toString(), QString::fromUtf8(reading));
        QCOMPARE(object.value(QStringLiteral("limit")).toDouble(), 40.0);
        QCOMPARE(object.value(QStringLiteral("verdict")).toString(),
            pass ? QStringLiteral("PASS") : QStringLiteral("FAIL"));
    }

    void runTellsCountsYieldAndTimes_data()
    {
        QTest::addColumn<qint64>("samples");
        QTest::addColumn<qint64>("passes");
        QTest::addColumn<std::optional<qint64>>("end");
        QTest::addColumn<QJsonValue>("yield");
        QTest::addColumn<QJsonValue>("endRead");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QJsonValue>("limit");
        // clang-format off
        QTest::newRow("going on") << qint64(8) << qint64(6) << std::optional<qint64>()
                                  << QJsonValue(75.0) << QJsonValue() << QString()
                                  << QJsonValue(30.0);
        // Before its first measurement a run has the limit in force.
        QTest::newRow("ended, nothing measured")
            << qint64(0) << qint64(0) << std::optional<qint64>(86400000) << QJsonValue()
            << QJsonValue(QStringLiteral("1970-01-02T00:00:00.000Z")) << QStringLiteral("reset")
            << QJsonValue(40.0);
        // clang-format on
    }
    void runTellsCountsYieldAndTimes()
    {
        QFETCH(qint64, samples);
        QFETCH(qint64, passes);
        QFETCH(std::optional<qint64>, end);
        QFETCH(QJsonValue, yield);
        QFETCH(QJsonValue, endRead);
        QFETCH(QString, reason);
        PlantRun run { key, QStringLiteral("L-17"), QStringLiteral("Zoë"), QStringLiteral("COM3"),
            1000, end, reason, 40.0, RunSummary {} };
        if (samples > 0)
            run.summary.limit = 30.0;
        run.summary.samples = samples;
        run.summary.passes = passes;
        run.summary.fails = samples - passes;
        run.summary.mean = 12.5;
        run.summary.cpu = std::nan("");
        const QJsonObject json = QJsonDocument::fromJson(runPayload(run)).object();
        QCOMPARE(json.value(QStringLiteral("run")).toString(), key);
        QCOMPARE(json.value(QStringLiteral("lot")).toString(), QStringLiteral("L-17"));
        QCOMPARE(json.value(QStringLiteral("operator")).toString(), QStringLiteral("Zoë"));
        QCOMPARE(json.value(QStringLiteral("port")).toString(), QStringLiteral("COM3"));
        QCOMPARE(json.value(QStringLiteral("samples")).toInteger(), samples);
        QCOMPARE(json.value(QStringLiteral("fails")).toInteger(), samples - passes);
        QCOMPARE(json.value(QStringLiteral("yield")), yield);
        QCOMPARE(json.value(QStringLiteral("mean")).toDouble(), 12.5);
        QCOMPARE(json.value(QStringLiteral("sigma")), QJsonValue());
        QCOMPARE(json.value(QStringLiteral("cpu")), QJsonValue());
        QCOMPARE(json.value(QStringLiteral("start")).toString(),
            QStringLiteral("1970-01-01T00:00:01.000Z"));
        QCOMPARE(json.value(QStringLiteral("end")), endRead);
        QCOMPARE(json.value(QStringLiteral("end_reason")),
            reason.isEmpty() ? QJsonValue() : QJsonValue(reason));
        QTEST(json.value(QStringLiteral("limit")), "limit");
    }

    // A run's capability goes out by its right names, each with n and its lower bound: the run
    // 10, 20, 30, an unreadable one, 40 and 50 µA against 40 µA.
    void runTellsCapability()
    {
        RunStatistics statistics;
        for (const std::optional<double> current :
            { std::optional(10.0), std::optional(20.0), std::optional(30.0),
                std::optional<double>(), std::optional(40.0), std::optional(50.0) })
            statistics.add(current, current && *current <= 40.0, 40.0);
        const PlantRun run { key, QString(), QString(), QString(), 1000, std::nullopt, QString(),
            40.0, summaryOf(statistics) };
        const QJsonObject json = QJsonDocument::fromJson(runPayload(run)).object();
        const auto shown = [&json](const char *name) {
            return QString::number(json.value(QLatin1String(name)).toDouble(), 'f', 2);
        };
        QCOMPARE(json.value(QStringLiteral("n")).toInteger(), 5);
        QCOMPARE(shown("ppu"), QStringLiteral("0.21"));
        QCOMPARE(shown("cpu"), QStringLiteral("0.38"));
        QCOMPARE(shown("ppu_lower"), QStringLiteral("-0.06"));
        QCOMPARE(shown("cpu_lower"), QStringLiteral("0.05"));
    }

    // An event names its run and its place in it, by which a consumer drops one that came
    // twice; an event that came again right after itself is told again under the same place,
    // with how often and when last.
    void eventNamesItsRunPlaceAndRepeats_data()
    {
        QTest::addColumn<qint64>("repeats");
        QTest::addColumn<std::optional<qint64>>("last");
        QTest::addColumn<QJsonValue>("lastRead");
        // clang-format off
        QTest::newRow("first told") << qint64(1) << std::optional<qint64>() << QJsonValue();
        QTest::newRow("told again with its repeats")
            << qint64(5986) << std::optional<qint64>(9000)
            << QJsonValue(QStringLiteral("1970-01-01T00:00:09.000Z"));
        // clang-format on
    }
    void eventNamesItsRunPlaceAndRepeats()
    {
        QFETCH(qint64, repeats);
        QFETCH(std::optional<qint64>, last);
        const QJsonObject json = QJsonDocument::fromJson(
            eventPayload(PlantEvent { key, 7, 1000, QStringLiteral("status"),
                QStringLiteral("Log not written"), repeats, last }))
                                     .object();
        QCOMPARE(
            json.keys(), QStringList({ "kind", "last", "repeats", "run", "seq", "text", "time" }));
        QCOMPARE(json.value(QStringLiteral("run")).toString(), key);
        QCOMPARE(json.value(QStringLiteral("seq")).toInteger(), 7);
        QCOMPARE(json.value(QStringLiteral("time")).toString(),
            QStringLiteral("1970-01-01T00:00:01.000Z"));
        QCOMPARE(json.value(QStringLiteral("kind")).toString(), QStringLiteral("status"));
        QCOMPARE(json.value(QStringLiteral("repeats")).toInteger(), repeats);
        QTEST(json.value(QStringLiteral("last")), "lastRead");
    }

    void stateIsOnlineOrOffline()
    {
        QCOMPARE(QJsonDocument::fromJson(statePayload(true, "a1"))
                     .object()
                     .value(QStringLiteral("state")),
            QJsonValue(QStringLiteral("online")));
        QCOMPARE(QJsonDocument::fromJson(statePayload(false, "a1"))
                     .object()
                     .value(QStringLiteral("state")),
            QJsonValue(QStringLiteral("offline")));
    }
};

QTEST_GUILESS_MAIN(TestPlantMessages)
#include "tst_plantmessages.moc"
