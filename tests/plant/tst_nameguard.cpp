// Whether another program publishes under the bench's name, as the bench's state topic tells:
// what each message means for setting the topic right, and for a connection that is then lost.
#include "plant/nameguard.h"

#include <QTest>

using namespace uac;

namespace {

QByteArray state(const char *word, const char *instance)
{
    return QByteArrayLiteral("{\"instance\":\"") + instance + "\",\"state\":\"" + word + "\"}";
}

} // namespace

class TestNameGuard : public QObject
{
    Q_OBJECT

private slots:
    void otherInstanceHeardThenLost_data()
    {
        QTest::addColumn<QByteArray>("heard"); // at 1000 ms
        QTest::addColumn<bool>("reconnectedSince");
        QTest::addColumn<qint64>("lostAtMs");
        QTest::addColumn<bool>("setRight");
        QTest::addColumn<bool>("takenOver");
        // clang-format off
        QTest::newRow("its own online") << state("online", "me") << false << qint64(1500) << false << false;
        QTest::newRow("its own last will") << state("offline", "me") << false << qint64(1500) << true << false;
        QTest::newRow("another's last will, lost at once")
            << state("offline", "other") << false << qint64(1500) << true << true;
        QTest::newRow("another's online, lost at once")
            << state("online", "other") << false << qint64(1500) << true << true;
        QTest::newRow("another heard, lost just within the window")
            << state("online", "other") << false << qint64(6000) << true << true;
        QTest::newRow("another heard, lost long after")
            << state("online", "other") << false << qint64(6001) << true << false;
        QTest::newRow("another heard on an earlier connection")
            << state("online", "other") << true << qint64(1500) << true << false;
        // clang-format on
    }
    void otherInstanceHeardThenLost()
    {
        QFETCH(QByteArray, heard);
        QFETCH(bool, reconnectedSince);
        QFETCH(qint64, lostAtMs);
        NameGuard guard("me");
        guard.connected();
        QTEST(guard.stateMessage(heard, 1000), "setRight");
        if (reconnectedSince)
            guard.connected();
        QTEST(guard.takenOver(lostAtMs), "takenOver");
    }
};

QTEST_GUILESS_MAIN(TestNameGuard)
#include "tst_nameguard.moc"
