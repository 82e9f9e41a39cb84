/*
 * Checks framer(), which cuts one delimited body out of a receive buffer that the caller keeps and
 * passes by reference. A call returns at most one body and leaves in the buffer what later calls
 * still need, so the tests compare both the return value and the buffer afterwards. A table covers
 * single calls; further tests cover runs of calls sharing one buffer, the refusal of an empty end
 * delimiter, and long generated streams cut into random chunks. An empty return value stands both
 * for no frame and for a frame without a body.
 */
#include "responses/framer.h"
#include "responses/responsetexts.h"
#include "util/messages.h"

#include <QRandomGenerator>
#include <QTest>

using namespace uac;

namespace {
const QString bang = QStringLiteral("!");
const QString cr = QStringLiteral("\r");
}

class TstFramer : public QObject
{
    Q_OBJECT

private slots:
    void oneCall_data();
    void oneCall();
    void sequence_data();
    void sequence();
    void emptyEndDelimiter_data();
    void emptyEndDelimiter();
    void chunkedStream();
};

// The first end that has a start before it closes the frame, and the body begins after the last
// start lying wholly before that end. An end with no start before it is an orphan and is dropped
// with the text in front of it.
void TstFramer::oneCall_data()
{
    QTest::addColumn<QString>("startchar");
    QTest::addColumn<QString>("endchar");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("after");

    // Fills both delimiter columns with bang and cr; rows with other delimiters must stream all
    // five values themselves, in column order.
    auto row
        = [](const char *name, const QString &before, const QString &result, const QString &after) {
              QTest::newRow(name) << bang << cr << before << result << after;
          };
    row("empty buffer", QString(), QString(), QString());
    row("one frame", QStringLiteral("!A1\r"), QStringLiteral("A1"), QString());
    row("text before the start goes with the frame", QStringLiteral("zz!A1\r"),
        QStringLiteral("A1"), QString());
    row("last start before the end wins", QStringLiteral("!x!A1\r"), QStringLiteral("A1"),
        QString());
    row("second frame waits", QStringLiteral("!A1\r!B2\r"), QStringLiteral("A1"),
        QStringLiteral("!B2\r"));
    row("remainder without start dropped", QStringLiteral("!A1\rzz"), QStringLiteral("A1"),
        QString());
    row("remainder without start dropped with its end", QStringLiteral("!A1\rzz\r"),
        QStringLiteral("A1"), QString());
    // After a returned frame the remainder is kept or dropped whole. Trimming to the last start
    // happens in a call that finds no frame, so zz survives here.
    row("remainder with a start kept whole", QStringLiteral("!A1\rzz!B"), QStringLiteral("A1"),
        QStringLiteral("zz!B"));
    row("no end: trimmed to the last start", QStringLiteral("zz!B"), QString(),
        QStringLiteral("!B"));
    row("no end: trimmed to the last of several starts", QStringLiteral("!a!b!c"), QString(),
        QStringLiteral("!c"));
    row("unfinished frame stays", QStringLiteral("!A"), QString(), QStringLiteral("!A"));
    row("neither delimiter: unchanged", QStringLiteral("zz"), QString(), QStringLiteral("zz"));
    row("orphan end dropped with what precedes it", QStringLiteral("zz\r"), QString(), QString());
    row("text after an orphan end kept", QStringLiteral("zz\ryy"), QString(), QStringLiteral("yy"));
    row("orphan end skipped, frame behind it returned", QStringLiteral("zz\r!A1\r"),
        QStringLiteral("A1"), QString());
    row("several orphan ends skipped", QStringLiteral("\r\r!A1\r!B"), QStringLiteral("A1"),
        QStringLiteral("!B"));
    row("orphan ends then an unfinished frame", QStringLiteral("a\rb\r!C"), QString(),
        QStringLiteral("!C"));
    // The result looks the same as for an unfinished frame; only the emptied buffer shows that a
    // frame was taken.
    row("empty body", QStringLiteral("!\r"), QString(), QString());
    row("letter case of a delimiter matters", QStringLiteral("!a1\r"), QStringLiteral("a1"),
        QString());

    // Without a start delimiter the body is everything up to the first end, and the remainder is
    // kept because no start is needed to make it useful.
    QTest::newRow("no start: body before the end") << QString() << cr << QStringLiteral("A1\rB2")
                                                   << QStringLiteral("A1") << QStringLiteral("B2");
    QTest::newRow("no start: no end leaves the buffer")
        << QString() << cr << QStringLiteral("A1") << QString() << QStringLiteral("A1");
    QTest::newRow("no start: empty body")
        << QString() << cr << QStringLiteral("\rB2") << QString() << QStringLiteral("B2");
    QTest::newRow("no start: long end after one character")
        << QString() << QStringLiteral("\r\n") << QStringLiteral("A\r\nB") << QStringLiteral("A")
        << QStringLiteral("B");
    QTest::newRow("no start: long end after three characters")
        << QString() << QStringLiteral("\r\n") << QStringLiteral("ABC\r\n") << QStringLiteral("ABC")
        << QString();

    QTest::newRow("long delimiters")
        << QStringLiteral("<<") << QStringLiteral(">>") << QStringLiteral("zz<<ab>><<c")
        << QStringLiteral("ab") << QStringLiteral("<<c");
    // The lone \r is not an end, so the end is the \r\n at index 5. The last start before it is at
    // index 3, which gives B and discards !A\r.
    QTest::newRow("long end split by a start")
        << QStringLiteral("!") << QStringLiteral("\r\n") << QStringLiteral("!A\r!B\r\n")
        << QStringLiteral("B") << QString();
    // The end is at index 1 and the start covers indexes 0 and 1, so they share a character. The
    // end is therefore an orphan and the whole buffer goes.
    QTest::newRow("start overlapping the end is no start")
        << QStringLiteral("x!") << QStringLiteral("!y") << QStringLiteral("x!y") << QString()
        << QString();
    // The end is at index 3. The start at 2 would share that character, so the one at 0 is used
    // and the body is the x at index 2.
    QTest::newRow("earlier start used when the last overlaps the end")
        << QStringLiteral("x!") << QStringLiteral("!y") << QStringLiteral("x!x!y")
        << QStringLiteral("x") << QString();
}

void TstFramer::oneCall()
{
    QFETCH(QString, startchar);
    QFETCH(QString, endchar);
    QFETCH(QString, before);
    QFETCH(QString, result);
    QFETCH(QString, after);

    QString buffer = before;
    QCOMPARE(framer(startchar, endchar, buffer), result);
    QCOMPARE(buffer, after);
}

// Each chunk is appended to the buffer and followed by one call.
void TstFramer::sequence_data()
{
    QTest::addColumn<QStringList>("chunks");
    QTest::addColumn<QStringList>("results");
    QTest::addColumn<QString>("after");

    QTest::newRow("waiting frame on the next call")
        << QStringList { QStringLiteral("!A1\r!B2\r"), QString(), QString() }
        << QStringList { QStringLiteral("A1"), QStringLiteral("B2"), QString() } << QString();
    QTest::newRow("unfinished frame completed later")
        << QStringList { QStringLiteral("!A"), QStringLiteral("1\r") }
        << QStringList { QString(), QStringLiteral("A1") } << QString();
    QTest::newRow("frame split inside the start")
        << QStringList { QStringLiteral("zz"), QStringLiteral("!"), QStringLiteral("A1"),
               QStringLiteral("\r") }
        << QStringList { QString(), QString(), QString(), QStringLiteral("A1") } << QString();
    // The first call drops the orphan \r and trims to !0110,1F. The second chunk completes that
    // frame and leaves !0 behind it.
    QTest::newRow("garbage before a frame split in two")
        << QStringList { QStringLiteral("\rxx!0110,1F"), QStringLiteral(",1.5\r!0") }
        << QStringList { QString(), QStringLiteral("0110,1F,1.5") } << QStringLiteral("!0");
    QTest::newRow("kept remainder becomes a frame")
        << QStringList { QStringLiteral("!A1\rzz!B"), QStringLiteral("2\r") }
        << QStringList { QStringLiteral("A1"), QStringLiteral("B2") } << QString();
}

// Every return value is recorded, so results needs one entry per chunk, empty where the call
// returned nothing.
void TstFramer::sequence()
{
    QFETCH(QStringList, chunks);
    QFETCH(QStringList, results);
    QFETCH(QString, after);

    QString buffer;
    QStringList got;
    for (const QString &chunk : chunks) {
        buffer += chunk;
        got << framer(bang, cr, buffer);
    }
    QCOMPARE(got, results);
    QCOMPARE(buffer, after);
}

void TstFramer::emptyEndDelimiter_data()
{
    QTest::addColumn<QString>("startchar");
    QTest::addColumn<QString>("before");

    QTest::newRow("complete frame") << bang << QStringLiteral("!A1\r");
    QTest::newRow("empty buffer") << bang << QString();
    QTest::newRow("no start delimiter") << QString() << QStringLiteral("A1\r");
}

void TstFramer::emptyEndDelimiter()
{
    QFETCH(QString, startchar);
    QFETCH(QString, before);

    QStringList titles, texts;
    QList<int> modes;
    setMessageHandler([&](const QString &title, const QString &text, int mode) {
        titles << title;
        texts << text;
        modes << mode;
        return true;
    });
    QString buffer = before;
    const QString result = framer(startchar, QString(), buffer);
    // Removed before the first QCOMPARE, since a failing comparison returns at once and would
    // leave a handler holding references to dead local lists.
    setMessageHandler({});

    QCOMPARE(result, QString());
    QCOMPARE(buffer, before);
    QCOMPARE(titles, QStringList { QStringLiteral("Internal error") });
    QCOMPARE(texts,
        QStringList { QStringLiteral("Response framer function called with null end character!") });
    QCOMPARE(modes, QList<int> { 0 });
}

// A clean stream cut at random places must give back every body once, in order, when the
// framer is called after each chunk until it has nothing more to hand out.
void TstFramer::chunkedStream()
{
    // The fixed seed repeats the same streams on every run. The alphabet holds neither delimiter,
    // otherwise a body could open or close a frame by itself.
    QRandomGenerator random(4711);
    const QString alphabet = QStringLiteral("0123456789ABCDEF,.-x");
    for (int round = 0; round < 50; ++round) {
        QStringList bodies;
        QString stream;
        const int frames = int(random.bounded(1, 300));
        for (int f = 0; f < frames; ++f) {
            QString body;
            // At least one character, because an empty body would stop the draining loop below as
            // if no frame were left.
            const int length = int(random.bounded(1, 25));
            for (int i = 0; i < length; ++i)
                body += alphabet.at(random.bounded(alphabet.size()));
            bodies << body;
            stream += bang + body + cr;
        }

        // Every fifth round feeds single characters, which cuts the stream at each possible place.
        // bounded() excludes its upper limit, hence the + 1 below.
        const int longestChunk = round % 5 == 0 ? 1 : int(random.bounded(2, 200));
        QString buffer;
        QStringList got;
        for (qsizetype at = 0; at < stream.size();) {
            const qsizetype size = random.bounded(1, longestChunk + 1);
            buffer += stream.mid(at, size);
            at += size;
            // One chunk can complete several frames while a call returns only one, so the buffer
            // is drained before the next chunk.
            for (QString body; !(body = framer(bang, cr, buffer)).isEmpty();)
                got << body;
        }
        QCOMPARE(got, bodies);
        QCOMPARE(buffer, QString());
    }
}

QTEST_APPLESS_MAIN(TstFramer)
#include "tst_framer.moc"
