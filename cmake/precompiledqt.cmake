# Most of a build's time went into parsing Qt's headers again for every source file. The
# program's and the simulator's targets parse them once into a precompiled header and share
# it: one for the QtCore-only code (built with QT_NO_CAST_FROM_ASCII), one for the painting on
# QtGui (built so too), one for the windows.
# The headers are the ones the sources include most; one missing here only costs time.
set(uac_pch_core <QByteArray> <QCoreApplication> <QDir> <QFile> <QList> <QObject> <QString>
    <QTimer>)
# The painting of the charts and the report: QtGui without a widget.
set(uac_pch_gui ${uac_pch_core} <QColor> <QFontMetricsF> <QPainter> <QRectF>)
set(uac_pch_widgets ${uac_pch_core} <QComboBox> <QKeyEvent> <QLabel> <QLineEdit> <QPainter>
    <QPushButton> <QWidget>)

target_precompile_headers(uac_util PRIVATE ${uac_pch_core})
foreach(target uac_responses uac_stats uac_link uac_settings uac_journal uac_pastrun uac_plant
        uac_devsim_core uacurrent-devsim)
    target_precompile_headers(${target} REUSE_FROM uac_util)
endforeach()
target_precompile_headers(uac_plotpaint PRIVATE ${uac_pch_gui})
target_precompile_headers(uac_report REUSE_FROM uac_plotpaint)
target_precompile_headers(uac_layout PRIVATE ${uac_pch_widgets})
foreach(target uac_dialogs uac_monitor uac_app uacurrent)
    target_precompile_headers(${target} REUSE_FROM uac_layout)
endforeach()
