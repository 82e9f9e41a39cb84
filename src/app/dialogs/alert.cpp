#include "app/dialogs/alert.h"

#include "app/enterbutton.h"
#include "app/layoutfont.h"
#include "app/layouttable.h"
#include "util/messages.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <array>

namespace uac {

namespace {

constexpr int clientWidth = 4815;
constexpr int clientHeight = 3120;

constexpr std::array<ControlSpec, 4> alertLayout { {
    { "message", -1, ControlKind::TextBox, "", 120, 60, 4575, 2415 },
    { "respond", -1, ControlKind::OptionButton, "", 360, 2580, 255, 195 },
    { "Command1", 0, ControlKind::Button, "OK", 120, 2580, 975, 345 },
    { "Command1", 1, ControlKind::Button, "Cancel", 3720, 2580, 975, 345 },
} };

template <typename Widget> Widget *place(QWidget *parent, const ControlSpec &control)
{
    auto *widget = new Widget(parent);
    widget->setObjectName(controlName(control));
    widget->setGeometry(pixelRect(control));
    return widget;
}

} // namespace

AlertDialog::AlertDialog(QWidget *owner)
    : QDialog(owner,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
            | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("alert"));
    setWindowTitle(QStringLiteral(" "));
    setFixedSize(twipsToPixels(clientWidth), twipsToPixels(clientHeight));

    m_message = place<QTextEdit>(this, alertLayout[0]);
    m_message->setReadOnly(true);
    m_message->setFrameShape(QFrame::NoFrame);
    m_message->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_message->setLineWrapMode(QTextEdit::WidgetWidth);
    m_message->setFocusPolicy(Qt::NoFocus);
    QPalette palette = m_message->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    m_message->setPalette(palette);
    m_message->setFont(layoutFont(8.25, true));

    // The answer's holder lies under the OK button, out of the operator's sight and reach.
    m_respond = place<QRadioButton>(this, alertLayout[1]);
    m_respond->setFocusPolicy(Qt::NoFocus);
    m_respond->setAttribute(Qt::WA_TransparentForMouseEvents);

    for (int index = 0; index < 2; ++index) {
        auto *button = place<EnterButton>(this, alertLayout[2 + index]);
        button->setText(QString::fromLatin1(alertLayout[2 + index].caption));
        connect(button, &QPushButton::clicked, this, [this, index] { buttonClicked(index); });
    }
    m_respond->lower();
}

void AlertDialog::present(const QString &title, const QString &text, bool centred)
{
    setWindowTitle(title);
    m_message->setPlainText(text);
    QTextCursor cursor(m_message->document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setAlignment(centred ? Qt::AlignHCenter : Qt::AlignLeft);
    cursor.mergeBlockFormat(format);
    findChild<QPushButton *>(QStringLiteral("Command1(0)"))->setFocus();
}

bool AlertDialog::respond() const
{
    return m_respond->isChecked();
}

void AlertDialog::buttonClicked(int index)
{
    m_respond->setChecked(index == 0);
    m_hiddenByButton = true;
    hide();
    done(index == 0 ? Accepted : Rejected);
}

void AlertDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Showing may hand the focus to the first control of the tab chain; OK keeps it, so
    // Return, Enter and Space answer OK straight away.
    findChild<QPushButton *>(QStringLiteral("Command1(0)"))->setFocus(Qt::ActiveWindowFocusReason);
}

void AlertDialog::keyPressEvent(QKeyEvent *event)
{
    // Escape would reject the dialog behind the operator's back; only the buttons answer.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void AlertDialog::closeEvent(QCloseEvent *event)
{
    if (m_hiddenByButton)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

bool showAlert(QWidget *owner, const QString &title, const QString &text, int mode)
{
    if (mode != 0 && mode != 1)
        return false;
    if (mode == 0)
        beep();
    QPointer<AlertDialog> dialog = new AlertDialog(owner);
    dialog->present(title, text, mode == 0);
    dialog->exec();
    if (!dialog)
        return false;
    const bool answer = dialog->respond();
    delete dialog;
    return answer;
}

void installAlertDialog(QWidget *owner)
{
    QPointer<QWidget> guardedOwner(owner);
    setMessageHandler([guardedOwner](const QString &title, const QString &text, int mode) {
        return showAlert(guardedOwner.data(), title, text, mode);
    });
}

} // namespace uac
