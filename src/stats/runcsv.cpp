#include "stats/runcsv.h"

#include "stats/statstexts.h"
#include "util/numbers.h"

#include <QDateTime>
#include <cmath>
#include <limits>

namespace uac {

namespace {

const QByteArray pointsHeader
    = QByteArrayLiteral("time,sample,current_uA,reading,limit_uA,verdict\r\n");
const QByteArray eventsHeader = QByteArrayLiteral("time,event,repeats,last_time\r\n");

// The local time's offset from UTC at `wallMs`. Asking the time zone costs a call into the C
// library's zone code, which dominated writing a long run; offsets change only on a quarter
// hour, so one answer serves every time of that quarter hour.
int localOffsetSeconds(qint64 wallMs)
{
    constexpr qint64 quarterHourMs = 15 * 60 * 1000;
    thread_local qint64 askedFor = std::numeric_limits<qint64>::min();
    thread_local int offset = 0;
    const qint64 quarter = wallMs >= 0 ? wallMs / quarterHourMs : (wallMs + 1) / quarterHourMs - 1;
    if (quarter != askedFor) {
        askedFor = quarter;
        offset = QDateTime::fromMSecsSinceEpoch(wallMs).offsetFromUtc();
    }
    return offset;
}

QString localIsoTime(qint64 wallMs)
{
    return QDateTime::fromMSecsSinceEpoch(wallMs, Qt::OffsetFromUTC, localOffsetSeconds(wallMs))
        .toString(Qt::ISODateWithMs);
}

// A field quoted where it would otherwise break the line into other fields.
QString csvField(const QString &text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\r')
        && !text.contains(u'\n'))
        return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString number(double value)
{
    return std::isfinite(value) ? formatFixed3(value) : QString();
}

} // namespace

QByteArray runCsvHeader()
{
    return pointsHeader;
}

QByteArray runCsvLine(const RunPoint &point)
{
    const QString line = localIsoTime(point.wallMs) + u',' + QString::number(point.sample) + u','
        + (point.current ? number(*point.current) : QString()) + u','
        + csvField(QStringLiteral("0x") + point.reading) + u',' + number(point.limit) + u','
        + (point.pass ? QStringLiteral("PASS") : QStringLiteral("FAIL"));
    return line.toUtf8() + "\r\n";
}

QByteArray runCsv(const std::vector<RunPoint> &points)
{
    QByteArray csv = pointsHeader;
    for (const RunPoint &point : points)
        csv += runCsvLine(point);
    return csv;
}

QByteArray eventsCsv(const RunEventLog &events)
{
    QByteArray csv = eventsHeader;
    if (events.dropped() > 0)
        csv += ',' + csvField(statstexts::eventsNotKept.arg(events.dropped())).toUtf8() + ",,\r\n";
    for (qsizetype i = events.size() - 1; i >= 0; --i) {
        const RunEventEntry &entry = events.at(i);
        const QString line = localIsoTime(entry.firstWallMs) + u',' + csvField(entry.text) + u','
            + QString::number(entry.repeats) + u','
            + (entry.repeats > 1 ? localIsoTime(entry.lastWallMs) : QString());
        csv += line.toUtf8() + "\r\n";
    }
    return csv;
}

} // namespace uac
