#include "journal/journalinbox.h"

namespace uac {

bool JournalInbox::put(JournalItem &&item)
{
    const bool measurement = std::holds_alternative<MeasurementRecord>(item);
    const QMutexLocker locker(&m_mutex);
    if (measurement && m_measurements >= limit) {
        ++m_refused;
        return false;
    }
    m_items.push_back(std::move(item));
    return measurement && ++m_measurements == batchRows;
}

void JournalInbox::take(std::vector<JournalItem> &items, qint64 *refused)
{
    const QMutexLocker locker(&m_mutex);
    items.swap(m_items);
    *refused = m_refused;
    m_refused = 0;
    m_measurements = 0;
}

} // namespace uac
