#include "pastrun/pastrun.h"

#include "journal/journal.h"
#include "journal/journaltexts.h"
#include "pastrun/pastruntexts.h"
#include "stats/alarmjson.h"
#include "stats/eventkinds.h"
#include "stats/runcsv.h"
#include "stats/runeventlist.h"
#include "stats/runfigures.h"
#include "stats/statstexts.h"
#include "util/numbers.h"
#include "util/wholefile.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

namespace uac {

namespace {

// A measurement's current, none where the device's answer could not be read.
std::optional<double> readableCurrent(const JournalMeasurement &m)
{
    return m.current && !std::isnan(*m.current) ? m.current : std::nullopt;
}

constexpr qint64 msPerDay = 86400000;
constexpr qint64 julianDayOfEpoch = 2440588; // 1970-01-01
// A piece of an export handed to the file at once: large enough for few writes, small enough
// that memory stays flat however long the run.
constexpr qsizetype csvChunkBytes = 1 << 20;

// The digits of `text` from `at` on as a number; -1 when one of them is no digit.
int digitsAt(const QString &text, qsizetype at, qsizetype count)
{
    int value = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// The journal's events and the limit's changes, in the order they came, listed as the live
// run lists them.
// The rule set of the run's first alarm; Western Electric's when it had none.
RuleSet rulesOfAlarms(const std::vector<JournalEvent> &events)
{
    const QString &alarmWord = eventKindWord(EventKind::Alarm);
    for (const JournalEvent &event : events) {
        if (event.kind != alarmWord)
            continue;
        const QJsonDocument detail = QJsonDocument::fromJson(event.detail);
        if (const std::optional<ControlAlarm> alarm = alarmFromJson(detail.object()))
            return alarm->rules;
    }
    return RuleSet::WesternElectric;
}

RunEventLog eventLog(
    const std::vector<JournalEvent> &events, const std::vector<LimitChange> &changes)
{
    RunEventList list(qsizetype(std::max<size_t>(1, events.size() + changes.size())));
    auto change = changes.begin();
    const auto addChangesUntil = [&](const QString &wallUtc) {
        for (; change != changes.end() && (wallUtc.isNull() || change->wallUtc < wallUtc);
             ++change) {
            const qint64 wallMs = msFromJournalTime(change->wallUtc).value_or(0);
            if (!list.limit())
                list.measuredAgainst(change->before, wallMs);
            list.measuredAgainst(change->after, wallMs);
        }
    };
    for (const JournalEvent &event : events) {
        addChangesUntil(event.wallUtc);
        // A change of the limit is told by the measurements judged against it; the journal
        // holds its command or status without a text.
        if (event.text.isEmpty())
            continue;
        RunEvent told { eventKindOfWord(event.kind).value_or(EventKind::Status), event.text, 0,
            msFromJournalTime(event.wallUtc).value_or(0) };
        if (isLimitKind(told.kind)) {
            const std::optional<double> limit = storedLimit(event.text);
            if (limit)
                told.limit = *limit;
            else
                told.kind = EventKind::Status;
        }
        list.happened(told, event.repeats, msFromJournalTime(event.lastUtc).value_or(0));
    }
    addChangesUntil(QString());
    return list.events();
}

} // namespace

std::optional<qint64> msFromJournalTime(const QString &utc)
{
    // "2025-12-17T08:30:44.123Z", read without a time zone look-up: a run's every
    // measurement is read this way.
    if (utc.size() != 24 || utc.at(4) != u'-' || utc.at(7) != u'-' || utc.at(10) != u'T'
        || utc.at(13) != u':' || utc.at(16) != u':' || utc.at(19) != u'.' || utc.at(23) != u'Z')
        return std::nullopt;
    const int year = digitsAt(utc, 0, 4);
    const int month = digitsAt(utc, 5, 2);
    const int day = digitsAt(utc, 8, 2);
    const int hour = digitsAt(utc, 11, 2);
    const int minute = digitsAt(utc, 14, 2);
    const int second = digitsAt(utc, 17, 2);
    const int ms = digitsAt(utc, 20, 3);
    const QDate date(year, month, day);
    if (!date.isValid() || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0
        || second > 59 || ms < 0)
        return std::nullopt;
    return (date.toJulianDay() - julianDayOfEpoch) * msPerDay
        + ((hour * 60 + minute) * 60 + second) * qint64(1000) + ms;
}

QString readableTime(const QString &utc)
{
    const std::optional<qint64> ms = msFromJournalTime(utc);
    return ms ? readableTime(*ms) : utc;
}

QString readableTime(qint64 wallMs)
{
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(wallMs);
    const int offsetMinutes = local.offsetFromUtc() / 60;
    const int minutes = std::abs(offsetMinutes);
    return local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss "))
        + (offsetMinutes < 0 ? u'-' : u'+')
        + QStringLiteral("%1:%2")
              .arg(minutes / 60, 2, 10, QLatin1Char('0'))
              .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

CapabilityIndex cpuOfSummary(const RunSummary &summary)
{
    return keptIndex(summary.cpu, summary.readable, summary.limit);
}

CapabilityIndex ppuOfSummary(const RunSummary &summary)
{
    return keptIndex(summary.ppu, summary.readable, summary.limit);
}

QStringList runColumns()
{
    using namespace pastruntexts;
    return { columnId, columnLot, columnOperator, columnPort, columnStart, columnEnd, columnSamples,
        columnYield, columnReadable, columnCpu, columnPpu, columnNotSent };
}

QStringList runRow(const JournalRun &run)
{
    QStringList row { QString::number(run.id), run.lot, run.operatorName, run.port,
        readableTime(run.startUtc),
        run.endUtc.isEmpty() ? pastruntexts::notEnded : readableTime(run.endUtc) };
    const QString notSent = run.waiting > 0 ? QString::number(run.waiting) : QString();
    if (!run.summary) {
        for (int figure = 0; figure < 5; ++figure)
            row << statstexts::noFigure;
        row << notSent;
        return row;
    }
    const RunSummary &summary = *run.summary;
    row << (run.measurementsPruned() ? pastruntexts::prunedSamples.arg(summary.samples)
                                     : QString::number(summary.samples))
        << figureText(summary.samples > 0
                   ? std::optional(100.0 * double(summary.passes) / double(summary.samples))
                   : std::nullopt,
               2, statstexts::percentUnit)
        << (summary.readable ? QString::number(*summary.readable) : statstexts::noFigure)
        << indexFigure(QString(), cpuOfSummary(summary)).text
        << indexFigure(QString(), ppuOfSummary(summary)).text << notSent;
    return row;
}

std::vector<RunFigure> summaryFigures(const RunSummary &summary)
{
    using namespace statstexts;
    return { countFigure(figureSamples, summary.samples), countFigure(figurePasses, summary.passes),
        countFigure(figureFails, summary.fails),
        runFigure(figureYield,
            summary.samples > 0
                ? std::optional(100.0 * double(summary.passes) / double(summary.samples))
                : std::nullopt,
            2, percentUnit),
        runFigure(figureMean, summary.mean, 3, microampUnit),
        runFigure(figureDeviation, summary.sigma, 4, microampUnit),
        runFigure(figureMinimum, summary.minimum, 3, microampUnit),
        runFigure(figureMaximum, summary.maximum, 3, microampUnit),
        runFigure(figureLimit, summary.limit, 3, microampUnit),
        summary.readable ? countFigure(figureReadable, *summary.readable)
                         : runFigure(figureReadable, std::nullopt, 0),
        indexFigure(figureCpu, cpuOfSummary(summary)),
        indexFigure(figurePpu, ppuOfSummary(summary)) };
}

QString prunedNote(const JournalRun &run)
{
    const qint64 samples = run.summary ? run.summary->samples : 0;
    return run.prunedUtc.isEmpty()
        ? pastruntexts::prunedAtAnUnknownTime.arg(run.id).arg(samples)
        : pastruntexts::prunedOn.arg(run.id).arg(readableTime(run.prunedUtc)).arg(samples);
}

QStringList journalFiles(const QString &journal)
{
    QStringList files { journal };
    for (const char *suffix : { "-wal", "-shm", "-journal" })
        files << journal + QLatin1String(suffix);
    return files;
}

QString PastRunReader::defaultPath()
{
    return QDir(Journal::defaultFolder()).filePath(journaltexts::fileName);
}

void PastRunReader::begin()
{
    m_error = Error::NoError;
    m_errorString.clear();
    m_cancelled = false;
}

bool PastRunReader::fail(Error error, const QString &why)
{
    m_error = error;
    m_errorString = why;
    return false;
}

bool PastRunReader::open(const QString &path)
{
    begin();
    m_path = path;
    return m_reader.open(path) || failUnreadable();
}

std::optional<std::vector<JournalRun>> PastRunReader::runs()
{
    begin();
    std::optional<std::vector<JournalRun>> runs = m_reader.runs();
    if (!runs)
        failUnreadable();
    return runs;
}

std::optional<JournalRun> PastRunReader::findKey(const QString &key)
{
    const std::optional<std::vector<JournalRun>> all = runs();
    if (!all)
        return std::nullopt;
    const auto found = std::find_if(
        all->begin(), all->end(), [&key](const JournalRun &run) { return run.key == key; });
    if (found == all->end()) {
        fail(Error::NoSuchRun, pastruntexts::runNotJournaled.arg(QDir::toNativeSeparators(m_path)));
        return std::nullopt;
    }
    return *found;
}

std::optional<JournalRun> PastRunReader::find(const QString &which)
{
    begin();
    bool isNumber = false;
    const qint64 id = which.toLongLong(&isNumber);
    if (which != pastruntexts::lastRun && (!isNumber || id <= 0)) {
        fail(Error::NoSuchRun, pastruntexts::notARun.arg(which));
        return std::nullopt;
    }
    const std::optional<std::vector<JournalRun>> all = runs();
    if (!all)
        return std::nullopt;
    if (which == pastruntexts::lastRun) {
        if (all->empty()) {
            fail(Error::NoSuchRun, pastruntexts::noRuns.arg(QDir::toNativeSeparators(m_path)));
            return std::nullopt;
        }
        return all->front();
    }
    const auto found = std::find_if(
        all->begin(), all->end(), [id](const JournalRun &run) { return run.id == id; });
    if (found == all->end()) {
        fail(Error::NoSuchRun,
            pastruntexts::noSuchRun.arg(id).arg(QDir::toNativeSeparators(m_path)));
        return std::nullopt;
    }
    return *found;
}

std::optional<PastRun> PastRunReader::load(const JournalRun &run)
{
    begin();
    PastRun past;
    past.run = run;
    qint64 done = 0;
    LimitSpans spans;
    // Read first: they say the rules the run's alarms were raised under.
    const std::optional<std::vector<JournalEvent>> events = m_reader.events(run.id);
    const std::optional<QByteArray> baseline = m_reader.lastBaseline(run.id);
    if (!events || !baseline) {
        failUnreadable();
        return std::nullopt;
    }
    PastControlBuilder control(ControlBaseline::fromJson(*baseline), rulesOfAlarms(*events));
    const bool read = m_reader.measurements(run.id, [&](const JournalMeasurement &m) {
        const bool pass = m.verdict == journaltexts::pass;
        const double limit = m.limit.value_or(NAN);
        const std::optional<double> current = readableCurrent(m);
        // As the monitor figures them, measurement by measurement.
        past.statistics.add(current, pass, limit);
        if (current)
            past.histogram.add(*current, pass);
        past.points.add(m.sample, current, pass);
        control.add(m.sample, current, m.wallUtc);
        spans.add(m.sample, m.wallUtc, limit, pass);
        if (past.limits.empty() || !sameLimit(past.limits.back().limit, limit)) {
            if (!past.limits.empty())
                past.limitChanges.push_back(
                    LimitChange { m.sample, m.wallUtc, past.limits.back().limit, limit });
            past.limits.push_back(LimitStep { double(m.sample), double(m.sample), limit });
        } else {
            past.limits.back().lastX = double(m.sample);
        }
        return goesOn(++done);
    });
    if (!readThrough(read))
        return std::nullopt;
    past.control = control.take();
    past.events = eventLog(*events, past.limitChanges);
    spans.tellSettings(*events);
    past.limitSpans = spans.spans();
    return past;
}

std::optional<PastBaseline> PastRunReader::baseline(const JournalRun &run, int subgroupSize)
{
    begin();
    PastBaselineBuilder builder(run.key, subgroupSize);
    qint64 done = 0;
    const bool read = m_reader.measurements(run.id, [&](const JournalMeasurement &m) {
        builder.add(readableCurrent(m));
        return goesOn(++done) && !builder.decided();
    });
    if (!readThrough(read))
        return std::nullopt;
    return builder.take(run.id);
}

bool PastRunReader::csvChunks(qint64 run, const std::function<bool(const QByteArray &)> &each)
{
    QByteArray csv = runCsvHeader();
    bool taken = true;
    qint64 done = 0;
    const bool read = m_reader.measurements(run, [&](const JournalMeasurement &m) {
        csv += runCsvLine(RunPoint { m.sample, m.current, m.limit.value_or(NAN),
            msFromJournalTime(m.wallUtc).value_or(0), m.reading, m.verdict == journaltexts::pass });
        if (!goesOn(++done))
            return false;
        if (csv.size() < csvChunkBytes)
            return true;
        taken = each(csv);
        csv.clear();
        return taken;
    });
    return readThrough(read) && taken && each(csv);
}

std::optional<qint64> PastRunReader::measurementCount(qint64 run)
{
    begin();
    const std::optional<qint64> count = m_reader.measurementCount(run);
    if (!count)
        failUnreadable();
    return count;
}

bool PastRunReader::failUnreadable()
{
    return fail(Error::Unreadable,
        pastruntexts::journalUnreadable.arg(
            QDir::toNativeSeparators(m_path), m_reader.errorString()));
}

bool PastRunReader::readThrough(bool read)
{
    if (!read)
        return failUnreadable();
    if (m_cancelled)
        return fail(Error::Cancelled, pastruntexts::cancelled);
    return true;
}

bool PastRunReader::goesOn(qint64 done)
{
    if (!m_progress || done % progressStep != 0 || m_progress(done))
        return true;
    m_cancelled = true;
    return false;
}

std::optional<QByteArray> PastRunReader::measurementsCsv(qint64 run)
{
    begin();
    QByteArray csv;
    if (!csvChunks(run, [&csv](const QByteArray &chunk) {
            csv += chunk;
            return true;
        }))
        return std::nullopt;
    return csv;
}

bool PastRunReader::exportCsv(const JournalRun &run, const QString &path, WholeFile &file)
{
    begin();
    if (run.measurementsPruned())
        return fail(Error::Pruned, prunedNote(run));
    const QString shown = QDir::toNativeSeparators(path);
    if (!file.begin(path))
        return fail(Error::NotWritten, pastruntexts::notWritten.arg(shown, file.errorString()));
    bool written = true;
    const bool read = csvChunks(run.id, [&](const QByteArray &chunk) {
        written = file.append(chunk);
        return written;
    });
    if (!written)
        return fail(Error::NotWritten, pastruntexts::notWritten.arg(shown, file.errorString()));
    if (!read) {
        file.cancel();
        return false;
    }
    if (!file.commit())
        return fail(Error::NotWritten, pastruntexts::notWritten.arg(shown, file.errorString()));
    return true;
}

} // namespace uac
