#include "journal/journaloutbox.h"

namespace uac {

void JournalOutbox::delivered(const std::vector<qint64> &rows)
{
    const QMutexLocker locker(&m_mutex);
    m_delivered.insert(m_delivered.end(), rows.begin(), rows.end());
}

void JournalOutbox::takeDelivered(std::vector<qint64> &rows)
{
    const QMutexLocker locker(&m_mutex);
    rows.swap(m_delivered);
}

} // namespace uac
