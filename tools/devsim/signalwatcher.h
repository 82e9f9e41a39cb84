#pragma once

#include <QObject>

class QSocketNotifier;

namespace uac::devsim {

// Turns SIGINT, SIGTERM and SIGHUP into a Qt signal through a self-pipe, so the program can
// leave its event loop and clean up instead of dying inside a signal handler.
class SignalWatcher : public QObject
{
    Q_OBJECT
public:
    explicit SignalWatcher(QObject *parent = nullptr);
    ~SignalWatcher() override;

    bool install();

signals:
    void signalled(int signalNumber);

private:
    void drain();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace uac::devsim
