#pragma once

#include "journal/journalitems.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace uac {

struct OutboxMeasurement;

// The bench's topics: uacurrent/v1/<site>/<bench>/measurement, run, event and state.
struct PlantTopics
{
    PlantTopics(const QString &site, const QString &bench);

    QByteArray measurement;
    QByteArray run;
    QByteArray event;
    QByteArray state;
};

// The run going on, as the bench's run topic tells it.
struct PlantRun
{
    qint64 id = 0; // the run's row in the journal
    QString lot;
    QString operatorName;
    QString port; // the port open now, empty for none
    qint64 startWallMs = 0;
    std::optional<qint64> endWallMs;
    RunSummary summary;
};

// The payloads, JSON in UTF-8, one object each; what they hold is written down in
// docs/plant-messages.md.
QByteArray measurementPayload(const OutboxMeasurement &measurement);
QByteArray runPayload(const PlantRun &run);
// `run`: the run it belongs to, none when not known.
QByteArray eventPayload(
    std::optional<qint64> run, qint64 wallMs, const QString &kind, const QString &text);
QByteArray statePayload(bool online);

} // namespace uac
