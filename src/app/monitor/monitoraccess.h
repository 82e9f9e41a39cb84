#pragma once

#include "stats/runmodel.h"

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QLineEdit;
class QWidget;

namespace uac {

class MeasurementStream;
class MonitorWindow;

// Everything the main window needs for the monitor: the run model, subscribed from the start
// so the window shows the run so far when it opens; the action "Monitor…" (Ctrl+M anywhere
// in the main window, and in its context menus); and the window itself, made when first
// asked for and placed beside the main window. Closing the monitor leaves the program
// running; closing the main window closes the monitor too.
class MonitorAccess : public QObject
{
    Q_OBJECT
public:
    // `valueBoxes`: the main window's boxes whose own menu (Copy, Select All) gains "Monitor…".
    MonitorAccess(
        QWidget &mainWindow, MeasurementStream &stream, const std::vector<QLineEdit *> &valueBoxes);
    ~MonitorAccess() override;

    // Shows the monitor (making and placing it first if need be) and brings it to the front.
    void open();
    // Where the main window, not shown yet, goes so that the monitor fits beside it: the two
    // side by side in the middle of its screen.
    QPoint pairedMainPosition() const;

    const RunModel &model() const { return m_model; }
    // Null until the monitor is first opened.
    MonitorWindow *window() const { return m_window.get(); }
    QAction *openAction() const { return m_openAction; }
    // A panel of another part of the program, made for the monitor by `make` when the window
    // is made (at once if it is already).
    void addPanel(std::function<QWidget *()> make);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addToContextMenu(QLineEdit *box);
    void place();
    // The frame the desktop puts around a window, as the main window shows it.
    QMargins frameMargins() const;
    // The size the monitor asks for: as the operator left it, else its first size.
    QSize preferredSize() const;

    QWidget &m_mainWindow;
    MeasurementStream &m_stream;
    RunModel m_model;
    QAction *m_openAction = nullptr;
    std::unique_ptr<MonitorWindow> m_window;
    std::vector<std::function<QWidget *()>> m_panels;
};

} // namespace uac
