/*
 * Feeds byte chunks to a CommandResponder and compares what it answers and which limit it holds
 * afterwards. Each data row gives the address, the echo mode, the chunks in order of arrival and
 * the joined answers expected. The rows cover the get command "$0050", the set command "$0051"
 * with eight hex digits, and input that must be ignored. A separate test checks that reset() drops
 * a command received only in part.
 */
#include "commandresponder.h"

#include <QTest>

using uac::devsim::CommandResponder;

class TestCommandResponder : public QObject
{
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void resetForgetsPartialCommand();
};

void TestCommandResponder::answers_data()
{
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<bool>("wrongEcho");
    // Each chunk is one call of feed(), so a row can cut a command at any byte.
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<quint32>("limitAfter");

    using Chunks = QList<QByteArray>;
    const QByteArray a = "01";
    // 40000 is 9C40 in hex, padded to eight digits. The answer is "!", the address, "50", the
    // digits and a CR without LF, although commands end in CR and LF.
    QTest::newRow("get limit answers the default")
        << a << false << Chunks { "$0050\r\n" } << QByteArray("!015000009C40\r") << 40000u;
    // The address shows only in the answer; the command still begins with "$00".
    QTest::newRow("other address") << QByteArray("A7") << false << Chunks { "$0050\r\n" }
                                   << QByteArray("!A75000009C40\r") << 40000u;
    // One command gives two answers, the echo with "ok" and then "!0100". 3E9 in hex is 1001.
    QTest::newRow("set limit echoes then reports reset")
        << a << false << Chunks { "$0051000003E9\r\n" } << QByteArray("!0151000003E9ok\r!0100\r")
        << 1001u;
    // Both commands arrive in one chunk, so a single feed() must answer each in turn, and the
    // second must already see the new limit, 186A0 in hex or 100000.
    QTest::newRow("get after set answers the new limit")
        << a << false << Chunks { "$0051000186A0\r\n$0050\r\n" }
        << QByteArray("!0151000186A0ok\r!0100\r!0150000186A0\r") << 100000u;
    // The echo says 186A1 while 186A0 is stored: only the answer is falsified.
    QTest::newRow("wrong echo adds one but stores the value")
        << a << true << Chunks { "$0051000186A0\r\n" } << QByteArray("!0151000186A1ok\r!0100\r")
        << 100000u;
    // FFFFFFFF plus one leaves 32 bits and is echoed as 00000000, still eight digits, while the
    // stored limit stays FFFFFFFF.
    QTest::newRow("wrong echo wraps at 32 bits")
        << a << true << Chunks { "$0051FFFFFFFF\r\n" } << QByteArray("!015100000000ok\r!0100\r")
        << 0xffffffffu;
    // The echo repeats the digits as received; formatting the stored number anew could change
    // their case.
    QTest::newRow("lower-case digits echoed as sent")
        << a << false << Chunks { "$0051000abcde\r\n" } << QByteArray("!0151000abcdeok\r!0100\r")
        << 0xabcdeu;
    // Bytes ahead of the "$" on the same line are skipped, even "!" and one that is not ASCII.
    QTest::newRow("noise in front of the command")
        << a << false << Chunks { QByteArray("\x07zz!\xff$0050\r\n") }
        << QByteArray("!015000009C40\r") << 40000u;
    QTest::newRow("empty lines and noise lines before command")
        << a << false << Chunks { "\r\nxx\r\n\r$0050\r\n" } << QByteArray("!015000009C40\r")
        << 40000u;
    QTest::newRow("command split into single bytes")
        << a << false
        << Chunks { "$", "0", "0", "5", "1", "0", "0", "0", "0", "0", "0", "0", "1", "\r", "\n" }
        << QByteArray("!015100000001ok\r!0100\r") << 1u;
    QTest::newRow("CR and LF in separate chunks")
        << a << false << Chunks { "$0050\r", "\n" } << QByteArray("!015000009C40\r") << 40000u;
    // The line stays open until the LF arrives, so there is no answer yet. The row before shows
    // the same bytes answered once it does.
    QTest::newRow("CR without LF is no line end")
        << a << false << Chunks { "$0050\r" } << QByteArray() << 40000u;
    QTest::newRow("LF without CR is no line end")
        << a << false << Chunks { "$0050\n" } << QByteArray() << 40000u;
    QTest::newRow("text after the command spoils it")
        << a << false << Chunks { "$0050x\r\n" } << QByteArray() << 40000u;
    // In this and the following refused rows the limit must still be 40000, so a malformed command
    // is neither answered nor stored.
    QTest::newRow("seven digits are no limit")
        << a << false << Chunks { "$00510000001\r\n" } << QByteArray() << 40000u;
    QTest::newRow("nine digits are no limit")
        << a << false << Chunks { "$0051000000001\r\n" } << QByteArray() << 40000u;
    QTest::newRow("non-hex digits are no limit")
        << a << false << Chunks { "$00510000ZZZZ\r\n" } << QByteArray() << 40000u;
    QTest::newRow("unknown command")
        << a << false << Chunks { "$0099\r\n" } << QByteArray() << 40000u;
    // The 5000 bytes have no line end, so the command lands on the same line behind them and must
    // still be found.
    QTest::newRow("long line without end, then a command")
        << a << false << Chunks { QByteArray(5000, 'x'), "$0050\r\n" }
        << QByteArray("!015000009C40\r") << 40000u;
}

void TestCommandResponder::answers()
{
    QFETCH(QByteArray, address);
    QFETCH(bool, wrongEcho);
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QByteArray, expected);
    QFETCH(quint32, limitAfter);

    CommandResponder responder(address, 40000);
    responder.setWrongEcho(wrongEcho);
    QByteArray answers;
    for (const QByteArray &chunk : chunks) {
        for (const QByteArray &answer : responder.feed(chunk)) {
            // Each list entry has to be one whole message. Checking only the joined bytes below
            // would not notice two messages in one entry or one message split over two.
            QVERIFY2(answer.startsWith('!') && answer.endsWith('\r') && answer.count('\r') == 1,
                answer.constData());
            answers.append(answer);
        }
    }
    QCOMPARE(answers, expected);
    QCOMPARE(responder.limit(), limitAfter);
}

// Without the reset, "$00" and the later "50" would join into a valid get command and be answered.
// The last call shows that the stray "50" line does not disturb the next command either.
void TestCommandResponder::resetForgetsPartialCommand()
{
    CommandResponder responder("01", 40000);
    QVERIFY(responder.feed("$00").isEmpty());
    responder.reset();
    QVERIFY(responder.feed("50\r\n").isEmpty());
    QCOMPARE(responder.feed("$0050\r\n"), QList<QByteArray> { "!015000009C40\r" });
}

QTEST_GUILESS_MAIN(TestCommandResponder)
#include "tst_commandresponder.moc"
