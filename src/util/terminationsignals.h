#pragma once

#include <QObject>

class QSocketNotifier;

namespace uac {

// SIGTERM, SIGINT and SIGHUP (a logout, a service stop, Ctrl+C) as a Qt signal from the event
// loop, so the program ends the way it does when the operator closes it. Once one has come,
// the system's own handling is back: a second request ends the program at once.
class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

signals:
    void received(int signalNumber);

private:
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace uac
