#include "app/monitor/eventtablemodel.h"

#include "app/monitor/monitortexts.h"
#include "stats/runmodel.h"

namespace uac {

namespace {

QString describe(const RunEventEntry &entry)
{
    switch (entry.kind) {
    case RunEventEntry::Kind::PortOpened:
        return monitortexts::portOpenedEvent.arg(entry.text);
    case RunEventEntry::Kind::PortClosed:
        return monitortexts::portClosedEvent.arg(entry.text);
    case RunEventEntry::Kind::PortLost:
        return monitortexts::portLostEvent.arg(entry.text);
    case RunEventEntry::Kind::CommandSent:
        return monitortexts::commandSentEvent.arg(entry.text);
    default:
        return entry.text;
    }
}

} // namespace

EventTableModel::EventTableModel(const RunModel &model, QObject *parent)
    : QAbstractTableModel(parent)
    , m_model(model)
{
    refresh();
}

void EventTableModel::refresh()
{
    if (m_model.eventsVersion() == m_shownVersion && m_rows == int(m_model.events().size()))
        return;
    beginResetModel();
    m_shownVersion = m_model.eventsVersion();
    m_rows = int(m_model.events().size());
    endResetModel();
}

int EventTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int EventTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant EventTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows || index.row() >= m_model.events().size())
        return {};
    const RunEventEntry &entry = m_model.events().at(index.row());
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case Time:
            return monitortexts::localTime(entry.lastWallMs);
        case Event:
            return describe(entry);
        case Repeats:
            return entry.repeats > 1 ? monitortexts::repeatedEvent.arg(entry.repeats)
                                           .arg(monitortexts::localTime(entry.firstWallMs))
                                     : QString();
        default:
            break;
        }
    } else if (role == Qt::ToolTipRole && index.column() == Event) {
        return describe(entry);
    }
    return {};
}

QVariant EventTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Time:
        return monitortexts::columnTime;
    case Event:
        return monitortexts::columnEvent;
    case Repeats:
        return monitortexts::columnRepeats;
    default:
        return {};
    }
}

} // namespace uac
