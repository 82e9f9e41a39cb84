// The receive path under hostile input: random bytes, floods of "!" and of carriage returns,
// huge frames, NUL and high bytes, a device at the wrong baud rate, storms of reset reports;
// and the monitor's run model and drawing under currents at the ends of a double and fields of
// any length.
// Bytes reach it as they do in the program: in chunks of any size, one data-arrived event per
// carriage return in a chunk (one for a chunk without any), and the reset report's yield
// delivering whatever events are pending, possibly after the next chunk has come in. Its worth
// is in the sanitized build, where a memory fault or undefined behaviour ends it; every stream
// is seeded.

#include "app/monitor/monitorwindow.h"
#include "app/monitor/stripchart.h"
#include "fakeresponseview.h"
#include "responses/datalog.h"
#include "responses/measurementstream.h"
#include "responses/receivepath.h"
#include "responses/responsetexts.h"
#include "stats/capability.h"
#include "stats/runmodel.h"
#include "util/controlchars.h"
#include "util/messages.h"

#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>
#include <limits>

using uac::DataLog;
using uac::ReceivePath;

namespace {

constexpr char cr = '\r';
constexpr char bang = '!';
constexpr qsizetype mebibyte = 1024 * 1024;
// Bytes of the stream kept for checking that rxbuffer is a piece of its end.
constexpr qsizetype checkedTail = 4096;
constexpr qsizetype hugeFrameBytes = 64 * mebibyte;
constexpr int framesInChunks = 200000;
constexpr int resetsInAStorm = 1000000;
constexpr int monitorBatches = 60;
constexpr int mostFramesInABatch = 300;
constexpr qsizetype longestField = 100000;

// The window's values, without the history of every status text: millions of frames would
// keep millions of empty texts. With a stream, a new status text is an event of the run, as in
// the main window.
class QuietView : public uac::test::FakeResponseView
{
public:
    void setStatus(const QString &text) override
    {
        if (stream && !text.isEmpty() && text != status)
            stream->publishEvent(uac::EventKind::Status, text);
        status = text;
    }

    uac::MeasurementStream *stream = nullptr;
};

// The program's side of the port: chunks come in, events go out.
class Harness
{
public:
    Harness(
        const QString &logPath, QRandomGenerator &random, uac::MeasurementStream *stream = nullptr)
        : m_random(random)
        , m_path(
              m_view, m_log, [this] { yield(); }, stream)
    {
        m_view.path = logPath;
        m_view.stream = stream;
    }

    // Bytes from the port: kept for inputtext(), announced once per carriage return.
    void arrive(const QByteArray &chunk)
    {
        m_received += chunk;
        m_pending += qMax<qsizetype>(1, chunk.count(cr));
        for (const char c : chunk) {
            if (c == cr)
                m_afterLastCr = 0;
            else
                ++m_afterLastCr;
            if (c == bang)
                m_afterLastBang = 0;
            else if (m_afterLastBang >= 0)
                ++m_afterLastBang;
            if (c == cr)
                m_anyCr = true;
        }
        m_tail += chunk;
        if (m_tail.size() > 2 * checkedTail)
            m_tail.remove(0, m_tail.size() - checkedTail);
    }

    // Runs every pending event, as the message loop does after a chunk.
    void deliver()
    {
        while (m_pending > 0) {
            --m_pending;
            const QString text = QString::fromLatin1(m_received);
            m_received.clear();
            m_path.dataarrived(text);
        }
    }

    // Called once all events of the chunks so far have run: what rxbuffer may hold then.
    void checkBuffer() const
    {
        const QString &rx = m_path.rxbuffer();
        // Nothing complete waits once every event has run.
        QVERIFY2(!rx.contains(QLatin1Char(cr)), "a complete frame waits in rxbuffer");
        // Only the text after the last carriage return can still become a frame, and with no
        // "!" in it none of it can.
        QVERIFY(rx.size() <= m_afterLastCr);
        if (m_afterLastBang < 0 || m_afterLastBang >= m_afterLastCr)
            QVERIFY2(rx.isEmpty(),
                qPrintable(QStringLiteral("%1 characters kept without a start").arg(rx.size())));
        // Without any carriage return so far the buffer is exactly the text from the last "!".
        if (!m_anyCr)
            QCOMPARE(rx.size(), m_afterLastBang < 0 ? 0 : m_afterLastBang + 1);
        // And it is the end of what came in.
        const qsizetype compared = qMin(rx.size(), m_tail.size());
        QVERIFY(QStringView(rx).last(compared) == QString::fromLatin1(m_tail.right(compared)));
    }

    // What brings the next chunk in, when a yield lets it.
    void setNextChunk(std::function<void()> nextChunk) { m_nextChunk = std::move(nextChunk); }

    ReceivePath &path() { return m_path; }
    QuietView &view() { return m_view; }
    DataLog &log() { return m_log; }
    int deepestYield() const { return m_deepestYield; }

private:
    // The message loop run once from inside a reset report: sometimes the next chunk has come
    // in by then, and every pending event runs, each possibly yielding again.
    void yield()
    {
        ++m_yieldDepth;
        m_deepestYield = qMax(m_deepestYield, m_yieldDepth);
        if (m_nextChunk && m_random.bounded(4) == 0)
            m_nextChunk();
        deliver();
        --m_yieldDepth;
    }

    QRandomGenerator &m_random;
    std::function<void()> m_nextChunk;
    QuietView m_view;
    DataLog m_log;
    ReceivePath m_path;
    QByteArray m_received;
    qsizetype m_pending = 0;
    qsizetype m_afterLastCr = 0; // characters since the last CR (all of them before one)
    qsizetype m_afterLastBang = -1; // characters since the last "!", -1 before one
    bool m_anyCr = false;
    QByteArray m_tail;
    int m_yieldDepth = 0;
    int m_deepestYield = 0;
};

// Byte makers.

QByteArray randomBytes(QRandomGenerator &random, qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

QByteArray exclamationMarks(QRandomGenerator &, qsizetype size)
{
    return QByteArray(size, bang);
}

QByteArray carriageReturns(QRandomGenerator &, qsizetype size)
{
    return QByteArray(size, cr);
}

QByteArray nulAndHighBytes(QRandomGenerator &random, qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &c : bytes)
        c = random.bounded(8) == 0 ? '\0' : char(0x80 + random.bounded(128));
    return bytes;
}

// Bytes that are neither "!" nor CR: what a device at the wrong baud rate might send.
QByteArray withoutDelimiters(QRandomGenerator &random, qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &c : bytes) {
        do
            c = char(random.bounded(256));
        while (c == bang || c == cr);
    }
    return bytes;
}

// Mostly the characters frames are made of, so that frames of every code form by chance.
QByteArray frameSoup(QRandomGenerator &random, qsizetype size)
{
    static const char alphabet[] = "!!!\r\r\r0000011115,,,ABab.-okOK\x00\xff\x80 9";
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &c : bytes)
        c = alphabet[random.bounded(int(sizeof alphabet - 1))];
    return bytes;
}

QByteArray measurement(QRandomGenerator &random)
{
    const QByteArray reading
        = QByteArray::number(random.bounded(0x10000), 16).toUpper().rightJustified(4, '0');
    const QByteArray current = QByteArray::number(random.bounded(60000) / 1000.0, 'f', 3);
    return "!01" + QByteArray("10,") + reading + ',' + current + cr;
}

// A current field at the edges of what a current can be: the largest doubles written out,
// whole numbers beyond any double, texts that read as NaN or infinity elsewhere but are not
// whole decimals here, long fields, and plain currents between them.
QByteArray extremeCurrent(QRandomGenerator &random)
{
    static const char *const texts[] = { "nan", "NaN", "-nan", "inf", "-inf", "infinity", "1e999",
        "-1e308", "1e308", "0x1p1023", "", "-", ".", "+", "1.", ".5", "-0", "-0.000", "0.0001" };
    const QByteArray sign = random.bounded(2) ? QByteArray("-") : QByteArray();
    switch (random.bounded(12)) {
    case 0:
        return sign + '1' + QByteArray(308, '0');
    case 1:
        return sign + QByteArray::number(std::numeric_limits<double>::max(), 'f', 3);
    case 2: // beyond a double: reads as infinity
        return sign + '9' + QByteArray(309 + random.bounded(200), '0');
    case 3:
        return texts[random.bounded(int(std::size(texts)))];
    case 4: // finite, of any size
        return sign
            + QByteArray::number(
                std::ldexp(0.5 + random.generateDouble() / 2, random.bounded(1024)), 'f', 3);
    case 5: // a long whole number or a long text
        return random.bounded(2) ? QByteArray(1 + random.bounded(int(longestField)), '7')
                                 : QByteArray(1 + random.bounded(int(longestField)), 'x');
    default:
        return QByteArray::number(random.bounded(60000) / 1000.0, 'f', 3);
    }
}

QByteArray extremeReading(QRandomGenerator &random)
{
    if (random.bounded(20) != 0)
        return QByteArray::number(random.bounded(0x10000), 16).toUpper();
    QByteArray reading(1 + random.bounded(int(longestField)), Qt::Uninitialized);
    for (char &c : reading)
        c = "0123456789ABCDEF"[random.bounded(16)];
    return reading;
}

using ByteMaker = QByteArray (*)(QRandomGenerator &, qsizetype);

} // namespace

Q_DECLARE_METATYPE(ByteMaker)

class TestFuzzReceive : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_beeps = 0;
    int m_messages = 0;

    QString logPath() const { return m_dir.filePath(QStringLiteral("log")); }

    QByteArray readLog() const
    {
        QFile file(logPath() + QStringLiteral(".csv"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        uac::initchars();
        uac::setBeepHandler([this] { ++m_beeps; });
        uac::setMessageHandler([this](const QString &, const QString &, int) {
            ++m_messages;
            return true;
        });
    }

    void init()
    {
        QFile::remove(logPath() + QStringLiteral(".csv"));
        m_messages = 0;
    }

    void hostileStreams_data()
    {
        QTest::addColumn<ByteMaker>("make");
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<qsizetype>("maxChunk");
        // Streams that lack "!" or CR: rxbuffer never holds more than about one chunk.
        QTest::addColumn<bool>("lacksADelimiter");

        QTest::newRow("random bytes")
            << ByteMaker(randomBytes) << 1u << 64 * mebibyte << qsizetype(4096) << false;
        QTest::newRow("random bytes in single bytes")
            << ByteMaker(randomBytes) << 2u << qsizetype(1000000) << qsizetype(1) << false;
        QTest::newRow("frame soup")
            << ByteMaker(frameSoup) << 3u << 16 * mebibyte << qsizetype(512) << false;
        QTest::newRow("millions of exclamation marks")
            << ByteMaker(exclamationMarks) << 4u << 16 * mebibyte << qsizetype(65536) << true;
        QTest::newRow("millions of carriage returns")
            << ByteMaker(carriageReturns) << 5u << 16 * mebibyte << qsizetype(65536) << true;
        QTest::newRow("wrong baud rate")
            << ByteMaker(withoutDelimiters) << 6u << 256 * mebibyte << qsizetype(65536) << true;
        QTest::newRow("NUL and high bytes")
            << ByteMaker(nulAndHighBytes) << 7u << 16 * mebibyte << qsizetype(4096) << true;
    }

    // No crash, no hang, and rxbuffer never holds more than can still become a frame.
    void hostileStreams()
    {
        QFETCH(ByteMaker, make);
        QFETCH(quint32, seed);
        QFETCH(qsizetype, size);
        QFETCH(qsizetype, maxChunk);
        QFETCH(bool, lacksADelimiter);

        QRandomGenerator random(seed);
        Harness harness(logPath(), random);
        qsizetype fed = 0;
        const auto nextChunk = [&] {
            if (fed >= size)
                return;
            const qsizetype n = qMin(size - fed, 1 + qsizetype(random.bounded(int(maxChunk))));
            harness.arrive(make(random, n));
            fed += n;
        };
        harness.setNextChunk(nextChunk);
        qsizetype largest = 0;
        while (fed < size) {
            nextChunk();
            harness.deliver();
            harness.checkBuffer();
            if (QTest::currentTestFailed())
                return;
            largest = qMax(largest, harness.path().rxbuffer().capacity());
        }
        QVERIFY(harness.log().waitingCount() == 0);
        QCOMPARE(m_messages, 0);
        if (lacksADelimiter)
            QVERIFY2(largest <= 2 * maxChunk, qPrintable(QString::number(largest)));
    }

    // A frame of many megabytes, in pieces, between two measurements: held whole until its
    // carriage return comes, then dropped, and the measurements on either side are logged.
    void hugeFrame()
    {
        QRandomGenerator random(8);
        Harness harness(logPath(), random);
        const QByteArray before = measurement(random);
        const QByteArray after = measurement(random);
        harness.arrive(before);
        harness.deliver();
        // Code 99: a frame the receive path drops, whatever its length.
        harness.arrive("!0199");
        for (qsizetype fed = 0; fed < hugeFrameBytes;) {
            const QByteArray chunk = withoutDelimiters(random, 1 + random.bounded(4096));
            harness.arrive(chunk);
            harness.deliver();
            fed += chunk.size();
        }
        harness.checkBuffer();
        QVERIFY(harness.path().rxbuffer().size() > hugeFrameBytes);
        harness.arrive(QByteArray(1, cr) + after);
        harness.deliver();
        harness.checkBuffer();
        QVERIFY(harness.path().rxbuffer().isEmpty());
        QCOMPARE(harness.view().counts[0], QStringLiteral("2"));
        const auto line = [](const QByteArray &frame) {
            return "0x" + frame.mid(6, frame.size() - 7) + "\r\n";
        };
        QCOMPARE(readLog(), line(before) + line(after));
    }

    // Measurements with garbage between them (never "!" or CR, now and then an orphan CR),
    // NUL and high bytes inside their fields, cut into random pieces: each is logged, in
    // order, byte for byte but for the NUL, which is logged as "?".
    void framesSurviveAnyChunking()
    {
        QRandomGenerator random(9);
        Harness harness(logPath(), random);
        QByteArray stream;
        QByteArray expected;
        for (int i = 0; i < framesInChunks; ++i) {
            QByteArray frame = measurement(random);
            if (i % 7 == 0)
                frame.insert(frame.indexOf(',') + 1, random.bounded(2) ? '\0' : '\xe9');
            stream += withoutDelimiters(random, random.bounded(6));
            if (random.bounded(5) == 0)
                stream += cr;
            stream += frame;
            expected += "0x" + frame.mid(6, frame.size() - 7).replace('\0', '?') + "\r\n";
        }
        qsizetype at = 0;
        const auto nextChunk = [&] {
            if (at >= stream.size())
                return;
            const qsizetype n = qMin(stream.size() - at, 1 + qsizetype(random.bounded(300)));
            harness.arrive(stream.mid(at, n));
            at += n;
        };
        harness.setNextChunk(nextChunk);
        while (at < stream.size()) {
            nextChunk();
            harness.deliver();
            harness.checkBuffer();
            if (QTest::currentTestFailed())
                return;
        }
        QCOMPARE(harness.view().counts[0], QString::number(framesInChunks));
        QVERIFY(readLog() == expected);
    }

    // Reset reports back to back, thousands in one chunk: each yields, and the yield runs the
    // next, so the nesting must stay bounded. Every report is decided, after the echo that
    // arrives behind them, as "Limit sent ok".
    void resetReportStorm()
    {
        QRandomGenerator random(10);
        Harness harness(logPath(), random);
        QByteArray storm;
        for (int i = 0; i < resetsInAStorm; ++i)
            storm += "!0100\r";
        m_beeps = 0;
        harness.arrive(storm + "!015100009C40ok\r");
        harness.deliver();
        harness.checkBuffer();
        QCOMPARE(harness.view().status, QStringLiteral("Limit sent ok"));
        QCOMPARE(m_beeps, 0);
        QVERIFY(harness.deepestYield() < 1000);
    }

    // Batches of measurements at the ends of a double, with fields of any length, through the
    // receive path into the run model, with count resets and port events between them; the
    // monitor draws every part after each batch, at each span of the chart, running and paused.
    void monitorUnderExtremeValues()
    {
        QRandomGenerator random(11);
        uac::MeasurementStream stream;
        uac::LiveRun live(stream);
        uac::RunModel model(live);
        stream.subscribe(&model);
        Harness harness(logPath(), random, &stream);
        uac::MonitorWindow window(model);
        window.resize(1000, 720);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        stream.publishEvent(uac::EventKind::PortOpened, QStringLiteral("COM3"));

        const qsizetype spans[] = { 100, 1000, 10000 };
        qint64 measured = 0;
        for (int batch = 0; batch < monitorBatches; ++batch) {
            const int frames = 1 + random.bounded(mostFramesInABatch);
            for (int i = 0; i < frames; ++i) {
                harness.arrive(
                    "!0110," + extremeReading(random) + ',' + extremeCurrent(random) + cr);
                harness.deliver();
            }
            measured += frames;
            switch (random.bounded(8)) {
            case 0:
                stream.publishReset();
                measured = 0;
                harness.view().counts
                    = { QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0") };
                break;
            case 1:
                stream.publishEvent(uac::EventKind::PortLost, QStringLiteral("COM3: gone"));
                break;
            case 2:
                stream.publishEvent(uac::EventKind::PortOpened, QStringLiteral("COM3"));
                break;
            default:
                break;
            }
            window.chart()->setShownCount(spans[batch % 3]);
            window.chart()->setPaused(random.bounded(4) == 0);
            window.refresh();
            QCoreApplication::sendPostedEvents();
            QVERIFY(!window.grab().toImage().isNull());
        }

        const uac::RunStatistics &statistics = model.statistics();
        QCOMPARE(statistics.samples(), measured);
        for (const auto &figure : { statistics.mean(), statistics.deviation(), statistics.minimum(),
                 statistics.maximum(), uac::cpuOf(statistics).value, uac::ppuOf(statistics).value })
            QVERIFY(!figure || std::isfinite(*figure));
        for (qsizetype i = 0; i < model.history().size(); ++i)
            QVERIFY(model.history().at(i).reading.size() <= uac::RunModel::keptFieldChars);
        for (qsizetype i = 0; i < model.events().size(); ++i)
            QVERIFY(model.events().at(i).text.size()
                <= uac::unreadableMeasurement.size() + uac::RunModel::keptFieldChars);
        stream.unsubscribe(&model);
    }
};

QTEST_MAIN(TestFuzzReceive)
#include "tst_fuzzreceive.moc"
