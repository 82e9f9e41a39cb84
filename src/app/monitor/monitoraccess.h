#pragma once

#include "stats/runmodel.h"

#include <QObject>
#include <memory>

class QAction;
class QLineEdit;
class QWidget;

namespace uac {

class MeasurementStream;
class MonitorWindow;

// Everything the main window needs for the monitor: the run model, subscribed from the start
// so the window shows the run so far when it opens; the action "Monitor…" (Ctrl+M anywhere
// in the main window, and in its context menus); and the window itself, made when first
// asked for. Closing the monitor leaves the program running; closing the main window closes
// the monitor too.
class MonitorAccess : public QObject
{
    Q_OBJECT
public:
    MonitorAccess(QWidget &mainWindow, MeasurementStream &stream);
    ~MonitorAccess() override;

    // Shows the monitor (making it first if need be) and brings it to the front.
    void open();

    const RunModel &model() const { return m_model; }
    // Null until the monitor is first opened.
    MonitorWindow *window() const { return m_window.get(); }
    QAction *openAction() const { return m_openAction; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addToContextMenu(QLineEdit *box);
    void place();

    QWidget &m_mainWindow;
    MeasurementStream &m_stream;
    RunModel m_model;
    QAction *m_openAction = nullptr;
    std::unique_ptr<MonitorWindow> m_window;
};

} // namespace uac
