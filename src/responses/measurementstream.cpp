#include "responses/measurementstream.h"

#include <QDateTime>
#include <QUuid>
#include <algorithm>
#include <chrono>
#include <utility>

namespace uac {

namespace {

// An observer's failure is its own: the measurement has been handled and logged already, and
// nothing may throw out of the receive path's event handler.
template <typename Call>
void tellEach(const std::vector<MeasurementObserver *> &observers, Call call)
{
    // A copy: an observer may unsubscribe itself (a window closing) while it is told.
    const std::vector<MeasurementObserver *> snapshot = observers;
    for (MeasurementObserver *observer : snapshot) {
        try {
            call(*observer);
        } catch (...) { }
    }
}

} // namespace

QString newRunKey()
{
    return QUuid::createUuid().toString(QUuid::Id128);
}

MeasurementStream::MeasurementStream()
    : m_run { newRunKey(), wallNow() }
{ }

void MeasurementStream::subscribe(MeasurementObserver *observer)
{
    if (observer
        && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void MeasurementStream::unsubscribe(MeasurementObserver *observer)
{
    std::erase(m_observers, observer);
}

void MeasurementStream::publish(const MeasurementRecord &record)
{
    m_handingOut = true;
    tellEach(m_observers, [&](MeasurementObserver &observer) { observer.measured(record); });
    m_handingOut = false;
    if (m_deferred.empty())
        return;
    const std::vector<RunEvent> deferred = std::exchange(m_deferred, {});
    for (const RunEvent &event : deferred)
        publishEvent(event);
}

void MeasurementStream::publishReset()
{
    m_run = RunBegun { newRunKey(), wallNow() };
    tellEach(m_observers, [this](MeasurementObserver &observer) { observer.countsReset(m_run); });
}

void MeasurementStream::publishEvent(EventKind kind, const QString &text)
{
    if (!m_observers.empty())
        publishEvent(RunEvent { kind, text, monotonicNow(), wallNow() });
}

void MeasurementStream::publishEvent(const RunEvent &event)
{
    if (m_handingOut) {
        m_deferred.push_back(event);
        return;
    }
    ++m_eventsPublished;
    tellEach(m_observers, [&](MeasurementObserver &observer) { observer.happened(event); });
}

void MeasurementStream::publishLimit(EventKind kind, double limit)
{
    if (!m_observers.empty())
        publishEvent(RunEvent { kind, QString(), monotonicNow(), wallNow(), limit });
}

qint64 MeasurementStream::monotonicNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

qint64 MeasurementStream::wallNow()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace uac
