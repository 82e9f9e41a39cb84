#include "link/portselection.h"

#include "link/linktexts.h"
#include "link/portcontroller.h"
#include "link/portopenerror.h"
#include "util/messages.h"

#include <QStringList>
#include <exception>
#include <utility>

namespace uac {

namespace {

constexpr int firstPort = 1;
constexpr int lastPort = 99;

// Every probing step may fail; a failed step is skipped and the scan goes on.
template <typename Step> void tolerate(Step &&step)
{
    try {
        step();
    } catch (...) { }
}

void noteUnusable(const QString &name, const PortOpenError &error, QStringList *unusable)
{
    if (error.cause() == PortOpenError::Cause::NoPermission)
        *unusable << noPermissionText(name, error.device(), error.owner());
    else if (error.cause() == PortOpenError::Cause::InUse)
        *unusable << linktexts::portInUse.arg(name, error.device());
}

} // namespace

PortSelection::PortSelection(PortController &rs232, PortListView &view, std::function<void()> yield)
    : m_rs232(rs232)
    , m_view(view)
    , m_yield(std::move(yield))
{ }

void PortSelection::getportlist()
{
    if (m_scanning)
        return;
    m_scanning = true;

    m_rs232.closeport();
    m_view.clearPorts();
    m_view.addPort(linktexts::selectEntry, QString());
    m_view.setRefreshCaption(linktexts::scanningCaption);
    m_yield();

    QStringList unusable; // ports that are there but would not open, with the remedy

    for (int n = firstPort; n <= lastPort; ++n) {
        const QString name = QStringLiteral("COM") + QString::number(n);
        try {
            m_rs232.openport(name, linktexts::scanSettings);
        } catch (const PortOpenError &error) {
            noteUnusable(name, error, &unusable);
        } catch (...) { }
        bool listed = true; // a status that cannot be read counts as open
        tolerate([&] { listed = m_rs232.portstatus() == 1; });
        if (listed) {
            tolerate([&] { m_view.addPort(name, m_rs232.portDescription(name)); });
            tolerate([&] { m_rs232.closeport(); });
        }
        m_yield();
    }

    m_scanning = false;
    tolerate([&] { choose(0); });
    m_view.setRefreshCaption(linktexts::refreshCaption);
    if (!unusable.isEmpty())
        m_view.reportScan(linktexts::portsNotListed.arg(unusable.join(QStringLiteral("; "))));
    m_yield();
}

void PortSelection::choose(int index)
{
    m_view.setChosenIndex(index);
    selectionChanged();
}

void PortSelection::selectionChanged()
{
    if (m_scanning)
        return;
    try {
        selectOrFail();
    } catch (const std::exception &error) {
        showmessage(linktexts::openErrorTitle, QString::fromLocal8Bit(error.what()), 0);
        m_portopen = false;
        m_openName.clear();
        choose(0);
    }
}

void PortSelection::selectOrFail()
{
    if (m_view.chosenIndex() != 0) {
        closeOperatorPort();
        m_rs232.closeport();
        const QString name = m_view.chosenText();
        m_rs232.openport(name, linktexts::openSettings);
        m_portopen = true;
        m_openName = name;
        m_view.portOpened(name);
        return;
    }
    if (!m_portopen)
        return;
    m_rs232.closeport();
    m_portopen = false;
    closeOperatorPort();
}

void PortSelection::closeOperatorPort()
{
    if (m_openName.isEmpty())
        return;
    const QString name = std::exchange(m_openName, QString());
    m_view.portClosed(name);
}

void PortSelection::portLost()
{
    m_portopen = false;
    m_openName.clear();
    if (!m_scanning)
        choose(0);
}

} // namespace uac
