#include "journal/journaloutbox.h"

#include <algorithm>
#include <iterator>

namespace uac {

quint64 JournalOutbox::generation() const
{
    const QMutexLocker locker(&m_mutex);
    return m_generation;
}

void JournalOutbox::delivered(quint64 generation, const std::vector<qint64> &rows)
{
    const QMutexLocker locker(&m_mutex);
    if (generation == m_generation)
        m_delivered.insert(m_delivered.end(), rows.begin(), rows.end());
}

void JournalOutbox::replaced()
{
    const QMutexLocker locker(&m_mutex);
    ++m_generation;
    m_delivered.clear();
    m_held.clear();
    m_letGo = true;
}

void JournalOutbox::takeDelivered(std::vector<qint64> &rows)
{
    const QMutexLocker locker(&m_mutex);
    rows.swap(m_delivered);
}

bool JournalOutbox::holding() const
{
    const QMutexLocker locker(&m_mutex);
    return !m_letGo;
}

void JournalOutbox::hold(std::vector<OutboxMeasurement> &rows, bool made)
{
    const QMutexLocker locker(&m_mutex);
    if (m_letGo)
        return; // the publisher reads the file next; holding these would only cost memory
    if (!made || m_held.size() + rows.size() > heldAtMost) {
        m_held.clear();
        m_letGo = true;
        return;
    }
    std::move(rows.begin(), rows.end(), std::back_inserter(m_held));
}

void JournalOutbox::holdFromNow()
{
    const QMutexLocker locker(&m_mutex);
    m_held.clear();
    m_letGo = false;
}

bool JournalOutbox::takeHeld(qint64 after, qsizetype limit, std::vector<OutboxMeasurement> &rows)
{
    const QMutexLocker locker(&m_mutex);
    if (m_letGo)
        return false;
    while (!m_held.empty() && m_held.front().row <= after)
        m_held.pop_front();
    const qsizetype taken = std::min(limit, qsizetype(m_held.size()));
    std::move(m_held.begin(), m_held.begin() + taken, std::back_inserter(rows));
    m_held.erase(m_held.begin(), m_held.begin() + taken);
    return true;
}

} // namespace uac
