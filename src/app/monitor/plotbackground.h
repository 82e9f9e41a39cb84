#pragma once

#include <QPalette>
#include <QWidget>

namespace uac {

// A plot is drawn on white, whatever the desktop's window colour.
inline void setPlotBackground(QWidget &plot)
{
    plot.setAutoFillBackground(true);
    QPalette palette = plot.palette();
    palette.setColor(QPalette::Window, Qt::white);
    plot.setPalette(palette);
}

} // namespace uac
