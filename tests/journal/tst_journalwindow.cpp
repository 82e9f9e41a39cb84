// The main window keeping its journal: runs from start-up to each count reset and to closing,
// and a journal that cannot be written, which the CSV log and the display never notice.
#include "../fakes/fakewindow.h"
#include "../support/journalrows.h"
#include "../support/testfiles.h"
#include "app/journalaccess.h"
#include "app/mainwindow.h"
#include "journal/journalreader.h"
#include "pastrun/pastrun.h"
#include "util/messages.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

using namespace uac;
using uac::test::eventsOf;
using uac::test::FakePortController;
using uac::test::measurementsOf;
using uac::test::readFile;
using uac::test::runsOf;

namespace {

bool runAsRoot(const QStringList &arguments)
{
    return QProcess::execute(arguments.first(), arguments.mid(1)) == 0;
}

// Fills the file system of `folder` to the last byte with a file named `name`.
bool fill(const QString &folder, const QString &name)
{
    const int fd = ::open(QFile::encodeName(QDir(folder).filePath(name)).constData(),
        O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const QByteArray block(65536, 'x');
    for (qsizetype size = block.size(); size > 0; size /= 2) {
        while (::write(fd, block.constData(), size_t(size)) == ssize_t(size)) { }
    }
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
}

} // namespace

class TestJournalWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MainWindow> m_window;
    FakePortController *m_rs232 = nullptr;
    QStringList m_mounted;

    QString journalFolder() const { return m_dir->filePath(QStringLiteral("journal")); }
    QString journalFile() const { return journalFolder() + QStringLiteral("/journal.sqlite"); }
    QString logPath() const { return m_dir->filePath(QStringLiteral("log")); }

    QLineEdit *box(const char *name)
    {
        return m_window->findChild<QLineEdit *>(QString::fromLatin1(name));
    }

    // The window on a fake port with COM3, its journal in journalFolder(), COM3 chosen.
    MainWindow &makeWindow()
    {
        m_window = uac::test::windowOnFakePort(m_dir->path(), m_rs232);
        m_window->startJournal(JournalOptions { journalFolder() });
        m_window->load();
        box("destfile")->setText(logPath());
        m_window->confirmPath();
        m_window->findChild<QComboBox *>(QStringLiteral("portselect"))->setCurrentIndex(1);
        return *m_window;
    }

    bool mount(const QString &options)
    {
        if (!runAsRoot({ QStringLiteral("mount"), QStringLiteral("-t"), QStringLiteral("tmpfs"),
                QStringLiteral("-o"), options, QStringLiteral("tmpfs"), journalFolder() }))
            return false;
        m_mounted << journalFolder();
        return true;
    }

    // Frames 1 to n: readings 0001..., currents 0.500 to 49.500 µA, and the log lines they
    // make.
    QByteArray deliver(int first, int count)
    {
        QByteArray lines;
        for (int i = first; i < first + count; ++i) {
            const QString reading = QStringLiteral("%1").arg(i, 4, 16, QLatin1Char('0')).toUpper();
            const QString current = QString::number(i % 50 + 0.5, 'f', 3);
            m_rs232->deliver(QStringLiteral("!0110,%1,%2\r").arg(reading, current));
            lines += ("0x" + reading + u',' + current + QStringLiteral("\r\n")).toLatin1();
        }
        return lines;
    }

    // Every measurement of the journal's only run as a log line.
    QByteArray journalAsLog()
    {
        JournalReader reader;
        if (!reader.open(journalFile()))
            return "<unreadable: " + reader.errorString().toUtf8() + '>';
        const std::vector<JournalRun> runs = runsOf(reader);
        if (runs.size() != 1)
            return "<runs: " + QByteArray::number(qsizetype(runs.size())) + '>';
        QByteArray lines;
        for (const JournalMeasurement &row : measurementsOf(reader, runs[0].id))
            lines += "0x" + row.reading.toLatin1() + ','
                + QByteArray::number(row.current.value_or(-1), 'f', 3) + "\r\n";
        return lines;
    }

private slots:
    void initTestCase()
    {
        setMessageHandler([](const QString &, const QString &, int) { return true; });
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        qputenv("HOME", QFile::encodeName(m_dir->path()));
        QVERIFY(QDir().mkpath(journalFolder()));
    }

    void cleanup()
    {
        m_window.reset();
        for (const QString &folder : std::as_const(m_mounted))
            runAsRoot({ QStringLiteral("umount"), QStringLiteral("-l"), folder });
        m_mounted.clear();
        QFile::setPermissions(
            journalFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_dir.reset();
    }

    void runsFromStartUpToEachResetAndTheEnd_data()
    {
        QTest::addColumn<bool>("bySignal");
        QTest::addColumn<QString>("lastReason");
        QTest::newRow("closed by the operator") << false << "closing";
        QTest::newRow("ended by the system") << true << "signal";
    }
    void runsFromStartUpToEachResetAndTheEnd()
    {
        QFETCH(bool, bySignal);
        QFETCH(QString, lastReason);
        const QByteArray before
            = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toLatin1();
        MainWindow &window = makeWindow();
        m_rs232->deliver(QStringLiteral("!0110,00A1,12.500\r"));
        m_rs232->deliver(QStringLiteral("!0110,00A2,52.500\r"));
        QTest::mouseDClick(box("countbox(0)"), Qt::LeftButton);
        QCOMPARE(box("countbox(0)")->text(), QStringLiteral("0"));
        m_rs232->deliver(QStringLiteral("!0110,00A3,7.250\r"));
        if (bySignal)
            window.closeOnSignal();
        else
            window.close();
        const QByteArray after
            = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toLatin1();

        JournalReader reader;
        QVERIFY(reader.open(journalFile()));
        const std::vector<JournalRun> runs = runsOf(reader);
        QCOMPARE(runs.size(), size_t(2));
        const JournalRun &first = runs[1];
        const JournalRun &second = runs[0];
        QCOMPARE(first.endReason, QStringLiteral("reset"));
        QCOMPARE(second.endReason, lastReason);
        const QString version = window.windowTitle().section(u' ', 2);
        const QString host
            = QString::fromLatin1(readFile(QStringLiteral("/proc/sys/kernel/hostname")).trimmed());
        for (const JournalRun *run : { &first, &second }) {
            QCOMPARE(run->port, QStringLiteral("COM3"));
            QCOMPARE(run->version, version);
            QCOMPARE(run->host, host);
            QVERIFY(run->lot.isEmpty() && run->operatorName.isEmpty());
            QVERIFY(run->summary);
        }
        // UTC texts of one form sort as their times do.
        const QStringList times { QString::fromLatin1(before), first.startUtc, first.endUtc,
            second.startUtc, second.endUtc, QString::fromLatin1(after) };
        QStringList sorted = times;
        sorted.sort();
        QCOMPARE(times, sorted);
        QVERIFY(first.startUtc.endsWith(u'Z'));

        QCOMPARE(first.summary->samples, 2);
        QCOMPARE(first.summary->passes, 1);
        QCOMPARE(first.summary->fails, 1);
        QCOMPARE(first.summary->mean, 32.5);
        QCOMPARE(first.summary->minimum, 12.5);
        QCOMPARE(first.summary->maximum, 52.5);
        QCOMPARE(first.summary->limit, 40.0);
        QVERIFY(qAbs(*first.summary->sigma - 28.2842712) < 1e-6);
        QVERIFY(qAbs(*first.summary->ppu - 0.0883883) < 1e-6);
        // One moving range, 40: σ̂ 40 / 1.128, Cpu 7.5 / (3 σ̂).
        QVERIFY(qAbs(*first.summary->cpu - 7.5 * 1.128 / 120.0) < 1e-6);
        QCOMPARE(first.summary->readable, 2);
        QCOMPARE(second.summary->samples, 1);
        QCOMPARE(second.summary->mean, 7.25);
        QVERIFY(!second.summary->sigma);

        const std::vector<JournalMeasurement> rows = measurementsOf(reader, first.id);
        QCOMPARE(rows.size(), size_t(2));
        QCOMPARE(rows[0].sample, 1);
        QCOMPARE(rows[0].reading, QStringLiteral("00A1"));
        QCOMPARE(rows[0].current, 12.5);
        QCOMPARE(rows[0].limit, 40.0);
        QCOMPARE(rows[0].verdict, QStringLiteral("PASS"));
        QCOMPARE(rows[1].verdict, QStringLiteral("FAIL"));
        QVERIFY(rows[0].wallUtc >= first.startUtc && rows[1].wallUtc <= first.endUtc);
        QVERIFY(rows[0].monotonicNs < rows[1].monotonicNs);
        const std::vector<JournalMeasurement> next = measurementsOf(reader, second.id);
        QCOMPARE(next.size(), size_t(1));
        QCOMPARE(next[0].sample, 1);
        QCOMPARE(next[0].reading, QStringLiteral("00A3"));

        const std::vector<JournalEvent> events = eventsOf(reader, first.id);
        QVERIFY(std::any_of(events.begin(), events.end(), [](const JournalEvent &event) {
            return event.kind == u"port opened" && event.text == u"COM3";
        }));
    }

    // A log that stays blocked says so with every measurement; the journal keeps it as one
    // event with how often it came and when last, and a past run shows it so.
    void aFaultThatLastsIsOneEvent()
    {
        makeWindow();
        box("destfile")->setText(m_dir->filePath(QStringLiteral("missing/log")));
        m_window->confirmPath();
        for (int i = 1; i <= 200; ++i)
            m_rs232->deliver(QStringLiteral("!0110,1A2B,%1\r").arg(i));
        QVERIFY(
            box("statusbox")->text().startsWith(QStringLiteral("Log not written (200 waiting)")));
        m_window->close();

        JournalReader reader;
        QVERIFY(reader.open(journalFile()));
        std::vector<JournalEvent> blocked;
        for (const JournalEvent &event : eventsOf(reader, runsOf(reader).at(0).id)) {
            if (event.text.startsWith(QStringLiteral("Log not written")))
                blocked.push_back(event);
        }
        QCOMPARE(blocked.size(), size_t(1));
        QCOMPARE(blocked[0].repeats, 200);
        QVERIFY2(blocked[0].text.startsWith(QStringLiteral("Log not written (200 waiting)")),
            qPrintable(blocked[0].text));
        QVERIFY(blocked[0].lastUtc >= blocked[0].wallUtc);

        PastRunReader past;
        QVERIFY(past.open(journalFile()));
        const std::optional<PastRun> run = past.load(runsOf(reader).at(0));
        QVERIFY(run);
        qint64 shown = 0;
        for (qsizetype i = 0; i < run->events.size(); ++i) {
            if (run->events.at(i).text.startsWith(QStringLiteral("Log not written"))) {
                QCOMPARE(run->events.at(i).repeats, 200);
                ++shown;
            }
        }
        QCOMPARE(shown, 1);
    }

    void faultsLeaveTheLogAndTheDisplayAlone_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("disk full") << "disk full";
        QTest::newRow("folder not writable") << "folder not writable";
        QTest::newRow("file damaged") << "file damaged";
    }
    void faultsLeaveTheLogAndTheDisplayAlone()
    {
        QFETCH(QString, fault);
        const bool root = ::geteuid() == 0;
        if (fault == u"disk full" && !(root && mount(QStringLiteral("size=512k"))))
            QSKIP("a full disk is made on a tmpfs, which only root can mount");
        if (fault == u"folder not writable"
            && !(root ? mount(QStringLiteral("ro,size=512k"))
                      : QFile::setPermissions(journalFolder(), QFile::ReadOwner | QFile::ExeOwner)))
            QSKIP("the folder could not be made read-only");
        const QByteArray damaged = "not a journal";
        if (fault == u"file damaged") {
            QFile file(journalFile());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(damaged);
        }

        makeWindow();
        const Journal &journal = m_window->journal()->journal();
        if (fault == u"disk full") {
            QTRY_VERIFY(QFile::exists(journalFile()));
            QVERIFY(fill(journalFolder(), QStringLiteral("filler")));
        }
        const QString status = box("statusbox")->text();
        const QByteArray lines = deliver(1, 3000);
        QCOMPARE(readFile(logPath() + QStringLiteral(".csv")), lines);
        QCOMPARE(box("countbox(0)")->text(), QStringLiteral("3000"));
        QCOMPARE(box("adc(1)")->text(), QStringLiteral("0x0BB8"));
        QCOMPARE(box("adc(0)")->text(), QStringLiteral("0.500"));

        if (fault == u"file damaged") {
            QTRY_VERIFY(journal.stateReason().contains(QStringLiteral("was damaged")));
            QVERIFY(journal.isOk());
        } else {
            QTRY_VERIFY(!journal.isOk());
            QVERIFY2(journal.stateReason().startsWith(QStringLiteral("Journal not written: ")),
                qPrintable(journal.stateReason()));
            // The fault goes away: the journal catches up.
            if (fault == u"disk full")
                QVERIFY(QFile::remove(QDir(journalFolder()).filePath(QStringLiteral("filler"))));
            else if (root)
                QVERIFY(runAsRoot({ QStringLiteral("mount"), QStringLiteral("-o"),
                    QStringLiteral("remount,rw"), journalFolder() }));
            else
                QVERIFY(QFile::setPermissions(
                    journalFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            QTRY_VERIFY(journal.isOk());
            QVERIFY(journal.stateReason().startsWith(QStringLiteral("Journal written again: ")));
        }
        QCOMPARE(box("statusbox")->text(), status);
        m_window->close();
        QCOMPARE(journalAsLog(), lines);
    }
};

QTEST_MAIN(TestJournalWindow)
#include "tst_journalwindow.moc"
