#pragma once

#include <QDialog>

class QAbstractButton;
class QRadioButton;
class QTextEdit;

namespace uac {

// The message dialog `alert`: a title, a text and OK / Cancel. It can only be closed with its
// two buttons; the answer is read from `respond` after the modal wait.
class AlertDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AlertDialog(QWidget *owner = nullptr);

    // Caption, text and alignment for one call: centred when `centred`, else left-aligned.
    void present(const QString &title, const QString &text, bool centred);
    // True after OK, false after Cancel or before any button.
    bool respond() const;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buttonClicked(int index);

    QTextEdit *m_message = nullptr;
    QRadioButton *m_respond = nullptr;
    bool m_hiddenByButton = false;
};

// The message procedure: mode 0 beeps and centres the text, mode 1 does neither, any other
// mode shows nothing and answers false. Each call builds the dialog afresh.
bool showAlert(QWidget *owner, const QString &title, const QString &text, int mode);

// Routes uac::showmessage() to showAlert() with `owner` as the dialog's parent.
void installAlertDialog(QWidget *owner);

} // namespace uac
