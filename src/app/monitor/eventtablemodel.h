#pragma once

#include <QAbstractTableModel>

namespace uac {

class RunModel;

// The run's events for a table view, newest first: local time, what happened, and how often
// it came in a row. New events are inserted at the top and the oldest removed at the bottom,
// so a selection in the view stays on its rows while the run goes on.
class EventTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Time, Event, Repeats, ColumnCount };

    explicit EventTableModel(const RunModel &model, QObject *parent = nullptr);

    // Takes in the model's events when they changed.
    void refresh();
    // The rows as text, a row a line: time, tab, event, tab, repetitions.
    QString rowsText(const QList<int> &rows) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString cell(int row, int column) const;

    const RunModel &m_model;
    quint64 m_shownVersion = 0;
    qint64 m_shownAdded = 0;
    qint64 m_shownDropped = 0;
    int m_rows = 0;
};

} // namespace uac
