#include "report/reportlayout.h"

#include "pastrun/pastrun.h"
#include "report/reporttexts.h"

#include <QDateTime>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace uac::report {

namespace {

constexpr double bodyPoints = 9.0;
constexpr double headingPoints = 11.0;
constexpr double titlePoints = 15.0;
constexpr double headingSpace = 12.0; // above a heading
constexpr double columnGap = 12.0;
constexpr double tableGap = 8.0; // between a table's columns
constexpr double ruleGap = 2.0; // between a table's headings and the rule under them
constexpr int figureColumns = 2;
constexpr double signatureRoom = 28.0; // above a line to sign on
constexpr double signatureGap = 12.0; // below a role's lines

} // namespace

QFont reportFont(double points, bool bold)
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

QFont bodyFont()
{
    return reportFont(bodyPoints);
}

BlockLayout::BlockLayout(QPaintDevice *device, double width)
    : m_device(device)
    , m_width(width)
    , m_body(reportFont(bodyPoints))
    , m_bold(reportFont(bodyPoints, true))
    , m_metrics(m_body, device)
    , m_boldMetrics(m_bold, device)
{ }

int BlockLayout::wrapFlags(const QString &text, double width) const
{
    // Between words, unless a word is wider than the line: a path, say, breaks anywhere.
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    const bool wordsFit = std::all_of(words.begin(), words.end(),
        [&](const QString &word) { return m_metrics.horizontalAdvance(word) <= width; });
    return wordsFit ? int(Qt::TextWordWrap) : int(Qt::TextWordWrap | Qt::TextWrapAnywhere);
}

double BlockLayout::wrappedHeight(const QString &text, double width) const
{
    return m_metrics.boundingRect(QRectF(0, 0, width, 1e6), wrapFlags(text, width), text).height();
}

double BlockLayout::linesWidth(const QString &text, const QFontMetricsF &metrics) const
{
    double width = 0.0;
    for (const QString &line : text.split(u'\n'))
        width = std::max(width, metrics.horizontalAdvance(line));
    return width;
}

void BlockLayout::title(const QString &text)
{
    const QFont font = reportFont(titlePoints, true);
    const double height = QFontMetricsF(font, m_device).height() + 2 * blockGap;
    m_blocks.push_back({ height, false, [font, text](QPainter &painter, const QRectF &rect) {
                            painter.setFont(font);
                            painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop, text);
                        } });
}

void BlockLayout::heading(const QString &text)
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

void BlockLayout::fields(const std::vector<std::pair<QString, QString>> &rows)
{
    double nameWidth = 0.0;
    for (const auto &row : rows)
        nameWidth = std::max(nameWidth, m_boldMetrics.horizontalAdvance(row.first));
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
                    Qt::AlignLeft | Qt::AlignTop | wrapFlags(value, valueWidth), value);
            } });
    }
}

void BlockLayout::paragraph(const QString &lead, const QString &text)
{
    // The lead stands on a line of its own, so the paragraph wraps as one text.
    const double leadHeight = lead.isEmpty() ? 0.0 : m_boldMetrics.height();
    const double height = leadHeight + wrappedHeight(text, m_width) + blockGap;
    m_blocks.push_back(
        { height, false, [this, lead, text, leadHeight](QPainter &painter, const QRectF &rect) {
             painter.setFont(m_bold);
             painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop, lead);
             painter.setFont(m_body);
             painter.drawText(rect.adjusted(0, leadHeight, 0, 0),
                 Qt::AlignLeft | Qt::AlignTop | wrapFlags(text, rect.width()), text);
         } });
}

void BlockLayout::figures(const std::vector<RunFigure> &figures)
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

void BlockLayout::table(
    const std::vector<TableColumn> &columns, const std::vector<QStringList> &rows, int wrapping)
{
    // Each column as wide as its widest line; the wrapping one takes what is left over.
    std::vector<double> widths;
    for (size_t c = 0; c < columns.size(); ++c) {
        double width = linesWidth(columns[c].heading, m_boldMetrics);
        for (const QStringList &row : rows) {
            if (qsizetype(c) < row.size())
                width = std::max(width, linesWidth(row[qsizetype(c)], m_metrics));
        }
        // A hair more than the text, so rounding never breaks a line that fits.
        widths.push_back(std::ceil(width) + 1.0);
    }
    double used = tableGap * double(columns.size() - 1);
    for (size_t c = 0; c < widths.size(); ++c)
        used += qsizetype(c) == wrapping ? 0.0 : widths[c];
    if (wrapping >= 0 && size_t(wrapping) < widths.size())
        widths[size_t(wrapping)] = std::clamp(m_width - used, 0.0, widths[size_t(wrapping)]);
    std::vector<double> lefts;
    double left = 0.0;
    for (const double width : widths) {
        lefts.push_back(left);
        left += width + tableGap;
    }
    const auto cellFlags = [columns](size_t c) {
        return int(columns[c].figures ? Qt::AlignRight : Qt::AlignLeft) | int(Qt::AlignTop)
            | int(Qt::TextWordWrap);
    };

    double headingHeight = 0.0;
    for (const TableColumn &column : columns)
        headingHeight = std::max(headingHeight,
            m_boldMetrics.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft, column.heading)
                .height());
    m_blocks.push_back({ headingHeight + 2 * ruleGap, true,
        [this, columns, widths, lefts, cellFlags](QPainter &painter, const QRectF &rect) {
            painter.setFont(m_bold);
            for (size_t c = 0; c < columns.size(); ++c)
                painter.drawText(
                    QRectF(rect.left() + lefts[c], rect.top(), widths[c], rect.height()),
                    cellFlags(c), columns[c].heading);
            const double y = rect.bottom() - ruleGap / 2;
            painter.drawLine(QPointF(rect.left(), y), QPointF(rect.right(), y));
        } });
    for (const QStringList &row : rows) {
        double height = m_metrics.height();
        for (size_t c = 0; c < columns.size() && qsizetype(c) < row.size(); ++c)
            height = std::max(height,
                m_metrics
                    .boundingRect(QRectF(0, 0, widths[c], 1e6), cellFlags(c), row[qsizetype(c)])
                    .height());
        m_blocks.push_back({ height + ruleGap, false,
            [this, row, widths, lefts, cellFlags](QPainter &painter, const QRectF &rect) {
                painter.setFont(m_body);
                for (size_t c = 0; c < widths.size() && qsizetype(c) < row.size(); ++c)
                    painter.drawText(
                        QRectF(rect.left() + lefts[c], rect.top(), widths[c], rect.height()),
                        cellFlags(c), row[qsizetype(c)]);
            } });
    }
}

void BlockLayout::picture(double height, std::function<void(QPainter &, const QRectF &)> paint)
{
    m_blocks.push_back(
        { height + blockGap, false, [this, paint, height](QPainter &painter, const QRectF &rect) {
             painter.setFont(m_body);
             paint(painter, QRectF(rect.topLeft(), QSizeF(rect.width(), height)));
         } });
}

void BlockLayout::events(const RunEventLog &events)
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
                    Qt::AlignLeft | Qt::AlignTop | wrapFlags(text, textWidth), text);
                painter.drawText(rect, Qt::AlignRight | Qt::AlignTop, repeats);
            } });
    }
}

void BlockLayout::signatures(const QStringList &roles, const QStringList &lines)
{
    // Per role: its name in bold, then a line to write on over each word of `lines`. The roles
    // stay on one page: a signature block split by a page break reads as two.
    const double height
        = m_boldMetrics.height() + signatureRoom + m_metrics.height() + signatureGap;
    for (const QString &role : roles) {
        const bool last = &role == &roles.back();
        m_blocks.push_back(
            { height, !last, [this, role, lines](QPainter &painter, const QRectF &rect) {
                 painter.setFont(m_bold);
                 painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop, role);
                 painter.setFont(m_body);
                 const double cell = rect.width() / double(std::max<qsizetype>(1, lines.size()));
                 const double y = rect.top() + m_boldMetrics.height() + signatureRoom;
                 for (qsizetype i = 0; i < lines.size(); ++i) {
                     const double left = rect.left() + double(i) * cell;
                     painter.drawLine(QPointF(left, y), QPointF(left + cell - columnGap, y));
                     painter.drawText(QRectF(left, y, cell - columnGap, m_metrics.height()),
                         Qt::AlignLeft | Qt::AlignTop, lines[i]);
                 }
             } });
    }
}

} // namespace uac::report
