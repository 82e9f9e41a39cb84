#pragma once

#include "journal/journal.h"
#include "stats/runstatistics.h"

#include <QString>
#include <optional>
#include <vector>

namespace uac::test {

// One measurement of a known run: none for an unreadable current.
struct KnownMeasurement
{
    std::optional<double> current;
    double limit;
    bool pass;
};

// 2025-12-17T08:30:00.000Z, when the first known run begins; its measurements follow a second
// apart.
constexpr qint64 knownStartMs = 1765960200000;

// Run 1 of the known journal: five passes, an unreadable measurement and a fail, the limit
// lowered from 40 to 30 µA at sample 5. Its figures, worked out by hand: mean 20.000 µA,
// σ 14.9666 µA, minimum 10.000, maximum 50.000, yield 5 / 7 = 71.43 %, n 6 readable; against
// 30 µA Ppu (30 - 20) / (3 × 14.96663) = 0.22, and Cpu from the moving ranges 2, 2, 2, 2 (the
// unreadable one breaks 18 to 50): σ̂ 2 / 1.128, Cpu 10 / (3 × 1.773) = 1.88. Lower bounds
// (Bissell, n 6): Cpu 0.88, Ppu -0.03.
inline const std::vector<KnownMeasurement> knownMeasurements {
    { 10.0, 40.0, true },
    { 12.0, 40.0, true },
    { 14.0, 40.0, true },
    { 16.0, 40.0, true },
    { 18.0, 30.0, true },
    { std::nullopt, 30.0, false },
    { 50.0, 30.0, false },
};

inline QString knownReading(qint64 sample)
{
    return QStringLiteral("%1").arg(0x1A00 + sample, 4, 16, QLatin1Char('0')).toUpper();
}

// Writes a journal of three runs into `folder` through the program's own journal:
// run 1 as above (lot L-2025-117, operator Grace Hopper, port COM3), ended by a count reset;
// run 2 (lot L-2025-118, operator Alan Turing) without a measurement, its port lost, ended at
// closing; run 3
// (lot L-2025-119) with `statusEvents` events "Status 1 odd", "Status 2 even", …, three
// measurements of 20 µA, and no end. True when the journal closed with everything written.
inline bool writeKnownJournal(const QString &folder, int statusEvents = 0)
{
    Journal journal(JournalOptions { folder });
    qint64 wall = knownStartMs;
    const auto measure = [&](qint64 sample, const KnownMeasurement &m, RunStatistics &stats) {
        wall += 1000;
        stats.add(m.current, m.pass, m.limit);
        journal.record(MeasurementRecord { sample, m.current,
            m.current ? QString::number(*m.current, 'f', 3) : QStringLiteral("x?"),
            knownReading(sample), m.limit,
            m.pass ? ResponseView::Verdict::Pass : ResponseView::Verdict::Fail, sample * 1000000,
            wall });
    };
    const auto event = [&](EventKind kind, const QString &text) {
        wall += 10;
        journal.event(RunEvent { kind, text, 0, wall, 0.0 });
    };

    journal.startRun(RunStart { QStringLiteral("L-2025-117"), QStringLiteral("Grace Hopper"),
        QStringLiteral("bench-7"), QStringLiteral("COM3"), QStringLiteral("1.00.01"), wall, {} });
    event(EventKind::PortOpened, QStringLiteral("COM3"));
    RunStatistics first;
    for (size_t i = 0; i < knownMeasurements.size(); ++i) {
        if (i == 4)
            event(EventKind::Status, QStringLiteral("Limit sent ok"));
        measure(qint64(i) + 1, knownMeasurements[i], first);
    }
    journal.endRun(RunEnd { QStringLiteral("reset"), wall += 1000, summaryOf(first) });

    journal.startRun(RunStart { QStringLiteral("L-2025-118"), QStringLiteral("Alan Turing"),
        QStringLiteral("bench-7"), QStringLiteral("COM3"), QStringLiteral("1.00.01"), wall += 1000,
        {} });
    // Something happened in it, or the journal would not keep it.
    event(EventKind::PortLost, QStringLiteral("COM3: the device is gone"));
    journal.endRun(RunEnd { QStringLiteral("closing"), wall += 1000, summaryOf(RunStatistics()) });

    journal.startRun(RunStart { QStringLiteral("L-2025-119"), QStringLiteral("Alan Turing"),
        QStringLiteral("bench-7"), QString(), QStringLiteral("1.00.01"), wall += 1000, {} });
    RunStatistics third;
    for (qint64 sample = 1; sample <= 3; ++sample)
        measure(sample, KnownMeasurement { 20.0, 40.0, true }, third);
    // Neighbours differ in words, not only in their number, so none reads as a repeat.
    for (int i = 1; i <= statusEvents; ++i)
        event(EventKind::Status,
            QStringLiteral("Status %1 %2")
                .arg(i)
                .arg(i % 2 ? QStringLiteral("odd") : QStringLiteral("even")));
    return journal.close();
}

// Writes a journal of one long run into `folder` through the program's own journal: `count`
// measurements (lot L-LONG), currents spread around the limit of 40 µA, a few of them
// unreadable, and no end. Long enough that reading it takes the reader a while. True when the
// journal closed with everything written.
inline bool writeLongJournal(const QString &folder, qint64 count)
{
    // Every measurement waits in memory until the journal's thread has written it.
    constexpr int closeTimeoutMs = 120000;
    Journal journal(JournalOptions { folder });
    qint64 wall = knownStartMs;
    journal.startRun(RunStart { QStringLiteral("L-LONG"), QStringLiteral("Ada Lovelace"),
        QStringLiteral("bench-7"), QStringLiteral("COM3"), QStringLiteral("1.00.01"), wall, {} });
    for (qint64 sample = 1; sample <= count; ++sample) {
        const std::optional<double> current = sample % 997 == 0
            ? std::nullopt
            : std::optional(double(30000 + (sample * 7919) % 15000) / 1000.0);
        const bool pass = current && *current <= 40.0;
        journal.record(MeasurementRecord { sample, current,
            current ? QString::number(*current, 'f', 3) : QStringLiteral("x?"),
            knownReading(sample % 0x1000), 40.0,
            pass ? ResponseView::Verdict::Pass : ResponseView::Verdict::Fail, sample * 1562500,
            wall += 2 });
    }
    return journal.close(closeTimeoutMs);
}

} // namespace uac::test
