#pragma once

#include "plant/plantlink.h"

#include <QGroupBox>

class QLabel;

namespace uac {

class Plant;

// The plant's broker in the monitor: its state and why, the measurements waiting for it, the
// last delivery, and a journal that keeps measurements beyond its size cap for it.
class PlantPanel : public QGroupBox
{
    Q_OBJECT
public:
    explicit PlantPanel(Plant &plant, QWidget *parent = nullptr);

    // The panel as it reads, a line a row: label, tab, value.
    QString text() const;

private:
    void showState(PlantLink::State state, const QString &reason);
    void showProgress(qint64 waiting, qint64 lastDeliveryMs);
    void showRetention(bool held, qint64 bytesInUse);

    QLabel *m_state = nullptr;
    QLabel *m_waiting = nullptr;
    QLabel *m_lastDelivery = nullptr;
    QLabel *m_retention = nullptr;
};

} // namespace uac
