#pragma once

#include <QString>
#include <functional>

namespace uac {

class DataLog;
class MeasurementStream;
class ResponseView;

// Carries the device's responses to the window: collects received text in `rxbuffer` and
// handles at most one frame per data-arrived event. Owns `limitack`, which links the
// device's echo of a written limit to the reset report that follows it.
class ReceivePath
{
public:
    // `yield` runs pending events once; the reset report yields before it decides its text.
    // Evaluated measurements go to `stream` when one is given.
    ReceivePath(ResponseView &view, DataLog &log, std::function<void()> yield,
        MeasurementStream *stream = nullptr);

    // The data-arrived handler: appends `received` to `rxbuffer`, then process(255, {}).
    void dataarrived(const QString &received);
    // Takes one frame out of `rxbuffer` and acts on its code. Acts only when index is 255.
    void process(int index, const QString &datain);
    // Forgets every received character not yet framed. Run whenever the port is opened,
    // closed or lost, so no frame is ever joined from the bytes of two connections.
    void clear();

    const QString &rxbuffer() const { return m_rxbuffer; }
    bool limitack() const { return m_limitack; }

private:
    void resetReport();
    void decideReset();
    void limitEcho(const QString &body);
    void limitRead(const QString &body);
    void boundBuffer();
    bool holdsUnfinishedFrameOnly();
    void noteUnfinishedFrame();

    ResponseView &m_view;
    DataLog &m_log;
    std::function<void()> m_yield;
    MeasurementStream *m_stream;
    QString m_rxbuffer;
    bool m_limitack = false;
    // Length of the front of rxbuffer known to be one unfinished frame: "!" and then neither
    // "!" nor a carriage return. 0 when it is not known to be one.
    qsizetype m_unfinishedChecked = 0;
    int m_yieldingResets = 0; // reset reports waiting in their yield, each nested in the last
    int m_deferredResets = 0; // reset reports that came too deep to yield, not decided yet
};

} // namespace uac
