/*
 * Presents the run model's event log as table rows, turning changes in the log into row insertions
 * and removals. refresh() compares the log's running totals of added and dropped events with those
 * it last saw, and tells the view the difference. The cells hold no copies: data() and rowsText()
 * read the log when asked, while m_rows is the row count the view has been told.
 */
#include "app/monitor/eventtablemodel.h"

#include "app/monitor/monitortexts.h"
#include "stats/runmodel.h"

#include <QLocale>

namespace uac {

EventTableModel::EventTableModel(const RunModel &model, QObject *parent)
    : QAbstractTableModel(parent)
    , m_model(model)
{
    refresh();
}

void EventTableModel::refresh()
{
    if (m_model.eventsVersion() == m_shownVersion)
        return;
    m_shownVersion = m_model.eventsVersion();
    const RunEventLog &events = m_model.events();
    const qint64 added = events.added() - m_shownAdded;
    const qint64 dropped = events.dropped() - m_shownDropped;
    const bool droppedChanged = dropped > 0;
    m_shownAdded = events.added();
    m_shownDropped = events.dropped();
    // With as many added as the log can hold, no old row is left; with more dropped than rows
    // shown, some came and went between two refreshes.
    if (added >= events.capacity() || dropped > m_rows) {
        // Every row shown has gone: the list is new.
        beginResetModel();
        m_rows = int(events.size());
        endResetModel();
    } else {
        // The oldest left at the bottom, the newest came at the top.
        if (dropped > 0) {
            // With 100 rows, 3 dropped and 3 added, rows 97 to 99 go, rows 0 to 2 come, and the
            // former newest is now row 3. m_rows must change between the begin and end calls, as
            // Qt's model protocol asks.
            beginRemoveRows({}, m_rows - int(dropped), m_rows - 1);
            m_rows -= int(dropped);
            endRemoveRows();
        }
        if (added > 0) {
            beginInsertRows({}, 0, int(added) - 1);
            m_rows += int(added);
            endInsertRows();
        }
        // The entry that was newest may have counted repeats since.
        if (m_rows > int(added))
            emit dataChanged(index(int(added), 0), index(int(added), ColumnCount - 1));
    }
    // The header carries the count of dropped events, so it has to be redrawn too.
    if (droppedChanged)
        emit headerDataChanged(Qt::Horizontal, Event, Event);
}

int EventTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int EventTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// The row must exist in the log: both callers check it first.
QString EventTableModel::cell(int row, int column) const
{
    const RunEventEntry &entry = m_model.events().at(row);
    switch (column) {
    case Time:
        // A repeated event shows its latest time here; its first time stands in the repeats
        // column.
        return monitortexts::localTime(entry.lastWallMs);
    case Event:
        return entry.text;
    case Repeats:
        return entry.repeats > 1 ? monitortexts::repeatedEvent.arg(entry.repeats)
                                       .arg(monitortexts::localTime(entry.firstWallMs))
                                 : QString();
    default:
        return {};
    }
}

QVariant EventTableModel::data(const QModelIndex &index, int role) const
{
    // The log can change between refreshes, so a row must lie within both the count told to the
    // view and the log itself.
    if (!index.isValid() || index.row() >= m_rows || index.row() >= m_model.events().size())
        return {};
    if (role == Qt::DisplayRole)
        return cell(index.row(), index.column());
    if (role == Qt::ToolTipRole && index.column() == Event)
        return m_model.events().at(index.row()).text;
    return {};
}

QString EventTableModel::rowsText(const QList<int> &rows) const
{
    QString text;
    for (const int row : rows) {
        // Rows that no longer exist are skipped. The others keep the caller's order, each ending
        // in a newline, with an empty last field for an event that came once.
        if (row < 0 || row >= m_rows || row >= m_model.events().size())
            continue;
        text += cell(row, Time) + u'\t' + cell(row, Event) + u'\t' + cell(row, Repeats) + u'\n';
    }
    return text;
}

QVariant EventTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Time:
        return monitortexts::columnTime;
    case Event:
        return m_shownDropped > 0 ? monitortexts::columnEventDropped.arg(
                   QLocale(QLocale::English).toString(m_shownDropped))
                                  : monitortexts::columnEvent;
    case Repeats:
        return monitortexts::columnRepeats;
    default:
        return {};
    }
}

} // namespace uac
