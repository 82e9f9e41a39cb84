// Saving the chart, its points and the events, each through a file dialog.
#include "app/monitor/monitortexts.h"
#include "app/monitor/monitorwindow.h"
#include "app/monitor/savenote.h"
#include "app/monitor/stripchart.h"
#include "stats/runcsv.h"
#include "stats/runmodel.h"
#include "util/wholefile.h"

#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace uac {

namespace {

QString askWithFileDialog(
    QWidget *parent, const QString &caption, const QString &suggested, const QString &filter)
{
    // Qt's own dialog rather than the desktop's: the same on every desktop, and tests can
    // drive it.
    return QFileDialog::getSaveFileName(
        parent, caption, suggested, filter, nullptr, QFileDialog::DontUseNativeDialog);
}

} // namespace

MonitorWindow::SavePathAsker MonitorWindow::fileDialogAsker()
{
    return askWithFileDialog;
}

bool MonitorWindow::savePicked(const QString &caption, const QString &name, const QString &filter,
    bool (MonitorWindow::*save)(const QString &))
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = m_askSavePath(this, caption, QDir(folder).filePath(name), filter);
    return !path.isEmpty() && (this->*save)(path);
}

bool MonitorWindow::exportChart()
{
    return savePicked(monitortexts::savePngTitle, monitortexts::pngName, monitortexts::pngFilter,
        &MonitorWindow::saveChart);
}

bool MonitorWindow::exportPoints()
{
    return savePicked(monitortexts::saveCsvTitle, monitortexts::csvName, monitortexts::csvFilter,
        &MonitorWindow::savePoints);
}

bool MonitorWindow::exportEvents()
{
    return savePicked(monitortexts::exportEventsTitle, monitortexts::eventsCsvName,
        monitortexts::csvFilter, &MonitorWindow::saveEvents);
}

bool MonitorWindow::saveChart(const QString &path)
{
    // Encoded first, so the file is written whole or not at all.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!m_chart->grab().save(&buffer, "PNG"))
        return notSaved(path, QStringLiteral("PNG not written"));
    return saveWhole(path, png);
}

bool MonitorWindow::savePoints(const QString &path)
{
    return saveWhole(path, runCsv(m_chart->availablePoints()));
}

bool MonitorWindow::saveEvents(const QString &path)
{
    return saveWhole(path, eventsCsv(m_model.events()));
}

bool MonitorWindow::saveWhole(const QString &path, const QByteArray &bytes)
{
    WholeFile file;
    return file.write(path, bytes) ? saved(path) : notSaved(path, file.errorString());
}

bool MonitorWindow::saved(const QString &path)
{
    m_errorString.clear();
    return showSaved(m_note, path);
}

bool MonitorWindow::notSaved(const QString &path, const QString &why)
{
    m_errorString = why;
    return showNotSaved(m_note, path, why);
}

} // namespace uac
