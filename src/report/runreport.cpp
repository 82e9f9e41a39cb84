#include "report/runreport.h"

#include "pastrun/pastrun.h"
#include "report/controlplot.h"
#include "report/reportlayout.h"
#include "report/reporttexts.h"
#include "report/runplots.h"
#include "stats/lotverdict.h"
#include "stats/runfigures.h"
#include "stats/statstexts.h"
#include "util/numbers.h"
#include "util/version.h"
#include "util/wholefile.h"

#include <QBuffer>
#include <QDateTime>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>
#include <vector>

namespace uac {

namespace {

using report::Block;
using report::BlockLayout;

constexpr double marginMm = 15.0;
constexpr double chartHeight = 330.0;
constexpr double histogramHeight = 250.0;
// The limits' table breaks the words of this column, "Set", to fit the page.
constexpr int setColumn = 3;

QString orNotGiven(const QString &text)
{
    return text.isEmpty() ? reporttexts::notGiven : text;
}

QString percent(qint64 part, qint64 whole)
{
    return figureText(
        whole > 0 ? std::optional(100.0 * double(part) / double(whole)) : std::nullopt, 2);
}

QString settingText(LimitSetting setting)
{
    switch (setting) {
    case LimitSetting::Entered:
        return reporttexts::setEntered;
    case LimitSetting::Read:
        return reporttexts::setRead;
    case LimitSetting::Sent:
        return reporttexts::setSent;
    case LimitSetting::AtStart:
        return reporttexts::setAtStart;
    case LimitSetting::NotTold:
        break;
    }
    return reporttexts::setNotTold;
}

std::vector<std::pair<QString, QString>> runFields(const PastRun &run, const ReportContext &context)
{
    const JournalRun &row = run.run;
    const BenchSettings &settings = context.settings;
    std::vector<std::pair<QString, QString>> rows {
        { reporttexts::lot, orNotGiven(row.lot) },
        { reporttexts::operatorName, orNotGiven(row.operatorName) },
        { reporttexts::bench,
            settings.bench.isEmpty() ? reporttexts::benchIsHost.arg(orNotGiven(row.host))
                                     : settings.bench },
        { reporttexts::site, settings.site.isEmpty() ? reporttexts::noSite : settings.site },
        { reporttexts::host, orNotGiven(row.host) },
        { reporttexts::port, orNotGiven(row.port) },
        { reporttexts::version, orNotGiven(row.version) },
        { reporttexts::start, readableTime(row.startUtc) },
        { reporttexts::end,
            row.endUtc.isEmpty()
                ? reporttexts::notEnded
                : reporttexts::endedWithReason.arg(readableTime(row.endUtc), row.endReason) },
    };
    if (row.measurementsPruned()) {
        if (row.summary->limit)
            rows.push_back({ reporttexts::limit,
                reporttexts::limitAtEnd.arg(formatFixed3(*row.summary->limit)) });
        rows.push_back({ reporttexts::measurements,
            row.prunedUtc.isEmpty() ? reporttexts::prunedAtAnUnknownTime
                                    : reporttexts::prunedOn.arg(readableTime(row.prunedUtc)) });
    }
    rows.push_back({ reporttexts::made,
        reporttexts::madeBy.arg(readableTime(context.madeMs), versiontext()) });
    return rows;
}

// The verdict's word and why, under the bench's rule.
std::pair<QString, QString> lotVerdict(const PastRun &run, const ReportContext &context)
{
    const bool pruned = run.run.measurementsPruned();
    const qint64 samples = pruned ? run.run.summary->samples : run.statistics.samples();
    const qint64 passes = pruned ? run.run.summary->passes : run.statistics.passes();
    const BenchSettings &settings = context.settings;
    const QString file = context.settingsFile;
    if (!settings.unreadableRule.isEmpty())
        return { reporttexts::noVerdict,
            reporttexts::unreadableRule.arg(settings.unreadableRule, file) };
    const QString least = settings.minimumYield ? figureText(settings.minimumYield, 2) : QString();
    switch (judgeLot(samples, passes, settings.minimumYield)) {
    case LotVerdict::NoRule:
        return { reporttexts::noVerdict, reporttexts::noRule.arg(file) };
    case LotVerdict::NoMeasurement:
        return { reporttexts::noVerdict, reporttexts::nothingToJudge.arg(least, file) };
    case LotVerdict::Accepted:
        return { reporttexts::accepted,
            reporttexts::acceptedBecause.arg(percent(passes, samples))
                .arg(passes)
                .arg(samples)
                .arg(least, file) };
    case LotVerdict::Rejected:
        break;
    }
    return { reporttexts::rejected,
        reporttexts::rejectedBecause.arg(percent(passes, samples))
            .arg(passes)
            .arg(samples)
            .arg(least, file) };
}

// A span's time: of the day alone on the day the run began, as the run's start gives the date
// and the offset from UTC; in full on any other.
QString spanTime(const QString &utc, const QString &startUtc)
{
    const std::optional<qint64> ms = msFromJournalTime(utc);
    const std::optional<qint64> startMs = msFromJournalTime(startUtc);
    if (!ms || !startMs)
        return readableTime(utc);
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(*ms);
    return time.date() == QDateTime::fromMSecsSinceEpoch(*startMs).date()
        ? time.toString(QStringLiteral("HH:mm:ss"))
        : readableTime(*ms);
}

void limitSpans(BlockLayout &layout, const PastRun &run)
{
    if (run.limitSpans.empty()) {
        layout.paragraph(QString(), reporttexts::noLimitSpans);
        return;
    }
    using reporttexts::sampleAt;
    const QString &start = run.run.startUtc;
    std::vector<QStringList> rows;
    for (const LimitSpan &span : run.limitSpans)
        rows.push_back({ std::isnan(span.limit) ? reporttexts::notGiven : formatFixed3(span.limit),
            sampleAt.arg(span.firstSample).arg(spanTime(span.firstUtc, start)),
            sampleAt.arg(span.lastSample).arg(spanTime(span.lastUtc, start)),
            settingText(span.setting), QString::number(span.samples), QString::number(span.passes),
            QString::number(span.fails()),
            percent(span.passes, span.samples) + statstexts::percentUnit });
    layout.table({ { reporttexts::columnLimit, true }, { reporttexts::columnFrom },
                     { reporttexts::columnTo }, { reporttexts::columnSet },
                     { reporttexts::columnSamples, true }, { reporttexts::columnPasses, true },
                     { reporttexts::columnFails, true }, { reporttexts::columnYield, true } },
        rows, setColumn);
}

QString indexText(const CapabilityIndex &index)
{
    const QString value = figureText(index.value, 2);
    const QString n = QString::number(index.n);
    if (!index.value)
        return reporttexts::indexNone.arg(index.reason);
    if (!index.lowerBound)
        return reporttexts::indexWithN.arg(value, n);
    return reporttexts::indexWithBoundAndN.arg(value, figureText(index.lowerBound, 2), n);
}

// The baseline the run's control chart is judged by, where it came from: none for a run whose
// measurements were pruned, which has no control chart.
void capabilityBlock(BlockLayout &layout, const CapabilityIndex &cpu, const CapabilityIndex &ppu,
    const PastControl *control)
{
    layout.heading(reporttexts::capability);
    std::vector<std::pair<QString, QString>> rows { { statstexts::figureCpu, indexText(cpu) },
        { statstexts::figurePpu, indexText(ppu) } };
    if (control) {
        const std::optional<ControlBaseline> &baseline = control->baseline;
        rows.push_back({ reporttexts::baseline,
            baseline ? reporttexts::baselineSource.arg(readableTime(baseline->setAtMs),
                baseline->sourceRun, QString::number(baseline->subgroupSize))
                     : reporttexts::noBaselineSet });
    }
    layout.fields(rows);
    layout.paragraph(QString(), reporttexts::capabilityDefinitions);
}

// The run's alarms, their acknowledgements and the baselines asked for and set, oldest first.
RunEventLog controlEvents(const RunEventLog &events)
{
    RunEventLog kept(std::max<qsizetype>(1, events.size()));
    for (qsizetype i = events.size() - 1; i >= 0; --i) {
        const RunEventEntry &entry = events.at(i);
        if (entry.kind == EventKind::Alarm || entry.kind == EventKind::AlarmsAcknowledged
            || entry.kind == EventKind::BaselineAsked || entry.kind == EventKind::BaselineSet)
            kept.add(entry.kind, entry.text, entry.firstWallMs, entry.lastWallMs, entry.repeats);
    }
    return kept;
}

void controlSection(BlockLayout &layout, const PastRun &run)
{
    const PastControl &control = run.control;
    layout.heading(reporttexts::controlChart);
    if (!control.baseline) {
        layout.paragraph(QString(), reporttexts::noBaseline);
        return;
    }
    layout.paragraph(QString(),
        reporttexts::controlNote.arg(control.baseline->subgroupSize)
            .arg(control.rules == RuleSet::Nelson ? reporttexts::nelson
                                                  : reporttexts::westernElectric)
            .arg(readableTime(control.baseline->setAtMs))
            .arg(control.baseline->sourceRun));
    layout.picture(chartHeight, [&control](QPainter &painter, const QRectF &area) {
        paintControlChart(painter, area, control, Qt::black);
    });
}

std::vector<Block> reportBlocks(
    BlockLayout &layout, const PastRun &run, const ReportContext &context, PaintedPictures &painted)
{
    const JournalRun &row = run.run;
    // All that is left of such a run is its summary: the report shows it and says why.
    const bool pruned = row.measurementsPruned();
    layout.title(reporttexts::title.arg(row.id));
    layout.fields(runFields(run, context));

    layout.heading(reporttexts::verdict);
    const auto [word, why] = lotVerdict(run, context);
    layout.paragraph(word, why);

    if (!pruned) {
        layout.heading(reporttexts::limits);
        limitSpans(layout, run);
    }
    layout.heading(reporttexts::statistics);
    if (pruned) {
        layout.figures(summaryFigures(*row.summary));
        capabilityBlock(layout, cpuOfSummary(*row.summary), ppuOfSummary(*row.summary), nullptr);
    } else {
        layout.figures(runFigures(run.statistics));
        capabilityBlock(layout, cpuOf(run.statistics), ppuOf(run.statistics), &run.control);
        layout.heading(reporttexts::chart);
        layout.picture(chartHeight, [&run, &painted](QPainter &painter, const QRectF &area) {
            paintRunChart(painter, area, run, Qt::black, &painted);
        });
        layout.heading(reporttexts::histogram);
        layout.picture(histogramHeight, [&run, &painted](QPainter &painter, const QRectF &area) {
            paintRunHistogram(painter, area, run, Qt::black, &painted);
        });
    }
    if (!pruned)
        controlSection(layout, run);
    layout.heading(reporttexts::alarms);
    const RunEventLog alarms = controlEvents(run.events);
    if (alarms.size() == 0)
        layout.fields({ { reporttexts::noAlarms, QString() } });
    else
        layout.events(alarms);
    layout.heading(reporttexts::events);
    layout.events(run.events);

    layout.heading(reporttexts::review);
    layout.signatures({ reporttexts::reviewedBy, reporttexts::approvedBy },
        { reporttexts::signName, reporttexts::signDate, reporttexts::signature });
    return layout.take();
}

// Each page's blocks with their heights from the page's top.
using Page = std::vector<std::pair<const Block *, double>>;

std::vector<Page> paginate(const std::vector<Block> &blocks, double pageHeight)
{
    std::vector<Page> pages(1);
    double y = 0.0;
    for (size_t i = 0; i < blocks.size(); ++i) {
        // A block kept with the next starts a page only with all those it is chained to.
        double needed = blocks[i].height;
        for (size_t next = i; blocks[next].keepWithNext && next + 1 < blocks.size(); ++next)
            needed += blocks[next + 1].height;
        if (y > 0.0 && y + needed > pageHeight) {
            pages.emplace_back();
            y = 0.0;
        }
        pages.back().push_back({ &blocks[i], y });
        y += blocks[i].height;
    }
    return pages;
}

} // namespace

RunReport::RunReport()
    : RunReport(ReportContext::current())
{ }

RunReport::RunReport(ReportContext context)
    : m_context(std::move(context))
{ }

std::optional<QByteArray> RunReport::pdf(const PastRun &run)
{
    m_error.clear();
    m_painted = {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(report::resolution);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(
            QMarginsF(marginMm, marginMm, marginMm, marginMm), QPageLayout::Millimeter);
        writer.setTitle(reporttexts::documentTitle.arg(run.run.id));
        writer.setCreator(reporttexts::creator);
        QPainter painter;
        if (!painter.begin(&writer)) {
            m_error = reporttexts::pdfNotMade;
            return std::nullopt;
        }
        const QFont body = report::bodyFont();
        const QFontMetricsF metrics(body, &writer);
        const double width = writer.width();
        // The foot of each page: the run, its lot, and the page's number.
        const double footHeight = metrics.height() + report::blockGap;
        const double pageHeight = writer.height() - footHeight;

        BlockLayout layout(&writer, width);
        const std::vector<Block> blocks = reportBlocks(layout, run, m_context, m_painted);
        const std::vector<Page> pages = paginate(blocks, pageHeight);
        for (size_t page = 0; page < pages.size(); ++page) {
            if (page > 0)
                writer.newPage();
            for (const auto &[block, top] : pages[page]) {
                painter.save();
                painter.setPen(Qt::black);
                block->paint(painter, QRectF(0, top, width, block->height));
                painter.restore();
            }
            painter.setFont(body);
            painter.setPen(Qt::black);
            const QRectF foot(0, writer.height() - metrics.height(), width, metrics.height());
            painter.drawText(foot, Qt::AlignLeft | Qt::AlignVCenter,
                reporttexts::footer.arg(run.run.id).arg(orNotGiven(run.run.lot)));
            painter.drawText(foot, Qt::AlignRight | Qt::AlignVCenter,
                reporttexts::pageOf.arg(page + 1).arg(pages.size()));
        }
        if (!painter.end()) {
            m_error = reporttexts::pdfNotMade;
            return std::nullopt;
        }
    }
    return bytes;
}

bool RunReport::write(const PastRun &run, const QString &path)
{
    const std::optional<QByteArray> bytes = pdf(run);
    if (!bytes)
        return false;
    WholeFile file;
    if (!file.write(path, *bytes)) {
        m_error = file.errorString();
        return false;
    }
    return true;
}

} // namespace uac
