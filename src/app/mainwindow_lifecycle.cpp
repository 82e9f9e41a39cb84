// Start-up, the resize lock and closing of the main window.
#include "app/apptexts.h"
#include "app/journalaccess.h"
#include "app/layouttable.h"
#include "app/mainwindow.h"
#include "app/plantaccess.h"
#include "app/settingsfile.h"
#include "link/portcontroller.h"
#include "responses/datalog.h"
#include "util/controlchars.h"
#include "util/messages.h"
#include "util/numbers.h"
#include "util/version.h"
#include "util/yield.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>

namespace uac {

void MainWindow::load()
{
    // The limit the window starts with, so the first change has a value to change from and
    // the first run, its journal and its broker know the limit in force from its start.
    m_stream.publishLimit(EventKind::LimitEntered, numericValue(tlimit()));
    initchars();
    yieldOnce();
    m_formwidth = frameGeometry().width() * twipsPerPixel;
    m_formheight = frameGeometry().height() * twipsPerPixel;
    m_ports.getportlist();
    setChosenIndex(0);
    m_ports.selectionChanged();
    readSettings();
    m_logPath = m_destfile->text();
    if (!m_log.touch(m_logPath + apptexts::logSuffix))
        setStatus(apptexts::logNotCreated.arg(m_log.errorString()));
    setWindowTitle(windowTitle() + versiontext());
    m_portselect->setFocus();
}

void MainWindow::readSettings()
{
    SettingsFile settings(m_settingsFolder, m_userSettingsFolder);
    if (const std::optional<QString> line = settings.read())
        m_destfile->setText(*line);
    else if (settings.error() == SettingsFile::Error::ReadError)
        setStatus(apptexts::settingsUnreadable.arg(settings.errorString()));
    else if (settings.error() == SettingsFile::Error::PathRefused)
        setStatus(apptexts::settingsPathNotUsed.arg(settings.errorString()));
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

void MainWindow::closeOnSignal()
{
    if (m_closingOnSignal)
        return;
    m_closingOnSignal = true;
    // What the port holds now was sent before the request to end: it is handled like any
    // other data, one frame at a time, until no complete frame is left.
    m_rs232->readPending();
    m_receive.dataarrived(m_rs232->inputtext());
    while (m_receive.rxbuffer().contains(ctl().cr))
        m_receive.dataarrived(QString());
    close();
}

std::optional<QString> MainWindow::saveWaitingLines()
{
    const QString logFile = m_logPath + apptexts::logSuffix;
    if (m_log.flush(logFile))
        return std::nullopt;
    const qsizetype count = m_log.waitingCount();
    // The program's own data folder first; when that cannot take them (a full disk), beside
    // the log, which may be on another disk, then the home folder.
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/uacurrent");
    QDir().mkpath(dataFolder); // when it cannot be made, the attempt there says why
    QStringList folders { dataFolder, QFileInfo(logFile).absolutePath(), QDir::homePath() };
    folders.removeDuplicates();
    const std::optional<QString> rescued = m_log.rescue(folders);
    // Lines that not even the rescue file takes go to standard error when the log goes away.
    return rescued ? apptexts::linesRescued.arg(count).arg(logFile, *rescued)
                   : apptexts::linesOnStderr.arg(count).arg(logFile, m_log.errorString());
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    m_closing = true;
    m_rs232->closeport();
    // The run's end and its last measurements stored, then offered to the broker before it
    // hears the end; the journal closes last, so the acknowledgements are handed back to it.
    if (m_journal)
        m_journal->endRun(m_closingOnSignal);
    if (m_plant)
        m_plant->closing();
    if (m_journal)
        m_journal->closing(m_closingOnSignal);
    QStringList unsaved;
    if (const std::optional<QString> lines = saveWaitingLines())
        unsaved << *lines;
    // A path half typed or emptied when the program ends was never confirmed: it must not
    // become the next start's log.
    SettingsFile settings(m_settingsFolder, m_userSettingsFolder);
    if (!settings.write(m_logPath))
        unsaved << apptexts::settingsNotSaved.arg(settings.errorString());
    for (const QString &text : std::as_const(unsaved))
        std::fprintf(stderr, "uacurrent: %s\n", text.toLocal8Bit().constData());
    // Nobody may be at the bench when the system ends the program; an operator who closes
    // the window is told before it goes.
    if (!unsaved.isEmpty() && !m_closingOnSignal)
        showmessage(apptexts::closingTitle, unsaved.join(QStringLiteral("\n\n")), 0);
    event->accept();
}

} // namespace uac
