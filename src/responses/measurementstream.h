#pragma once

#include "responses/responseview.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace uac {

// One evaluated measurement, as the main path has just shown, judged, counted and logged it.
struct MeasurementRecord
{
    qint64 sample = 0; // the samples count after this measurement
    // The current as judged (rounded as shown); none when the current field was not a number.
    std::optional<double> current;
    QString currentText; // the current field exactly as the device sent it
    QString reading; // the raw reading field exactly as received
    double limit = 0.0; // the test limit it was judged against
    ResponseView::Verdict verdict = ResponseView::Verdict::Pass;
    qint64 monotonicNs = 0; // steady clock, for intervals and ordering
    qint64 wallMs = 0; // milliseconds since the epoch, for the operator's clock
};

// The kinds of what happens in a run besides a measurement: the events the main window
// publishes, and the entries the run model lists of them.
enum class EventKind {
    Status, // a text the main window's status line shows
    PortOpened,
    PortClosed,
    PortLost,
    CommandSent,
    LimitEntered, // the limit box holds `limit`: confirmed by the operator, or at start
    LimitRead, // the device reported `limit` and the limit box took it
    LimitSent, // `limit` was sent to the device
    LimitEcho, // the device echoed a written limit; `text` sets it beside the one sent
    Refused, // a command that was not sent; `text` names it and says why
    Broker, // the plant's broker was reached, lost or refused the bench; `text` says which
    RunNamed, // the run going on was given a lot and operator; `text` says them
    BaselineAsked, // "Set baseline…": `text` gives the operator's reason
    BaselineSet, // the control limits were frozen (`detail` holds them) or could not be made
    Alarm, // a run rule was broken; `detail` holds the alarm
    AlarmsAcknowledged, // the operator acknowledged the alarms latched; `text` names them
    // Listed by the run model only.
    CountsReset, // a new run began
    LimitChanged, // the limit in effect changed
    Answer, // the controller answered a command
    Journal, // the journal could no longer be written, could again, or was replaced
    // Kept by the journal only.
    Pruned, // retention removed the run's measurements; its row and summary stay
};

// Something that happened in the run besides a measurement.
struct RunEvent
{
    EventKind kind = EventKind::Status;
    QString text;
    qint64 monotonicNs = 0;
    qint64 wallMs = 0;
    double limit = 0.0; // in microamps, for LimitEntered, LimitRead and LimitSent
    // Told again while what it says lasts, in other words (a broker that stays away while its
    // reason changes, or comes back too briefly to count): a repeat of the last event when
    // that is of its kind, rather than a new one.
    bool continuesLast = false;
    // What a program reads of it besides its words, as compact JSON: the figures of a
    // baseline, the rule and value of an alarm. Empty for most kinds.
    QByteArray detail {};
};

// A key for a run that no other run of the bench has had or will have: random, so it stays
// unique across replaced journals, reinstalls and clock changes. 32 hex digits.
QString newRunKey();

// A run: from the start, or from a count reset, until the next count reset.
struct RunBegun
{
    QString key; // names the run for good: in the monitor, the journal and the broker's topics
    qint64 wallMs = 0;
};

// A view of the run that follows the measurements as they are evaluated.
class MeasurementObserver
{
public:
    virtual ~MeasurementObserver() = default;
    virtual void measured(const MeasurementRecord &record) = 0;
    // The operator reset the counts: the run `next` begins.
    virtual void countsReset(const RunBegun &next) = 0;
    virtual void happened(const RunEvent &event) = 0;
};

// Hands every evaluated measurement, count reset and run event to the observers. It is told
// only after the main path has done its work, and observers get copies they cannot send
// back, so no observer can change what is shown, judged, counted or logged, nor its order.
class MeasurementStream
{
public:
    // The first run begins.
    MeasurementStream();

    void subscribe(MeasurementObserver *observer);
    void unsubscribe(MeasurementObserver *observer);

    void publish(const MeasurementRecord &record);
    // The run going on ends and the next begins.
    void publishReset();
    // The run going on.
    const RunBegun &run() const { return m_run; }
    void publishEvent(EventKind kind, const QString &text);
    // An event stamped by whoever tells it.
    void publishEvent(const RunEvent &event);
    // LimitEntered, LimitRead or LimitSent with the limit in microamps.
    void publishLimit(EventKind kind, double limit);

    bool hasObservers() const { return !m_observers.empty(); }
    // How many events were published so far: whoever tells one can see whether another came
    // after it.
    quint64 eventsPublished() const { return m_eventsPublished; }

    // The clocks the records and events are stamped with.
    static qint64 monotonicNow();
    static qint64 wallNow();

private:
    std::vector<MeasurementObserver *> m_observers;
    // Events an observer told while a measurement was being handed out: they follow it, so
    // that every observer hears of a measurement before what it caused.
    std::vector<RunEvent> m_deferred;
    bool m_handingOut = false;
    RunBegun m_run;
    quint64 m_eventsPublished = 0;
};

} // namespace uac
