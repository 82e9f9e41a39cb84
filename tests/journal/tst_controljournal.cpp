// The control chart through the real stream, live run, recorder and SQLite journal: a baseline
// that outlasts a restart, a new one with its reason, alarms latched one per rule, their
// acknowledgement, a past run read back with them, and a baseline taken from a past run.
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
            for (const double offset : spread)
                publish(mean + offset);
    }
    void publish(double current)
    {
        ++sample;
        stream.publish(
            MeasurementRecord { sample, current, QString::number(current), QStringLiteral("0001"),
                40.0, ResponseView::Verdict::Pass, sample, startMs + sample * 1000 });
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

    void baselineFromAPastRun_data()
    {
        QTest::addColumn<int>("k");
        QTest::addColumn<int>("subgroups");
        QTest::addColumn<bool>("flat");
        QTest::addColumn<QString>("problem");
        QTest::newRow("X̄ and S, k = 5") << 5 << 30 << false << QString();
        QTest::newRow("individuals, k = 1") << 1 << 30 << false << QString();
        QTest::newRow("a run too short")
            << 5 << 24 << false
            << "The run has only 24 subgroups of 5 readable currents; a baseline needs 25";
        QTest::newRow("currents that do not vary")
            << 5 << 30 << true
            << "The baseline's currents do not vary: σ̂ is 0, nothing could be judged";
    }
    // A run read back from the journal gives the baseline its first subgroups gave live, the
    // run its source; a run too short or too steady gives none, and says why.
    void baselineFromAPastRun()
    {
        QFETCH(int, k);
        QFETCH(int, subgroups);
        QFETCH(bool, flat);
        QFETCH(QString, problem);
        std::optional<ControlBaseline> live;
        {
            Bench bench(m_dir->path());
            bench.live.control().startBaseline(QStringLiteral("first lot"), k);
            if (flat)
                for (int i = 0; i < subgroups * k; ++i)
                    bench.publish(10.0);
            else
                bench.measure(stable(subgroups));
            live = bench.live.control().chart().baseline();
            bench.close();
        }
        PastRunReader reader;
        QVERIFY(reader.open(path()));
        const std::optional<JournalRun> run = reader.find(QStringLiteral("last"));
        QVERIFY(run);
        const std::optional<PastBaseline> taken = reader.baseline(*run, k);
        QVERIFY2(taken, qPrintable(reader.errorString()));
        QCOMPARE(taken->run, run->id);
        QCOMPARE(taken->problem, problem);
        QCOMPARE(bool(taken->baseline), problem.isEmpty());
        if (!taken->baseline)
            return;
        QVERIFY(live);
        QCOMPARE(taken->baseline->sourceRun, run->key);
        QCOMPARE(taken->baseline->subgroupSize, k);
        QCOMPARE(taken->baseline->subgroups, 25);
        QCOMPARE(taken->baseline->centre, live->centre);
        QCOMPARE(taken->baseline->lower, live->lower);
        QCOMPARE(taken->baseline->upper, live->upper);
        QCOMPARE(taken->baseline->sigma, live->sigma);
        QCOMPARE(taken->baseline->spreadUpper, live->spreadUpper);
    }

    // A baseline from a past run judges at once and is the journal's, as a live one is: the
    // events name the run, and the next start judges by it with the run as its source.
    void baselineFromAPastRunOutlastsARestart()
    {
        {
            Bench bench(m_dir->path());
            bench.measure(stable(25));
            bench.close();
        }
        PastRunReader reader;
        QVERIFY(reader.open(path()));
        const std::optional<JournalRun> past = reader.find(QStringLiteral("last"));
        QVERIFY(past);
        const std::optional<PastBaseline> taken = reader.baseline(*past, 5);
        QVERIFY(taken && taken->baseline);
        {
            Bench bench(m_dir->path());
            bench.live.control().setBaselineFromRun(
                QStringLiteral("as lot L-2291"), past->id, *taken->baseline);
            QCOMPARE(bench.live.control().chart().phase(), ControlChart::Phase::Judging);
            bench.measure({ 10.5 });
            QCOMPARE(bench.live.control().chart().activeAlarms().size(), size_t(1));
            bench.close();
        }
        const std::vector<JournalEvent> events = lastRunEvents();
        QCOMPARE(textsOf(events, EventKind::BaselineAsked),
            QStringList { QStringLiteral("Set baseline: as lot L-2291 (from run %1: its first 25 "
                                         "subgroups of 5 currents)")
                              .arg(past->id) });
        const QStringList set = textsOf(events, EventKind::BaselineSet);
        QCOMPARE(set.size(), qsizetype(1));
        QVERIFY2(set.first().startsWith(QStringLiteral(
                     "Baseline set: centre 10.000 µA, control limits 9.774 to 10.226 µA")),
            qPrintable(set.first()));
        {
            Bench bench(m_dir->path());
            QSignalSpy kept(&bench.journal, &Journal::baselineKept);
            QTRY_COMPARE(kept.size(), 1);
            const std::optional<ControlBaseline> again
                = ControlBaseline::fromJson(kept.first().first().toByteArray());
            QVERIFY(again);
            QCOMPARE(again->sourceRun, past->key);
            QCOMPARE(again->centre, taken->baseline->centre);
            QCOMPARE(again->upper, taken->baseline->upper);
            bench.close();
        }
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
