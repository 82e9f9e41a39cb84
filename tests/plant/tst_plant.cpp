// The publisher against a real mosquitto, as the monitor's broker panel sees it through Plant:
// a journal that cannot be read while the broker is there is told, not shown as connected, and
// what waits in it goes out once it can be read again.
#include "broker.h"
#include "journal/journal.h"
#include "journal/journaloutbox.h"
#include "plant/mqttlibrary.h"
#include "plant/plant.h"
#include "subscriber.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace uac;
using uac::test::Broker;
using uac::test::Subscriber;

class TestPlant : public QObject
{
    Q_OBJECT

    // Once for the process, as main() has it.
    const MqttLibrary m_mqtt;

    static PlantOptions plantAt(quint16 port)
    {
        PlantOptions options;
        options.host = QStringLiteral("127.0.0.1");
        options.port = port;
        options.bench = QStringLiteral("b1");
        options.site = QStringLiteral("hall");
        options.retryFirstMs = 100;
        options.retryLongestMs = 400;
        return options;
    }

private slots:
    void unreadableJournalIsShownUntilItReads()
    {
        Broker broker;
        Subscriber subscriber;
        QVERIFY2(broker.start(), qPrintable(broker.errorString()));
        QVERIFY2(subscriber.start(broker.port(), QStringLiteral("uacurrent/v2/hall/b1/#")),
            qPrintable(subscriber.errorString()));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("journal.sqlite"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("not a journal\n") > 0);
        }

        Plant plant(plantAt(broker.port()), std::make_shared<JournalOutbox>(), path);
        const QString unreadable = QStringLiteral("the journal %1 cannot be read: ").arg(path);
        QTRY_VERIFY2(plant.reason().startsWith(unreadable), qPrintable(plant.reason()));
        QCOMPARE(plant.state(), PlantLink::State::Waiting);
        // The broker hears the bench all the same.
        QTRY_COMPARE(subscriber.count("/state"), 1);

        // A journal with measurements waiting takes the file's place.
        {
            JournalOptions options { dir.filePath(QStringLiteral("made")) };
            options.outbox = true;
            Journal journal(options);
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            journal.startRun(RunStart { QString(), QString(), QStringLiteral("b1"),
                QStringLiteral("COM1"), QStringLiteral("1.00.01"), now, {} });
            for (qint64 sample = 1; sample <= 20; ++sample)
                journal.record(MeasurementRecord { sample, 1.5, QStringLiteral("1.5"),
                    QStringLiteral("000F"), 40.0, ResponseView::Verdict::Pass, sample, now });
            QVERIFY(journal.close());
            QVERIFY(QFile::remove(path));
            QVERIFY(QFile::rename(journal.path(), path));
        }
        QTRY_COMPARE(plant.state(), PlantLink::State::Connected);
        QCOMPARE(plant.reason(), QString());
        QTRY_COMPARE(subscriber.count("/measurement"), 20);
    }
};

QTEST_GUILESS_MAIN(TestPlant)
#include "tst_plant.moc"
