#pragma once

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace uac::test {

// The save dialog, when it opens, is given `path` in its name box and accepted, as an operator
// types it; asked whether to replace a file of that name, the answer is Yes.
inline void answerSaveDialog(QObject *owner, const QString &path)
{
    auto *timer = new QTimer(owner);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, owner, [timer, path] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *question = qobject_cast<QMessageBox *>(modal)) {
            question->button(QMessageBox::Yes)->click();
        } else if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(path);
            // Queued: the question about a file there already comes from inside accept(), and
            // this timer cannot answer it while its own call is still running.
            QMetaObject::invokeMethod(
                dialog, [dialog] { static_cast<QDialog *>(dialog)->accept(); },
                Qt::QueuedConnection);
        } else {
            return;
        }
        if (!QFile::exists(path) || qobject_cast<QMessageBox *>(modal)) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

} // namespace uac::test
