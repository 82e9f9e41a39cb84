/*
 * Drives ReceivePath with received text and checks what it leaves in a fake view, in the log file,
 * in its buffer and in the beep count. Each call of dataarrived() appends its text and handles at
 * most one frame, whose two-digit code follows the first two characters of the body: 00 is a
 * reset, 10 a measurement, 50 a limit report and 51 the echo of a sent limit. A matching echo sets
 * limitack, which decides how a later reset is reported. Most tests build their own view, log and
 * path, while the beep handler is installed once and shared.
 */
#include "../fakes/fakeresponseview.h"
#include "../support/testfiles.h"
#include "responses/datalog.h"
#include "responses/receivepath.h"
#include "util/controlchars.h"
#include "util/messages.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using uac::DataLog;
using uac::ReceivePath;
using uac::test::FakeResponseView;
using uac::test::readFile;

class TestReceivePath : public QObject
{
    Q_OBJECT

    int m_beeps = 0;

private slots:
    void initTestCase()
    {
        uac::initchars();
        uac::setBeepHandler([this] { ++m_beeps; });
    }
    void init() { m_beeps = 0; }

    // Limits travel as eight hexadecimal digits counting thousandths: 9C40 is 40000, so it stands
    // for 40.000. Each row gives the state before one arrival and the status, limitack, beeps and
    // limit expected after it.
    void responses_data()
    {
        QTest::addColumn<QString>("received");
        QTest::addColumn<bool>("limitackBefore");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("limitack");
        QTest::addColumn<int>("beeps");
        QTest::addColumn<QString>("limitAfter");

        // clang-format off
        QTest::newRow("reset without echo") << "!xx00\r" << false << "40.000" << "Controller reset" << false << 1 << "40.000";
        QTest::newRow("reset after echo") << "!xx00\r" << true << "40.000" << "Limit sent ok" << true << 0 << "40.000";
        QTest::newRow("echo matches") << "!xx5100009C40ok\r" << false << "40.000" << "" << true << 0 << "40.000";
        QTest::newRow("echo in lower case, OK in upper") << "!xx5100009c40OK\r" << false << "40.000" << "" << true << 0 << "40.000";
        // 3E9 is 1001 and matches 1.001 exactly, so a limit that has no exact binary form must
        // still be compared as a whole number of thousandths.
        QTest::newRow("echo compared in thousandths") << "!xx51000003E9ok\r" << false << "1.001" << "" << true << 0 << "1.001";
        QTest::newRow("echo off by one") << "!xx5100009C41ok\r" << false << "40.000" << "" << false << 0 << "40.000";
        QTest::newRow("echo not ok") << "!xx5100009C40no\r" << false << "40.000" << "" << false << 0 << "40.000";
        QTest::newRow("echo without ok") << "!xx5100009C40\r" << false << "40.000" << "" << false << 0 << "40.000";
        // An echo that does not match leaves limitack as it was; reports with other codes, such as
        // 50 or an unknown one, clear it.
        QTest::newRow("wrong echo keeps limitack") << "!xx5100009C41ok\r" << true << "40.000" << "" << true << 0 << "40.000";
        QTest::newRow("limit read") << "!xx50000186A0\r" << true << "40.000" << "Test limit read from device" << false << 0 << "100.000";
        // The eight digits are a signed 32-bit number in two's complement: FFFFFC18 is -1000,
        // shown as -1.000.
        QTest::newRow("negative limit read") << "!xx50FFFFFC18\r" << false << "40.000" << "Test limit read from device" << false << 0 << "-1.000";
        QTest::newRow("zero limit read is shown as is") << "!xx5000000000\r" << false << "40.000" << "Test limit read from device" << false << 0 << "0.000";
        // clang-format on
        // A limit report is the code and eight hexadecimal digits, nothing else: a damaged one
        // must never become the limit that judges the parts.
        // clang-format off
        QTest::newRow("limit report holding a measurement's fields") << "!0150,1A2B,39.871\r" << true << "40.000" << "Unreadable limit report: 0150,1A2B,39.871" << false << 0 << "40.000";
        QTest::newRow("limit report without digits") << "!0150\r" << false << "40.000" << "Unreadable limit report: 0150" << false << 0 << "40.000";
        QTest::newRow("limit report with seven digits") << "!xx500186A00\r" << false << "40.000" << "Unreadable limit report: xx500186A00" << false << 0 << "40.000";
        QTest::newRow("limit report with a character after the digits") << "!xx50000186A0x\r" << false << "40.000" << "Unreadable limit report: xx50000186A0x" << false << 0 << "40.000";
        // The blank keeps the length at eight, so counting characters is not enough: each one must
        // be a digit.
        QTest::newRow("limit report with a blank among the digits") << "!xx500001 6A0\r" << false << "40.000" << "Unreadable limit report: xx500001 6A0" << false << 0 << "40.000";
        // Again eight characters, the last a line feed. It makes the report unreadable and does
        // not appear in the status text.
        QTest::newRow("limit report with a control character") << "!xx50000186A\n\r" << false << "40.000" << "Unreadable limit report: xx50000186A" << false << 0 << "40.000";
        QTest::newRow("unknown code") << "!xx99\r" << true << "40.000" << "" << false << 0 << "40.000";
        QTest::newRow("body too short for a code") << "!x\r" << true << "40.000" << "" << false << 0 << "40.000";
        QTest::newRow("measurement clears limitack") << "!xx10,0001,1.0\r" << true << "40.000" << "" << false << 0 << "40.000";
        // framer() returns an empty string for this frame, just as it does when none is complete,
        // so neither case may touch limitack. A body of one character, in the row above, does
        // clear it.
        QTest::newRow("empty frame changes nothing") << "!\r" << true << "40.000" << "before" << true << 0 << "40.000";
        QTest::newRow("no complete frame changes nothing") << "!xx00" << true << "40.000" << "before" << true << 0 << "40.000";
        // clang-format on
    }

    void responses()
    {
        QFETCH(QString, received);
        QFETCH(bool, limitackBefore);
        QFETCH(QString, limit);

        FakeResponseView view;
        view.limit = limit;
        // Declared before the log and the path, so the directory is removed only after both are
        // destroyed.
        QTemporaryDir dir;
        view.path = dir.filePath(QStringLiteral("log"));
        DataLog log;
        ReceivePath path(view, log, [] {});
        // limitack has no setter here, so a real echo sets it. That echo carries 40.000, so the
        // view must show that limit for the moment; the row's own limit is put back afterwards.
        if (limitackBefore) {
            view.limit = QStringLiteral("40.000");
            path.dataarrived(QStringLiteral("!xx5100009C40ok\r"));
            QVERIFY(path.limitack());
            view.limit = limit;
        }
        // A marker set after the preparation, so that a frame which must change nothing is seen to
        // leave it alone.
        view.status = QStringLiteral("before");
        path.dataarrived(received);

        QTEST(view.status, "status");
        QTEST(path.limitack(), "limitack");
        QTEST(m_beeps, "beeps");
        QTEST(view.limit, "limitAfter");
    }

    // A reset reads limitack without clearing it, so the second reset gives the same report and no
    // beep. The first arrival handles only the echo; the two empty ones let the waiting resets
    // through.
    void resetReportRepeatsWhileLimitackHolds()
    {
        FakeResponseView view;
        DataLog log;
        ReceivePath path(view, log, [] {});
        path.dataarrived(QStringLiteral("!xx5100009C40ok\r!xx00\r!xx00\r"));
        path.dataarrived(QString());
        QCOMPARE(view.status, QStringLiteral("Limit sent ok"));
        path.dataarrived(QString());
        QCOMPARE(view.status, QStringLiteral("Limit sent ok"));
        QCOMPARE(m_beeps, 0);
    }

    void oneFramePerEvent()
    {
        FakeResponseView view;
        // The process id keeps test runs going on at the same time from writing to one file. The
        // log adds .csv to this path, which is why the removal at the end does too.
        view.path = QDir::temp().filePath(
            QStringLiteral("uac-one-frame-%1").arg(QCoreApplication::applicationPid()));
        DataLog log;
        ReceivePath path(view, log, [] {});
        path.dataarrived(QStringLiteral("!xx10,0001,1.0\r!xx10,0002,2.0\r"));
        QCOMPARE(view.counts[0], QStringLiteral("1"));
        QCOMPARE(path.rxbuffer(), QStringLiteral("!xx10,0002,2.0\r"));
        // An event that brings nothing still lets the waiting frame through.
        path.dataarrived(QString());
        QCOMPARE(view.counts[0], QStringLiteral("2"));
        QCOMPARE(view.adc[1], QStringLiteral("0x0002"));
        QVERIFY(path.rxbuffer().isEmpty());
        QFile::remove(view.path + QStringLiteral(".csv"));
    }

    void otherIndexChangesNothing()
    {
        FakeResponseView view;
        DataLog log;
        ReceivePath path(view, log, [] {});
        // The first text has no end yet. The second completes the frame with code 99 and leaves an
        // unfinished !xx, so the buffer holds something that process() could wrongly change.
        path.dataarrived(QStringLiteral("!xx99"));
        path.dataarrived(QStringLiteral("\r!xx"));
        QCOMPARE(path.rxbuffer(), QStringLiteral("!xx"));
        view.status = QStringLiteral("kept");
        path.process(254, QString());
        QCOMPARE(path.rxbuffer(), QStringLiteral("!xx"));
        QCOMPARE(view.status, QStringLiteral("kept"));
    }

    // A reset yields before it reports, and frames may arrive during that yield. The report must
    // go by limitack as it stands afterwards: the echo sets it, the measurement clears it.
    void nestedFramesDuringResetYield_data()
    {
        QTest::addColumn<QString>("nested");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("beeps");
        // clang-format off
        QTest::newRow("echo arrives inside the yield") << "!xx5100009C40ok\r" << "Limit sent ok" << 0;
        QTest::newRow("measurement arrives inside the yield") << "!xx10,0001,1.0\r" << "Controller reset" << 1;
        // clang-format on
    }

    void nestedFramesDuringResetYield()
    {
        QFETCH(QString, nested);
        FakeResponseView view;
        QTemporaryDir dir;
        view.path = dir.filePath(QStringLiteral("log"));
        DataLog log;
        // The callback is needed to construct the path it calls, so it goes through a pointer that
        // is filled in once the path exists and before the reset is sent.
        ReceivePath *receive = nullptr;
        int yields = 0;
        ReceivePath path(view, log, [&] {
            // Only the first yield delivers the nested frame; delivering it in later yields as
            // well could repeat it.
            if (yields++ == 0) {
                // The reset frame has left the buffer before the yield: only the nested one is
                // there.
                QCOMPARE(receive->rxbuffer(), QString());
                receive->dataarrived(nested);
            }
        });
        receive = &path;
        // The measurement row must start with limitack set, or the nested frame would have nothing
        // to clear and the reset would be reported the same way without it.
        if (nested.contains(QStringLiteral("10,")))
            path.dataarrived(QStringLiteral("!xx5100009C40ok\r"));
        path.dataarrived(QStringLiteral("!xx00\r"));
        QTEST(view.status, "status");
        QTEST(m_beeps, "beeps");
    }

    // The current is rounded to three decimals for display and for the verdict, while the log
    // keeps the text as received. 40.0004 becomes 40.000 and passes a limit of 40.000; 40.0006
    // becomes 40.001 and fails.
    void measurements_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("passes");
        QTest::addColumn<QString>("fails");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("status");

        // clang-format off
        QTest::newRow("pass") << "xx10,1A2B,12.3456" << "40.000" << "12.346" << "0x1A2B" << "green" << "1" << "0" << QByteArray("0x1A2B,12.3456\r\n") << "";
        QTest::newRow("equal to the limit after rounding passes") << "xx10,00FF,40.0004" << "40.000" << "40.000" << "0x00FF" << "green" << "1" << "0" << QByteArray("0x00FF,40.0004\r\n") << "";
        QTest::newRow("above the limit after rounding fails") << "xx10,00FF,40.0006" << "40.000" << "40.001" << "0x00FF" << "red" << "0" << "1" << QByteArray("0x00FF,40.0006\r\n") << "";
        QTest::newRow("negative current") << "xx10,0001,-0.5" << "40.000" << "-0.500" << "0x0001" << "green" << "1" << "0" << QByteArray("0x0001,-0.5\r\n") << "";
        // A frame without fields still counts as a failed measurement and still gets its log line,
        // with both fields empty.
        QTest::newRow("no fields: no current") << "xx10" << "40.000" << "---" << "0x" << "red" << "0" << "1" << QByteArray("0x,\r\n") << "Unreadable measurement: xx10";
        QTest::newRow("non-numeric current fails") << "xx10,12ab,abc" << "40.000" << "---" << "0x12ab" << "red" << "0" << "1" << QByteArray("0x12ab,abc\r\n") << "Unreadable measurement: xx10,12ab,abc";
        QTest::newRow("fourth field ignored") << "xx10,12AB,1.5,77" << "40.000" << "1.500" << "0x12AB" << "green" << "1" << "0" << QByteArray("0x12AB,1.5\r\n") << "";
        QTest::newRow("limit typed half way") << "xx10,0001,5" << "4." << "5.000" << "0x0001" << "red" << "0" << "1" << QByteArray("0x0001,5\r\n") << "";
        // Latin-1 maps each of these characters to one byte, so the log must hold exactly E9 and
        // FF; another encoding such as UTF-8 would write two bytes for each.
        QTest::newRow("bytes logged as received") << QString::fromLatin1("xx10,\xE9\xFF,7.25") << "40.000" << "7.250" << QString::fromLatin1("0x\xE9\xFF") << "green" << "1" << "0" << QByteArray("0x\xE9\xFF,7.25\r\n") << "";
        // clang-format on
        // Whole decimal numbers in every form the device may send.
        // clang-format off
        QTest::newRow("leading blanks") << "xx10,0001,  12.5" << "40.000" << "12.500" << "0x0001" << "green" << "1" << "0" << QByteArray("0x0001,  12.5\r\n") << "";
        QTest::newRow("plus sign") << "xx10,0001,+1.25" << "40.000" << "1.250" << "0x0001" << "green" << "1" << "0" << QByteArray("0x0001,+1.25\r\n") << "";
        QTest::newRow("point first") << "xx10,0001,.5" << "40.000" << "0.500" << "0x0001" << "green" << "1" << "0" << QByteArray("0x0001,.5\r\n") << "";
        QTest::newRow("point last") << "xx10,0001,7." << "40.000" << "7.000" << "0x0001" << "green" << "1" << "0" << QByteArray("0x0001,7.\r\n") << "";
        // 400 nines exceed the largest double, about 1.8e308. The text is still a whole decimal
        // number, so the part fails without an "Unreadable" status. The empty current column tells
        // the test not to check the shown value.
        QTest::newRow("current beyond any number fails") << "xx10,0001," + QString(400, u'9') << "40.000" << "" << "0x0001" << "red" << "0" << "1" << QByteArray("0x0001," + QByteArray(400, '9') + "\r\n") << "";
        // clang-format on
    }

    void measurements()
    {
        QFETCH(QString, body);
        QFETCH(QString, limit);
        QFETCH(QString, current);

        FakeResponseView view;
        view.limit = limit;
        // With beepOn set, each measurement beeps once whether it passes or fails; the count is
        // checked below.
        view.beepOn = true;
        QTemporaryDir dir;
        view.path = dir.filePath(QStringLiteral("log"));
        DataLog log;
        ReceivePath path(view, log, [] {});
        path.dataarrived(QStringLiteral("!") + body + QStringLiteral("\r"));

        QCOMPARE(view.counts[0], QStringLiteral("1"));
        if (!current.isEmpty())
            QCOMPARE(view.adc[0], current);
        QTEST(view.adc[1], "reading");
        QTEST(view.colour, "colour");
        QTEST(view.counts[1], "passes");
        QTEST(view.counts[2], "fails");
        QTEST(readFile(view.path + QStringLiteral(".csv")), "line");
        QCOMPARE(m_beeps, 1);
        QTEST(view.status, "status");
    }

    // A current that is not a whole decimal number is a failure to measure: never a pass, no
    // made-up value shown. So is a frame with a control character in a field, which would break
    // the log's line in two: its line has "?" where the character was. One frame is always one
    // line of the log.
    void unreadableMeasurements_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QByteArray>("line");

        // clang-format off
        QTest::newRow("empty current") << QStringLiteral("xx10,0AB0,") << "0x0AB0" << QByteArray("0x0AB0,\r\n");
        QTest::newRow("letters") << QStringLiteral("xx10,0AB0,abc") << "0x0AB0" << QByteArray("0x0AB0,abc\r\n");
        QTest::newRow("sign alone") << QStringLiteral("xx10,0AB0,-") << "0x0AB0" << QByteArray("0x0AB0,-\r\n");
        QTest::newRow("point alone") << QStringLiteral("xx10,0AB0,.") << "0x0AB0" << QByteArray("0x0AB0,.\r\n");
        // B4 is the character 4 (hex 34) with its top bit set. The literal is split because the 5
        // is a hexadecimal digit too and would otherwise be read as part of the escape.
        QTest::newRow("flipped bit") << QString::fromLatin1("xx10,0AB0,\xb4" "5.123") << "0x0AB0" << QByteArray("0x0AB0,\xb4" "5.123\r\n");
        QTest::newRow("unit behind the number") << QStringLiteral("xx10,0AB0,7.25 uA") << "0x0AB0" << QByteArray("0x0AB0,7.25 uA\r\n");
        QTest::newRow("two points") << QStringLiteral("xx10,0AB0,1.2.3") << "0x0AB0" << QByteArray("0x0AB0,1.2.3\r\n");
        // Blanks are accepted in front of a number, as measurements_data() shows, but not behind
        // it.
        QTest::newRow("trailing blank") << QStringLiteral("xx10,0AB0,5.0 ") << "0x0AB0" << QByteArray("0x0AB0,5.0 \r\n");
        // The line feed is inside the current, so the fields are 000E and 99\n0x0000. The 1.000 is
        // a fourth field and is ignored, and the log gets one line with a ? in the middle.
        QTest::newRow("line feed forging a second line") << QStringLiteral("0110,000E,99\n0x0000,1.000") << "0x000E" << QByteArray("0x000E,99?0x0000\r\n");
        // The current 1.5 is readable, yet the control character in the other field is enough to
        // make the measurement a failure.
        QTest::newRow("line feed in the reading") << QStringLiteral("xx10,00\n0E,1.5") << "0x00?0E" << QByteArray("0x00?0E,1.5\r\n");
        QTest::newRow("NUL in the current") << QStringLiteral("xx10,0001,1") + QChar(0) + QStringLiteral(".5") << "0x0001" << QByteArray("0x0001,1?.5\r\n");
        QTest::newRow("DEL in the reading") << QStringLiteral("xx10,00\x7f" "1,2.5") << "0x00?1" << QByteArray("0x00?1,2.5\r\n");
        QTest::newRow("tab before the current") << QStringLiteral("xx10,0001,\t3") << "0x0001" << QByteArray("0x0001,?3\r\n");
        QTest::newRow("other control character") << QStringLiteral("xx10,0AB0,5.\x01") << "0x0AB0" << QByteArray("0x0AB0,5.?\r\n");
        // clang-format on
    }

    void unreadableMeasurements()
    {
        QFETCH(QString, body);
        FakeResponseView view;
        // The counts are total, passes and fails. Starting from 4, 4 and 0 shows that the total
        // and the fails grow by one while the passes stay.
        view.counts = { QStringLiteral("4"), QStringLiteral("4"), QStringLiteral("0") };
        QTemporaryDir dir;
        view.path = dir.filePath(QStringLiteral("log"));
        DataLog log;
        ReceivePath path(view, log, [] {});
        path.dataarrived(QStringLiteral("!") + body + QStringLiteral("\r"));

        QCOMPARE(view.counts,
            (std::array<QString, 3> {
                QStringLiteral("5"), QStringLiteral("4"), QStringLiteral("1") }));
        QCOMPARE(view.adc[0], QStringLiteral("---"));
        QTEST(view.adc[1], "reading");
        QCOMPARE(view.colour, QStringLiteral("red"));
        QTEST(readFile(view.path + QStringLiteral(".csv")), "line");
        // Only the first four characters of the body are compared, since what follows may hold
        // control characters that the status does not show as received. The loop then requires
        // every character of the status to be printable.
        QVERIFY2(view.status.startsWith(QStringLiteral("Unreadable measurement: ") + body.left(4)),
            qPrintable(view.status));
        for (const QChar c : view.status)
            QVERIFY2(c.isPrint(), qPrintable(view.status));
    }

    // The view's texts are the only store of the counts, so each is read back and raised by one:
    // 41 becomes 42 and 9 becomes 10. They are deliberately not a matching sum, and no beep
    // follows because beepOn was not set.
    void countsGoOnFromTheShownText()
    {
        FakeResponseView view;
        view.counts = { QStringLiteral("41"), QStringLiteral("0"), QStringLiteral("9") };
        QTemporaryDir dir;
        view.path = dir.filePath(QStringLiteral("log"));
        DataLog log;
        ReceivePath path(view, log, [] {});
        path.dataarrived(QStringLiteral("!xx10,0001,99\r"));
        QCOMPARE(view.counts[0], QStringLiteral("42"));
        QCOMPARE(view.counts[2], QStringLiteral("10"));
        QCOMPARE(m_beeps, 0);
    }

    // The directory "later" does not exist yet, so the log cannot be opened. Measurements are
    // still judged and counted, and their lines wait in the log until a later write succeeds.
    void unwritableLogLosesNothing()
    {
        FakeResponseView view;
        QTemporaryDir dir;
        view.path = dir.filePath(QStringLiteral("later/log"));
        DataLog log;
        ReceivePath path(view, log, [] {});
        path.dataarrived(QStringLiteral("!xx10,0001,1.0\r!xx10,0002,2.0\r"));
        path.dataarrived(QString());
        QCOMPARE(view.counts[0], QStringLiteral("2"));
        QCOMPARE(view.counts[1], QStringLiteral("2"));
        QVERIFY2(view.status.startsWith(QStringLiteral("Log not written (2 waiting): ")),
            qPrintable(view.status));
        QVERIFY(view.status.contains(QStringLiteral("later/log.csv")));
        QCOMPARE(log.waitingCount(), 2);

        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("later")));
        // This arrival writes the waiting lines first and then its own, which keeps the file in
        // order of measurement. The status counts only the two that had waited, though three lines
        // are written.
        path.dataarrived(QStringLiteral("!xx10,0003,3.0\r"));
        QCOMPARE(view.status,
            QStringLiteral("Log written again: 2 waiting lines saved to ") + view.path
                + QStringLiteral(".csv"));
        QCOMPARE(readFile(view.path + QStringLiteral(".csv")),
            QByteArray("0x0001,1.0\r\n0x0002,2.0\r\n0x0003,3.0\r\n"));
        QVERIFY(log.waitingCount() == 0);
    }

    // framer() alone leaves text without any delimiter in the buffer, so ReceivePath has to
    // discard it. Otherwise these eight arrivals would pile up more than eight million characters.
    void garbageWithoutDelimitersDoesNotPileUp()
    {
        FakeResponseView view;
        DataLog log;
        ReceivePath path(view, log, [] {});
        const QString garbage(1 << 20, u'z');
        for (int i = 0; i < 8; ++i)
            path.dataarrived(garbage);
        QVERIFY(path.rxbuffer().isEmpty());
        // Discarding must stop at a start: zz goes but !xx9 stays, and the next arrival completes
        // it to code 99. That code is unknown, so the frame is consumed and the status remains
        // empty.
        path.dataarrived(QStringLiteral("zz!xx9"));
        QCOMPARE(path.rxbuffer(), QStringLiteral("!xx9"));
        path.dataarrived(QStringLiteral("9\r"));
        QCOMPARE(view.status, QString());
        QVERIFY(path.rxbuffer().isEmpty());
    }
};

// Provides a QCoreApplication without a GUI, which is enough because the fake view takes the place
// of a window.
QTEST_GUILESS_MAIN(TestReceivePath)
#include "tst_receivepath.moc"
