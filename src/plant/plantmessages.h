#pragma once

#include "journal/journalitems.h"
#include "stats/controlbaseline.h"
#include "stats/runrules.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace uac {

struct OutboxMeasurement;
class TrendWindow;

// The bench's topics: uacurrent/v2/<site>/<bench>/measurement, run, event, state, trend and
// alarm.
struct PlantTopics
{
    PlantTopics(const QString &site, const QString &bench);

    QByteArray measurement;
    QByteArray run;
    QByteArray event;
    QByteArray state;
    QByteArray trend;
    QByteArray alarm;
};

// The run going on, as the bench's run topic tells it.
struct PlantRun
{
    QString key; // the run's key, as its measurements and events carry it
    QString lot;
    QString operatorName;
    QString port; // the port open now, empty for none
    qint64 startWallMs = 0;
    std::optional<qint64> endWallMs;
    QString endReason; // why it ended, as the journal keeps it; empty while it goes on
    std::optional<double> limit; // the limit in force now
    RunSummary summary;
};

// An event of a run, as the bench's event topic tells it.
struct PlantEvent
{
    QString run; // the key of the run it belongs to
    qint64 sequence = 0; // its place among the run's events, from 1: with `run`, unique
    qint64 wallMs = 0;
    QString kind;
    QString text;
    // How often it came in a row so far, and when it came last: told again, under the same
    // sequence, once it stops coming or at most once a second while it goes on.
    qint64 repeats = 1;
    std::optional<qint64> lastWallMs;
};

// The bench's control chart, as its retained alarm topic tells it: the alarms latched, oldest
// first, and the baseline they were judged against.
struct PlantAlarms
{
    RuleSet rules = RuleSet::WesternElectric;
    std::vector<ControlAlarm> active;
    std::optional<ControlBaseline> baseline;

    bool operator==(const PlantAlarms &) const = default;
};

// The payloads, JSON in UTF-8, one object each; what they hold is written down in
// docs/plant-messages.md.
QByteArray measurementPayload(const OutboxMeasurement &measurement);
QByteArray runPayload(const PlantRun &run);
QByteArray eventPayload(const PlantEvent &event);
// Said at `wallMs`.
QByteArray alarmPayload(const PlantAlarms &alarms, qint64 wallMs);
// `instance`: the program that says it, among those that might use the bench's name.
QByteArray statePayload(bool online, const QByteArray &instance);
// The seconds of `trend` within its span before `nowMs`, told again every `intervalMs`.
QByteArray trendPayload(TrendWindow &trend, qint64 nowMs, int intervalMs);
// Takes into `trend` the seconds of a trend payload that it lacks.
void seedTrend(TrendWindow &trend, const QByteArray &payload, qint64 nowMs);

} // namespace uac
