#pragma once

#include <QGroupBox>

namespace uac {

// A group box that takes the keyboard focus and shows it with a frame, so that what it holds
// can be acted on from the keyboard: its context menu, Ctrl+C.
class FocusBox : public QGroupBox
{
    Q_OBJECT
public:
    FocusBox(const QString &title, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace uac
