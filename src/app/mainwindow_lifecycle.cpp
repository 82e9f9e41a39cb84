// Start-up, the resize lock and closing of the main window.
#include "app/apptexts.h"
#include "app/layouttable.h"
#include "app/mainwindow.h"
#include "app/settingsfile.h"
#include "link/portcontroller.h"
#include "responses/datalog.h"
#include "util/controlchars.h"
#include "util/version.h"
#include "util/yield.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <cstdio>

namespace uac {

void MainWindow::load()
{
    initchars();
    yieldOnce();
    m_formwidth = frameGeometry().width() * twipsPerPixel;
    m_formheight = frameGeometry().height() * twipsPerPixel;
    m_ports.getportlist();
    setChosenIndex(0);
    m_ports.selectionChanged();
    readSettings();
    const QString failure = touchFile(destfile() + apptexts::logSuffix);
    if (!failure.isEmpty())
        setStatus(apptexts::logNotCreated.arg(failure));
    setWindowTitle(windowTitle() + versiontext());
    m_portselect->setFocus();
}

void MainWindow::readSettings()
{
    const SettingsLine settings = readSettingsLine(m_settingsFolder, m_userSettingsFolder);
    if (!settings.failure.isEmpty())
        setStatus(apptexts::settingsUnreadable.arg(settings.failure));
    else if (settings.found)
        m_destfile->setText(settings.line);
}

QString MainWindow::writeSettings()
{
    const QString failure = writeSettingsLine(m_settingsFolder, m_userSettingsFolder, destfile());
    if (!failure.isEmpty())
        std::fprintf(
            stderr, "uacurrent: settings not saved: %s\n", failure.toLocal8Bit().constData());
    return failure;
}

void MainWindow::changeEvent(QEvent *event)
{
    // The window keeps its start-up size: maximising brings it straight back. Its frame
    // cannot be dragged, the size being fixed; minimising is allowed.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized))
        QTimer::singleShot(
            0, this, [this] { setWindowState(windowState() & ~Qt::WindowMaximized); });
    QWidget::changeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    m_rs232->closeport();
    // One last chance for lines that could not be logged; what still fails is reported
    // on standard error when the log goes away.
    m_log.flush(destfile() + apptexts::logSuffix);
    writeSettings();
    event->accept();
}

} // namespace uac
