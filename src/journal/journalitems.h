#pragma once

#include "responses/measurementstream.h"

#include <QString>
#include <QtGlobal>
#include <optional>
#include <variant>

namespace uac {

class RunStatistics;

// What a run's row keeps once the run has ended, so it outlives the run's measurements.
struct RunSummary
{
    qint64 samples = 0;
    qint64 passes = 0;
    qint64 fails = 0;
    std::optional<double> mean;
    std::optional<double> sigma;
    std::optional<double> minimum;
    std::optional<double> maximum;
    std::optional<double> limit;
    // Capability against the latest limit (capability.h), and n, the readable currents they
    // rest on. A run filed before Cpu and n were kept has neither.
    std::optional<double> ppu;
    std::optional<double> cpu;
    std::optional<qint64> readable;
};

RunSummary summaryOf(const RunStatistics &statistics);

// A run begins.
struct RunStart
{
    QString lot;
    QString operatorName;
    QString host;
    QString port; // the port open when it begins; empty for none
    QString version;
    qint64 wallMs = 0;
    // Names the run for good, wherever it goes: unlike its row in the journal, which starts
    // afresh with a new file, no other run of the bench ever has it. Empty: the journal mints
    // one.
    QString key;
};

// The run going on is given a lot and operator, from its start on.
struct RunRename
{
    QString lot;
    QString operatorName;
};

// The run ends.
struct RunEnd
{
    QString reason;
    qint64 wallMs = 0;
    RunSummary summary;
};

// The run's last event came again: `repeats` times in all so far, the last at `lastWallMs`,
// saying `text` then.
struct EventRepeat
{
    qint64 repeats = 1;
    qint64 lastWallMs = 0;
    QString text;
};

// One thing handed from the window's thread to the journal's, in the order it happened.
using JournalItem
    = std::variant<MeasurementRecord, RunEvent, RunStart, RunRename, RunEnd, EventRepeat>;

} // namespace uac
