#pragma once

#include <QAbstractTableModel>

namespace uac {

class RunModel;

// The run's events for a table view, newest first: local time, what happened, and how often
// it repeated.
class EventTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Time, Event, Repeats, ColumnCount };

    explicit EventTableModel(const RunModel &model, QObject *parent = nullptr);

    // Takes in the model's events when they changed.
    void refresh();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const RunModel &m_model;
    quint64 m_shownVersion = 0;
    int m_rows = 0;
};

} // namespace uac
