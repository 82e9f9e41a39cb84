#pragma once

#include <QPushButton>

namespace uac {

// A push button that Return and keypad Enter click while it has the focus, as Space does.
// No such button is ever a default button, so Return pressed in another control never
// reaches it.
class EnterButton : public QPushButton
{
    Q_OBJECT
public:
    explicit EnterButton(QWidget *parent = nullptr);
    EnterButton(const QString &text, QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace uac
