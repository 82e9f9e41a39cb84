/*
 * Turns the bench's data into topic names and JSON payloads, and reads one payload, the trend,
 * back into a window. The measurement and trend payloads are written as text by hand, so their
 * commas and braces are kept right by the order of the appends; the others go through a
 * QJsonObject, which sorts its keys whatever the order of the inserts. In both ways a missing
 * value stays in the payload as null instead of its key being left out. trendPayload and seedTrend
 * share one column order, so a change to either needs the same change in the other.
 */
#include "plant/plantmessages.h"

#include "journal/journaloutbox.h"
#include "journal/utcstamp.h"
#include "plant/planttexts.h"
#include "plant/trendwindow.h"
#include "stats/alarmjson.h"
#include "stats/capability.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <charconv>
#include <cmath>

namespace uac {

namespace {

// v2: a run is named by its key, a text, where v1 had the journal's row number.
const QByteArray topicRoot = QByteArrayLiteral("uacurrent/v2/");

// Needs a finite value: to_chars writes inf and nan as words, which JSON does not have. The
// overload for optionals sorts those out before it calls this one.
void appendNumber(QByteArray &json, double value)
{
    // The longest shortest form of a double takes 24 characters, as in -2.2250738585072014e-308,
    // so to_chars cannot run out of room.
    char digits[32];
    // The shortest text that reads back as the same double.
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    // to_chars writes no closing zero, so the length has to come from the end pointer.
    json.append(digits, end - digits);
}

// An empty, infinite or NaN value becomes null. The dereferenced value is a plain double, so the
// inner call picks the overload above and does not recurse.
void appendNumber(QByteArray &json, std::optional<double> value)
{
    if (value && std::isfinite(*value))
        appendNumber(json, *value);
    else
        json.append("null");
}

// A JSON string: quotes, backslashes and control characters escaped; other UTF-8 as it is.
void appendString(QByteArray &json, const QByteArray &utf8)
{
    static constexpr char hex[] = "0123456789abcdef";
    json.append('"');
    for (const char c : utf8) {
        // Where char is signed, the bytes of a multi-byte UTF-8 character are negative; without
        // the cast they would pass the test for control characters and be escaped one by one.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json.append('\\').append(c);
        } else if (byte < 0x20) {
            json.append("\\u00").append(hex[byte >> 4]).append(hex[byte & 0xf]);
        } else {
            json.append(c);
        }
    }
    json.append('"');
}

// The QJsonObject counterpart of the optional appendNumber: a default QJsonValue is null, not
// undefined, so inserting it keeps the key.
QJsonValue number(std::optional<double> value)
{
    return value && std::isfinite(*value) ? QJsonValue(*value) : QJsonValue();
}

QString utc(qint64 wallMs)
{
    const UtcStamp stamp = utcStamp(wallMs);
    return QString::fromLatin1(stamp.data(), qsizetype(stamp.size()));
}

} // namespace

// The base ends in a slash, so site A and bench B1 give uacurrent/v2/A/B1/run.
PlantTopics::PlantTopics(const QString &site, const QString &bench)
{
    const QByteArray base = topicRoot + site.toUtf8() + '/' + bench.toUtf8() + '/';
    measurement = base + "measurement";
    run = base + "run";
    event = base + "event";
    state = base + "state";
    trend = base + "trend";
    alarm = base + "alarm";
}

// With no alarm latched the list is sent as [], and without a baseline that key is null, so a
// reader can tell both from a payload that lacks them.
QByteArray alarmPayload(const PlantAlarms &alarms, qint64 wallMs)
{
    QJsonArray active;
    for (const ControlAlarm &alarm : alarms.active) {
        QJsonObject json = alarmJson(alarm);
        // Times on the broker are UTC texts, as in every other payload.
        json.remove(QStringLiteral("wallMs"));
        json.insert(QStringLiteral("time"), utc(alarm.wallMs));
        active.append(json);
    }
    QJsonObject json;
    json.insert(QStringLiteral("rules"), ruleSetWord(alarms.rules));
    json.insert(QStringLiteral("alarms"), active);
    if (const std::optional<ControlBaseline> &b = alarms.baseline) {
        json.insert(QStringLiteral("baseline"),
            QJsonObject {
                { QStringLiteral("run"), b->sourceRun },
                { QStringLiteral("set"), utc(b->setAtMs) },
                { QStringLiteral("k"), b->subgroupSize },
                { QStringLiteral("subgroups"), b->subgroups },
                { QStringLiteral("centre"), b->centre },
                { QStringLiteral("sigma"), b->sigma },
                { QStringLiteral("lower"), b->lower },
                { QStringLiteral("upper"), b->upper },
            });
    } else {
        json.insert(QStringLiteral("baseline"), QJsonValue());
    }
    json.insert(QStringLiteral("time"), utc(wallMs));
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

QByteArray measurementPayload(const OutboxMeasurement &measurement)
{
    // Built by hand: this runs for every measurement, and a document object costs several
    // times as much.
    QByteArray json;
    // Only a first guess at the size, to spare regrowing; longer texts still fit, as the array
    // grows.
    json.reserve(160);
    json.append("{\"run\":");
    appendString(json, measurement.runKey);
    json.append(",\"sample\":").append(QByteArray::number(measurement.sample));
    json.append(",\"time\":");
    appendString(json, measurement.wallUtc);
    json.append(",\"current\":");
    appendNumber(json, measurement.current);
    json.append(",\"reading\":");
    appendString(json, measurement.reading);
    json.append(",\"limit\":");
    appendNumber(json, measurement.limit);
    // The verdict's text also closes the object, so a new field has to go in before it.
    json.append(",\"verdict\":").append(measurement.pass ? "\"PASS\"}" : "\"FAIL\"}");
    return json;
}

QByteArray runPayload(const PlantRun &run)
{
    const RunSummary &summary = run.summary;
    QJsonObject json;
    json.insert(QStringLiteral("run"), run.key);
    json.insert(QStringLiteral("lot"), run.lot);
    json.insert(QStringLiteral("operator"), run.operatorName);
    json.insert(QStringLiteral("port"), run.port);
    json.insert(QStringLiteral("samples"), summary.samples);
    json.insert(QStringLiteral("passes"), summary.passes);
    json.insert(QStringLiteral("fails"), summary.fails);
    // A percentage: 48 passes of 50 samples give 96. With no samples it is null, as 0 / 0 has no
    // value.
    json.insert(QStringLiteral("yield"),
        summary.samples > 0 ? QJsonValue(100.0 * double(summary.passes) / double(summary.samples))
                            : QJsonValue());
    json.insert(QStringLiteral("mean"), number(summary.mean));
    json.insert(QStringLiteral("sigma"), number(summary.sigma));
    // Capability with its n and one-sided 95 % lower bounds. Before "ppu" was published, "cpu"
    // held what is now "ppu".
    const std::optional<qint64> n = summary.readable;
    json.insert(QStringLiteral("n"), n ? QJsonValue(*n) : QJsonValue());
    // Both indices are passed through keptIndex with the same n and limit, so they are judged on
    // equal terms with the n published above.
    const CapabilityIndex cpu = keptIndex(summary.cpu, n, summary.limit);
    const CapabilityIndex ppu = keptIndex(summary.ppu, n, summary.limit);
    json.insert(QStringLiteral("cpu"), number(cpu.value));
    json.insert(QStringLiteral("cpu_lower"), number(cpu.lowerBound));
    json.insert(QStringLiteral("ppu"), number(ppu.value));
    json.insert(QStringLiteral("ppu_lower"), number(ppu.lowerBound));
    // The limit of the latest measurement; before the first, the limit in force.
    json.insert(QStringLiteral("limit"), number(summary.limit ? summary.limit : run.limit));
    json.insert(QStringLiteral("start"), utc(run.startWallMs));
    // Null while no end time is set, which keeps an unfinished run apart from one that ended.
    json.insert(
        QStringLiteral("end"), run.endWallMs ? QJsonValue(utc(*run.endWallMs)) : QJsonValue());
    json.insert(QStringLiteral("end_reason"),
        run.endReason.isEmpty() ? QJsonValue() : QJsonValue(run.endReason));
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

QByteArray eventPayload(const PlantEvent &event)
{
    QJsonObject json;
    json.insert(QStringLiteral("run"), event.run);
    json.insert(QStringLiteral("seq"), event.sequence);
    json.insert(QStringLiteral("time"), utc(event.wallMs));
    json.insert(QStringLiteral("kind"), event.kind);
    json.insert(QStringLiteral("text"), event.text);
    json.insert(QStringLiteral("repeats"), event.repeats);
    // Null until a last time is set; the time of the event itself stays in "time".
    json.insert(QStringLiteral("last"),
        event.lastWallMs ? QJsonValue(utc(*event.lastWallMs)) : QJsonValue());
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

// Carries no time, unlike the alarm payload, so the same arguments give the same bytes.
QByteArray statePayload(bool online, const QByteArray &instance)
{
    QJsonObject json;
    json.insert(QStringLiteral("state"), online ? planttexts::online : planttexts::offline);
    json.insert(QStringLiteral("instance"), QString::fromUtf8(instance));
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

} // namespace uac

namespace uac {

QByteArray trendPayload(TrendWindow &trend, qint64 nowMs, int intervalMs)
{
    // Rows of numbers under one list of columns: ten minutes at one row a second stay within
    // some 40 kB, where objects would repeat every name 600 times.
    const auto &seconds = trend.seconds(nowMs);
    QByteArray json;
    // About 64 bytes a row: 600 rows reserve 38,464 bytes.
    json.reserve(64 + 64 * qsizetype(seconds.size()));
    json.append("{\"time\":");
    appendString(json, utc(nowMs).toLatin1());
    json.append(",\"interval\":");
    appendNumber(json, double(intervalMs) / 1000.0);
    json.append(",\"span\":").append(QByteArray::number(trend.spanSeconds()));
    json.append(",\"columns\":[\"second\",\"count\",\"passes\",\"fails\",\"unreadable\","
                "\"min\",\"max\",\"mean\"],\"seconds\":[");
    bool first = true;
    for (const TrendWindow::Second &s : seconds) {
        if (!first)
            json.append(',');
        first = false;
        json.append('[').append(QByteArray::number(s.second));
        for (const qint64 n : { s.count, s.passes, s.fails, s.unreadable })
            json.append(',').append(QByteArray::number(n));
        const bool readable = s.readable() > 0;
        // The mean to a ten-thousandth of a microamp, a tenth of the device's last digit:
        // its full seventeen digits made up a third of a payload that goes out every few
        // seconds to every page.
        const double mean = readable ? std::round(s.sum / double(s.readable()) * 1e4) / 1e4 : 0.0;
        // A second without a readable measurement has no minimum, maximum or mean; null keeps a
        // reader from taking placeholder numbers for real currents.
        for (const double v : { s.minimum, s.maximum, mean }) {
            json.append(',');
            appendNumber(json, readable ? std::optional(v) : std::nullopt);
        }
        json.append(']');
    }
    json.append("],\"last\":");
    if (const auto &last = trend.last()) {
        json.append("{\"time\":");
        appendString(json, utc(last->wallMs).toLatin1());
        json.append(",\"current\":");
        appendNumber(json, last->current);
        json.append(",\"limit\":");
        appendNumber(json, last->limit);
        // This brace closes only the "last" object; the payload's own is appended after the
        // branch.
        json.append(",\"verdict\":").append(last->pass ? "\"PASS\"}" : "\"FAIL\"}");
    } else {
        json.append("null");
    }
    json.append('}');
    return json;
}

// The inverse of trendPayload for its rows; "last", "span" and "interval" are not read. A payload
// that does not parse, or has no "seconds" array, gives no rows and leaves the window as it was.
void seedTrend(TrendWindow &trend, const QByteArray &payload, qint64 nowMs)
{
    const QJsonArray rows
        = QJsonDocument::fromJson(payload).object().value(QStringLiteral("seconds")).toArray();
    for (const QJsonValue &value : rows) {
        const QJsonArray row = value.toArray();
        if (row.size() < 8)
            continue;
        // The values fill the fields in the order they are declared in TrendWindow::Second, which
        // must match the first five columns. JSON numbers are read as doubles, exact for whole
        // numbers up to 2^53.
        TrendWindow::Second second { qint64(row.at(0).toDouble()), qint64(row.at(1).toDouble()),
            qint64(row.at(2).toDouble()), qint64(row.at(3).toDouble()),
            qint64(row.at(4).toDouble()) };
        const qint64 readable = second.readable();
        // Otherwise the last three columns are null, and the fields keep their defaults.
        if (readable > 0) {
            second.minimum = row.at(5).toDouble();
            second.maximum = row.at(6).toDouble();
            // The payload holds the mean, the window a sum: a mean of 12.3457 over 3 readings
            // gives 37.0371. As the mean was rounded, the sum may be off by up to 0.00005 a
            // reading.
            second.sum = row.at(7).toDouble() * double(readable);
        }
        trend.seed(second, nowMs);
    }
}

} // namespace uac
