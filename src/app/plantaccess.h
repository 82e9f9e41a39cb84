#pragma once

#include "app/brokerevents.h"
#include "plant/plant.h"
#include "responses/measurementstream.h"
#include "stats/runevents.h"
#include "stats/runstatistics.h"

#include <QObject>
#include <QTimer>

namespace uac {

class JournalRecorder;
class LiveRun;

// The plant's broker as the main window keeps it: fed by the measurement stream with the run
// going on (its counts and statistics, at most once a second) and its events, while the
// measurements themselves go out from the journal. Each change of the broker's state is an
// event of the run, so the monitor lists it and the journal keeps it.
class PlantAccess : public QObject, public MeasurementObserver
{
    Q_OBJECT
public:
    // How often the run's figures are handed on while measurements come.
    static constexpr int runIntervalMs = 1000;

    // `recorder` is the journal's, subscribed before this one, so the run it began is known.
    PlantAccess(MeasurementStream &stream, const LiveRun &live, const JournalRecorder &recorder,
        std::shared_ptr<JournalOutbox> outbox, const QString &journalPath,
        const PlantOptions &options);
    ~PlantAccess() override;
    PlantAccess(const PlantAccess &) = delete;
    PlantAccess &operator=(const PlantAccess &) = delete;

    // The window closes: the run's end goes out, and the broker hears the bench go offline.
    void closing();

    Plant &plant() { return m_plant; }

    // MeasurementObserver
    void measured(const MeasurementRecord &record) override;
    void countsReset(const RunBegun &next) override;
    void happened(const RunEvent &event) override;

    // The run going on was given another lot and operator: its message says so at once.
    void runRenamed();

private:
    void startRun();
    // The run ends as the journal's recorder ended it, with the figures `statistics`.
    void endRun(const RunStatistics &statistics);
    void sendRun(const RunStatistics &statistics);
    // Tells the repeats of the last event, if any came since they were last told.
    void sendRepeats();
    // Tells the bench's alarms and baseline when they differ from those told last.
    void sendAlarms();
    void stateChanged(PlantLink::State state, const QString &reason);

    MeasurementStream &m_stream;
    const LiveRun &m_live;
    const JournalRecorder &m_recorder;
    Plant m_plant;
    BrokerEvents m_brokerEvents;
    PlantRun m_run;
    qint64 m_events = 0; // events of the run so far
    std::optional<PlantEvent> m_repeated; // the run's last event, with its repeats so far
    bool m_repeatsUntold = false;
    QTimer m_runTimer;
    bool m_runChanged = false;
    bool m_closed = false;
    std::optional<PlantAlarms> m_alarmsSent;
};

} // namespace uac
