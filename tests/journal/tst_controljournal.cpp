// The control chart through the real stream, live run, recorder and SQLite journal: a baseline
// that outlasts a restart, a new one with its reason, alarms latched one per rule, their
// acknowledgement, and a past run read back with them.
#include "../support/journalrows.h"
#include "journal/journal.h"
#include "journal/journalreader.h"
#include "journal/journalrecorder.h"
#include "pastrun/pastrun.h"
#include "stats/eventkinds.h"
#include "stats/liverun.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <array>

using namespace uac;
using uac::test::eventsOf;
using uac::test::runsOf;

namespace {

constexpr qint64 startMs = 1800000000000;
// Within a subgroup the currents lie this far from its mean: S = 0.158 µA for each.
constexpr std::array<double, 5> spread { -0.2, -0.1, 0.0, 0.1, 0.2 };
// The means of a stable process cycle through these: centre 10 µA, limits 10 ± 0.226 µA.
constexpr std::array<double, 5> stableMeans { 10.0, 10.2, 9.9, 10.1, 9.8 };

// The program's pieces that follow the measurements, subscribed in the program's order.
struct Bench
{
    explicit Bench(const QString &folder)
        : journal(JournalOptions { folder })
    {
        stream.subscribe(&recorder);
        recorder.startRun(stream.run());
    }
    ~Bench() { stream.unsubscribe(&recorder); }

    // Subgroups of five currents around each of `means`.
    void measure(const std::vector<double> &means)
    {
        for (const double mean : means)
            for (const double offset : spread) {
                ++sample;
                const double current = mean + offset;
                stream.publish(MeasurementRecord { sample, current, QString::number(current),
                    QStringLiteral("0001"), 40.0, ResponseView::Verdict::Pass, sample,
                    startMs + sample * 1000 });
            }
    }
    void close()
    {
        recorder.endRun(QStringLiteral("closed"));
        QVERIFY(journal.close());
    }

    MeasurementStream stream;
    LiveRun live { stream };
    Journal journal;
    JournalRecorder recorder { journal, live };
    qint64 sample = 0;
};

std::vector<double> stable(int subgroups)
{
    std::vector<double> means;
    for (int i = 0; i < subgroups; ++i)
        means.push_back(stableMeans[size_t(i) % stableMeans.size()]);
    return means;
}

// The texts of the events of `kind` among `events`.
QStringList textsOf(const std::vector<JournalEvent> &events, EventKind kind)
{
    QStringList texts;
    for (const JournalEvent &event : events)
        if (event.kind == eventKindWord(kind))
            texts << event.text;
    return texts;
}

} // namespace

class TestControlJournal : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString path() const { return m_dir->filePath(QStringLiteral("journal.sqlite")); }

    std::vector<JournalEvent> lastRunEvents()
    {
        JournalReader reader;
        if (!reader.open(path()))
            return {};
        const std::vector<JournalRun> runs = runsOf(reader);
        return runs.empty() ? std::vector<JournalEvent>() : eventsOf(reader, runs[0].id);
    }

private slots:
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    // The baseline is the journal's: the program started again judges by the one set before,
    // and a new one is asked for with its reason, which the journal keeps as an event.
    void baselineOutlastsARestart()
    {
        std::optional<ControlBaseline> set;
        {
            Bench bench(m_dir->path());
            bench.live.control().startBaseline(QStringLiteral("new probe card"));
            bench.measure(stable(25));
            set = bench.live.control().chart().baseline();
            QVERIFY(set);
            bench.close();
        }
        {
            Bench bench(m_dir->path());
            QCOMPARE(bench.live.control().chart().phase(), ControlChart::Phase::NoBaseline);
            QSignalSpy kept(&bench.journal, &Journal::baselineKept);
            QTRY_COMPARE(kept.size(), 1);
            const std::optional<ControlBaseline> again
                = ControlBaseline::fromJson(kept.first().first().toByteArray());
            QVERIFY(again);
            QVERIFY(*again == *set);
            QCOMPARE(again->subgroupSize, 5);
            QCOMPARE(QString::number(again->centre, 'f', 3), QStringLiteral("10.000"));
            QCOMPARE(QString::number(again->upper, 'f', 3), QStringLiteral("10.226"));

            bench.live.control().startBaseline(QStringLiteral("fixture cleaned"), 1);
            bench.close();
        }
        const std::vector<JournalEvent> events = lastRunEvents();
        QCOMPARE(textsOf(events, EventKind::BaselineAsked),
            QStringList { QStringLiteral("Set baseline: fixture cleaned (the next 25 subgroups "
                                         "of 1 currents give it)") });
    }

    void driftRaisesOneAlarmPerRule_data()
    {
        QTest::addColumn<bool>("nelson");
        QTest::addColumn<QStringList>("raised");
        // Ten subgroups at 10.5 µA after the baseline, beyond its upper limit of 10.226.
        QTest::newRow("Western Electric")
            << false
            << QStringList {
                   "Out of control: rule 1 (one point beyond a control limit) at subgroup 26, "
                   "mean 10.500 µA",
                   "Out of control: rule 2 (two of three points beyond 2 σ on one side of the "
                   "centre line) at subgroup 27, mean 10.500 µA",
                   "Out of control: rule 3 (four of five points beyond 1 σ on one side of the "
                   "centre line) at subgroup 29, mean 10.500 µA",
                   "Out of control: rule 4 (eight points on one side of the centre line) at "
                   "subgroup 33, mean 10.500 µA",
               };
        QTest::newRow("Nelson")
            << true
            << QStringList {
                   "Out of control: rule 1 (one point beyond a control limit) at subgroup 26, "
                   "mean 10.500 µA",
                   "Out of control: rule 5 (two of three points beyond 2 σ on one side of the "
                   "centre line) at subgroup 27, mean 10.500 µA",
                   "Out of control: rule 6 (four of five points beyond 1 σ on one side of the "
                   "centre line) at subgroup 29, mean 10.500 µA",
                   "Out of control: rule 2 (nine points on one side of the centre line) at "
                   "subgroup 34, mean 10.500 µA",
               };
    }

    // A process that drifts raises one alarm per rule it breaks, however long it goes on, and
    // the operator's acknowledgement is an event; the rules raise again after it. The past run
    // read back holds them all, its chart judged against the baseline with the means marked.
    void driftRaisesOneAlarmPerRule()
    {
        QFETCH(bool, nelson);
        QFETCH(QStringList, raised);
        {
            Bench bench(m_dir->path());
            bench.live.control().setRules(nelson ? RuleSet::Nelson : RuleSet::WesternElectric);
            bench.live.control().startBaseline(QStringLiteral("first lot"));
            bench.measure(stable(25));
            bench.measure(std::vector<double>(10, 10.5));
            QCOMPARE(qsizetype(bench.live.control().chart().activeAlarms().size()), raised.size());
            QVERIFY(bench.live.control().acknowledge());
            QVERIFY(bench.live.control().chart().activeAlarms().empty());
            QVERIFY(!bench.live.control().acknowledge());
            bench.measure({ 10.5 });
            bench.close();
        }
        const std::vector<JournalEvent> events = lastRunEvents();
        const QStringList alarms = textsOf(events, EventKind::Alarm);
        QCOMPARE(alarms.mid(0, raised.size()), raised);
        // After the acknowledgement every rule still broken raises anew, at subgroup 36.
        QCOMPARE(alarms.size(), raised.size() * 2);
        QVERIFY2(alarms.last().endsWith(QStringLiteral("at subgroup 36, mean 10.500 µA")),
            qPrintable(alarms.last()));
        const QStringList acknowledged = textsOf(events, EventKind::AlarmsAcknowledged);
        QCOMPARE(acknowledged.size(), qsizetype(1));
        QCOMPARE(acknowledged.first(),
            nelson ? QStringLiteral("Alarms acknowledged: rule 1, rule 5, rule 6, rule 2")
                   : QStringLiteral("Alarms acknowledged: rule 1, rule 2, rule 3, rule 4"));
        // The acknowledgement comes between the alarms it acknowledged and the next.
        QStringList order;
        for (const JournalEvent &event : events)
            if (event.kind == eventKindWord(EventKind::Alarm)
                || event.kind == eventKindWord(EventKind::AlarmsAcknowledged))
                order << event.kind;
        QCOMPARE(order.indexOf(eventKindWord(EventKind::AlarmsAcknowledged)), raised.size());

        PastRunReader reader;
        QVERIFY(reader.open(path()));
        const std::optional<std::vector<JournalRun>> runs = reader.runs();
        QVERIFY(runs && !runs->empty());
        const std::optional<PastRun> past = reader.load(runs->front());
        QVERIFY2(past, qPrintable(reader.errorString()));
        QStringList listed;
        for (qsizetype i = past->events.size() - 1; i >= 0; --i)
            if (past->events.at(i).kind == EventKind::Alarm
                || past->events.at(i).kind == EventKind::AlarmsAcknowledged)
                listed << past->events.at(i).text;
        QCOMPARE(listed.size(), raised.size() * 2 + 1);
        QCOMPARE(listed.at(raised.size()), acknowledged.first());
        QVERIFY(past->control.baseline);
        QCOMPARE(past->control.rules, nelson ? RuleSet::Nelson : RuleSet::WesternElectric);
        QCOMPARE(past->control.points.size(), size_t(36));
        // Judged again against the baseline, the whole run: the drifting means are marked.
        QCOMPARE(past->control.points[25].broken & 1u, 1u);
        QCOMPARE(past->control.points[10].broken, 0u);
    }

    // A baseline asked for in the middle of a run judges what comes after it, in the run's
    // report as on the live chart: means before it, far off its limits, raised no alarm then
    // and are marked by no rule now.
    void pastRunJudgedFromItsBaselineOn()
    {
        {
            Bench bench(m_dir->path());
            bench.measure(std::vector<double>(10, 10.5));
            bench.live.control().startBaseline(QStringLiteral("after the warm-up"));
            bench.measure(stable(25));
            bench.measure(std::vector<double>(3, 10.5));
            QVERIFY(!bench.live.control().chart().activeAlarms().empty());
            bench.close();
        }
        PastRunReader reader;
        QVERIFY(reader.open(path()));
        const std::optional<std::vector<JournalRun>> runs = reader.runs();
        QVERIFY(runs && !runs->empty());
        const std::optional<PastRun> past = reader.load(runs->front());
        QVERIFY2(past, qPrintable(reader.errorString()));
        QCOMPARE(past->control.points.size(), size_t(38));
        for (size_t i = 0; i < 35; ++i)
            QVERIFY2(past->control.points[i].broken == 0, qPrintable(QString::number(i)));
        QCOMPARE(past->control.points[35].broken & 1u, 1u);
    }
};

QTEST_GUILESS_MAIN(TestControlJournal)
#include "tst_controljournal.moc"
