#pragma once

#include <QString>
#include <functional>

namespace uac {

class PortController;

// The window's side of the port list: the combo box of ports and the "Port" label.
class PortListView
{
public:
    virtual ~PortListView() = default;
    virtual void clearPorts() = 0;
    // Adds an entry; `description` says which device it stands for.
    virtual void addPort(const QString &name, const QString &description) = 0;
    virtual int chosenIndex() const = 0;
    virtual QString chosenText() const = 0;
    // Changes the chosen entry without running any handler.
    virtual void setChosenIndex(int index) = 0;
    virtual void setRefreshCaption(const QString &caption) = 0;
    // The operator's port was opened, or closed on the operator's or the scan's behalf.
    virtual void portOpened(const QString &name) { Q_UNUSED(name); }
    virtual void portClosed(const QString &name) { Q_UNUSED(name); }
    // What a scan found that the operator should know: ports there but not usable.
    virtual void reportScan(const QString &text) { Q_UNUSED(text); }
};

// Finds the ports that open, opens the one the operator chooses and keeps `portopen`.
class PortSelection
{
public:
    PortSelection(PortController &rs232, PortListView &view, std::function<void()> yield);

    // Probes COM1 to COM99 and lists the ports that open; ends with "Select" chosen and no
    // port open. Refused (does nothing) while a scan is already running.
    void getportlist();
    // The list's selection handler: runs whenever the chosen entry changes. A choice made
    // while a scan runs is ignored; the scan's end chooses "Select" anyway.
    void selectionChanged();
    // The open port vanished under us: forget it and show "Select".
    void portLost();

    bool portopen() const { return m_portopen; }
    bool scanning() const { return m_scanning; }

private:
    void choose(int index);
    void selectOrFail();
    void closeOperatorPort();

    PortController &m_rs232;
    PortListView &m_view;
    std::function<void()> m_yield;
    bool m_portopen = false;
    bool m_scanning = false;
    QString m_openName; // the port that portopen speaks of
};

} // namespace uac
