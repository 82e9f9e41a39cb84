// Start-up, the resize lock and closing of the main window.
#include "app/apptexts.h"
#include "app/layouttable.h"
#include "app/mainwindow.h"
#include "link/portcontroller.h"
#include "responses/datalog.h"
#include "util/controlchars.h"
#include "util/paths.h"
#include "util/version.h"
#include "util/yield.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSaveFile>
#include <QTimer>
#include <cstdio>

namespace uac {

QString MainWindow::settingsPath() const
{
    return QDir(m_settingsFolder).filePath(apptexts::settingsFileName);
}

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
    QString path = settingsPath();
    if (!fileexists(path))
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setStatus(
            apptexts::settingsUnreadable.arg(path + QStringLiteral(": ") + file.errorString()));
        return;
    }
    const QByteArray content = file.readAll();
    // A file without any line leaves the default path. The first line ends at CR, or at a
    // lone LF for a file written by a POSIX editor.
    if (content.isEmpty())
        return;
    qsizetype end = content.size();
    for (const char terminator : { '\r', '\n' }) {
        const qsizetype at = content.indexOf(terminator);
        if (at >= 0 && at < end)
            end = at;
    }
    m_destfile->setText(QString::fromLatin1(content.left(end)));
}

void MainWindow::writeSettings()
{
    QSaveFile file(settingsPath());
    if (file.open(QIODevice::WriteOnly)) {
        file.write(destfile().toLatin1() + "\r\n");
        if (file.commit())
            return;
    }
    std::fprintf(stderr, "uacurrent: settings not saved: %s: %s\n",
        QFile::encodeName(settingsPath()).constData(),
        file.errorString().toLocal8Bit().constData());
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
