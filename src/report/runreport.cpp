#include "report/runreport.h"

#include "pastrun/pastrun.h"
#include "report/reporttexts.h"
#include "report/runplots.h"
#include "stats/runfigures.h"
#include "util/numbers.h"
#include "util/wholefile.h"

#include <QBuffer>
#include <QDateTime>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <functional>
#include <vector>

namespace uac {

namespace {

// The charts' geometry is in the pixels of a screen, so the page is laid out at a screen's
// resolution; the PDF stays vector graphics and text at any zoom.
constexpr int resolution = 96;
constexpr double marginMm = 15.0;
constexpr double bodyPoints = 9.0;
constexpr double headingPoints = 11.0;
constexpr double titlePoints = 15.0;
constexpr double chartHeight = 330.0;
constexpr double histogramHeight = 250.0;
constexpr double blockGap = 4.0; // below a block
constexpr double headingSpace = 12.0; // above a heading
constexpr double columnGap = 12.0;
constexpr int figureColumns = 2;

// Something drawn on a page at a height of its own, never split over two pages.
struct Block
{
    double height = 0.0;
    bool keepWithNext = false; // a heading stays on the page of what it heads
    std::function<void(QPainter &, const QRectF &)> paint;
};

QFont reportFont(double points, bool bold = false)
{
    // Symbola draws emoji (in lot and operator names, events) in black and white, as the rest
    // of the page; without it they would print as empty boxes.
    QFont font;
    font.setFamilies({ QStringLiteral("DejaVu Sans"), QStringLiteral("Symbola") });
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Lays a run's report out as blocks, measured with the fonts on the page's device.
class Layout
{
public:
    Layout(QPaintDevice *device, double width)
        : m_device(device)
        , m_width(width)
        , m_body(reportFont(bodyPoints))
        , m_bold(reportFont(bodyPoints, true))
        , m_metrics(m_body, device)
    { }

    std::vector<Block> blocks(const PastRun &run);

private:
    void title(const QString &text);
    void heading(const QString &text);
    // Rows of a name and a value, wrapped where a value is long.
    void fields(const std::vector<std::pair<QString, QString>> &rows);
    void figures(const std::vector<RunFigure> &figures);
    void picture(double height, std::function<void(QPainter &, const QRectF &)> paint);
    void events(const RunEventLog &events);

    double wrappedHeight(const QString &text, double width) const;

    QPaintDevice *m_device;
    double m_width;
    QFont m_body;
    QFont m_bold;
    QFontMetricsF m_metrics;
    std::vector<Block> m_blocks;
};

double Layout::wrappedHeight(const QString &text, double width) const
{
    return m_metrics
        .boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap | Qt::TextWrapAnywhere, text)
        .height();
}

void Layout::title(const QString &text)
{
    const QFont font = reportFont(titlePoints, true);
    const double height = QFontMetricsF(font, m_device).height() + 2 * blockGap;
    m_blocks.push_back({ height, false, [font, text](QPainter &painter, const QRectF &rect) {
                            painter.setFont(font);
                            painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop, text);
                        } });
}

void Layout::heading(const QString &text)
{
    const QFont font = reportFont(headingPoints, true);
    const double height = headingSpace + QFontMetricsF(font, m_device).height() + blockGap;
    m_blocks.push_back({ height, true, [font, text](QPainter &painter, const QRectF &rect) {
                            painter.setFont(font);
                            painter.drawText(rect.adjusted(0, headingSpace, 0, 0),
                                Qt::AlignLeft | Qt::AlignTop, text);
                            painter.drawLine(rect.bottomLeft() - QPointF(0, blockGap / 2),
                                rect.bottomRight() - QPointF(0, blockGap / 2));
                        } });
}

void Layout::fields(const std::vector<std::pair<QString, QString>> &rows)
{
    double nameWidth = 0.0;
    for (const auto &row : rows)
        nameWidth
            = std::max(nameWidth, QFontMetricsF(m_bold, m_device).horizontalAdvance(row.first));
    const double valueLeft = nameWidth + columnGap;
    const double valueWidth = m_width - valueLeft;
    for (const auto &[name, value] : rows) {
        const double height = std::max(m_metrics.height(), wrappedHeight(value, valueWidth));
        m_blocks.push_back({ height, false,
            [this, name, value, valueLeft, valueWidth](QPainter &painter, const QRectF &rect) {
                painter.setFont(m_bold);
                painter.drawText(QRectF(rect.left(), rect.top(), valueLeft, rect.height()),
                    Qt::AlignLeft | Qt::AlignTop, name);
                painter.setFont(m_body);
                painter.drawText(
                    QRectF(rect.left() + valueLeft, rect.top(), valueWidth, rect.height()),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextWrapAnywhere, value);
            } });
    }
}

void Layout::figures(const std::vector<RunFigure> &figures)
{
    // A row a pair of figures, as the monitor shows them: name, then value.
    const double column = m_width / figureColumns;
    for (size_t first = 0; first < figures.size(); first += figureColumns) {
        std::vector<RunFigure> row(figures.begin() + qsizetype(first),
            figures.begin() + qsizetype(std::min(figures.size(), first + figureColumns)));
        m_blocks.push_back({ m_metrics.height(), false,
            [this, row, column](QPainter &painter, const QRectF &rect) {
                double left = rect.left();
                for (const RunFigure &figure : row) {
                    const QRectF cell(left, rect.top(), column - columnGap, rect.height());
                    painter.setFont(m_bold);
                    painter.drawText(cell, Qt::AlignLeft | Qt::AlignTop, figure.name);
                    painter.setFont(m_body);
                    painter.drawText(cell, Qt::AlignRight | Qt::AlignTop,
                        figure.whole.isEmpty() ? figure.text : figure.whole);
                    left += column;
                }
            } });
    }
}

void Layout::picture(double height, std::function<void(QPainter &, const QRectF &)> paint)
{
    m_blocks.push_back(
        { height + blockGap, false, [this, paint, height](QPainter &painter, const QRectF &rect) {
             painter.setFont(m_body);
             paint(painter, QRectF(rect.topLeft(), QSizeF(rect.width(), height)));
         } });
}

void Layout::events(const RunEventLog &events)
{
    if (events.size() == 0) {
        fields({ { reporttexts::noEvents, QString() } });
        return;
    }
    const double timeWidth
        = m_metrics.horizontalAdvance(QStringLiteral("0000-00-00 00:00:00 +00:00")) + columnGap;
    const double repeatsWidth
        = m_metrics.horizontalAdvance(reporttexts::repeated.arg(999999).arg(u"00:00:00"));
    const double textWidth = m_width - timeWidth - repeatsWidth - columnGap;
    // Oldest first, as a record is read.
    for (qsizetype i = events.size() - 1; i >= 0; --i) {
        const RunEventEntry &entry = events.at(i);
        const QString time = readableTime(entry.firstWallMs);
        const QString repeats = entry.repeats > 1
            ? reporttexts::repeated.arg(entry.repeats)
                  .arg(QDateTime::fromMSecsSinceEpoch(entry.lastWallMs)
                           .toString(QStringLiteral("HH:mm:ss")))
            : QString();
        const QString text = entry.text;
        const double height = std::max(m_metrics.height(), wrappedHeight(text, textWidth));
        m_blocks.push_back({ height, false,
            [this, time, text, repeats, timeWidth, textWidth](
                QPainter &painter, const QRectF &rect) {
                painter.setFont(m_body);
                painter.drawText(QRectF(rect.left(), rect.top(), timeWidth, rect.height()),
                    Qt::AlignLeft | Qt::AlignTop, time);
                painter.drawText(
                    QRectF(rect.left() + timeWidth, rect.top(), textWidth, rect.height()),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextWrapAnywhere, text);
                painter.drawText(rect, Qt::AlignRight | Qt::AlignTop, repeats);
            } });
    }
}

QString orNotGiven(const QString &text)
{
    return text.isEmpty() ? reporttexts::notGiven : text;
}

std::vector<Block> Layout::blocks(const PastRun &run)
{
    const JournalRun &row = run.run;
    // All that is left of such a run is its summary: the report shows it and says why.
    const bool pruned = row.measurementsPruned();
    title(reporttexts::title.arg(row.id));
    std::vector<std::pair<QString, QString>> rows {
        { reporttexts::lot, orNotGiven(row.lot) },
        { reporttexts::operatorName, orNotGiven(row.operatorName) },
        { reporttexts::host, orNotGiven(row.host) },
        { reporttexts::port, orNotGiven(row.port) },
        { reporttexts::version, orNotGiven(row.version) },
        { reporttexts::start, readableTime(row.startUtc) },
        { reporttexts::end,
            row.endUtc.isEmpty()
                ? reporttexts::notEnded
                : reporttexts::endedWithReason.arg(readableTime(row.endUtc), row.endReason) },
        { reporttexts::limit,
            !run.limits.empty()
                ? reporttexts::limitAtStart.arg(formatFixed3(run.limits.front().limit))
                : pruned && row.summary->limit
                ? reporttexts::limitAtEnd.arg(formatFixed3(*row.summary->limit))
                : reporttexts::noLimit },
    };
    if (pruned)
        rows.push_back({ reporttexts::measurements,
            row.prunedUtc.isEmpty() ? reporttexts::prunedAtAnUnknownTime
                                    : reporttexts::prunedOn.arg(readableTime(row.prunedUtc)) });
    for (const LimitChange &change : run.limitChanges)
        rows.push_back({ QString(),
            reporttexts::limitChange.arg(QString::number(change.sample),
                readableTime(change.wallUtc), formatFixed3(change.before),
                formatFixed3(change.after)) });
    fields(rows);

    heading(reporttexts::statistics);
    if (pruned) {
        figures(summaryFigures(*row.summary));
        heading(reporttexts::events);
        events(run.events);
        return std::move(m_blocks);
    }
    figures(runFigures(run.statistics));
    heading(reporttexts::chart);
    picture(chartHeight, [&run](QPainter &painter, const QRectF &area) {
        paintRunChart(painter, area, run, Qt::black);
    });
    heading(reporttexts::histogram);
    picture(histogramHeight, [&run](QPainter &painter, const QRectF &area) {
        paintRunHistogram(painter, area, run, Qt::black);
    });
    heading(reporttexts::events);
    events(run.events);
    return std::move(m_blocks);
}

// Each page's blocks with their heights from the page's top.
using Page = std::vector<std::pair<const Block *, double>>;

std::vector<Page> paginate(const std::vector<Block> &blocks, double pageHeight)
{
    std::vector<Page> pages(1);
    double y = 0.0;
    for (size_t i = 0; i < blocks.size(); ++i) {
        double needed = blocks[i].height;
        if (blocks[i].keepWithNext && i + 1 < blocks.size())
            needed += blocks[i + 1].height;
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

std::optional<QByteArray> RunReport::pdf(const PastRun &run)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(resolution);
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
        const QFont body = reportFont(bodyPoints);
        const QFontMetricsF metrics(body, &writer);
        const double width = writer.width();
        // The foot of each page: the run, its lot, and the page's number.
        const double footHeight = metrics.height() + blockGap;
        const double pageHeight = writer.height() - footHeight;

        Layout layout(&writer, width);
        const std::vector<Block> blocks = layout.blocks(run);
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
