// "Get Limit" and "Set Limit".
#include "app/apptexts.h"
#include "app/mainwindow.h"
#include "link/commands.h"
#include "link/linktexts.h"
#include "util/messages.h"
#include "util/numbers.h"

#include <QLineEdit>
#include <QPushButton>
#include <stdexcept>

namespace uac {

void MainWindow::commandClicked(int index)
{
    const QString command = m_command1[index]->text();
    QString failure; // a send that failed, for the status line
    QString refusal; // why the command was not sent, for the monitor
    const auto notSent
        = [&](const QString &why) { return apptexts::commandNotSent.arg(command, why); };
    const auto sendRefused = [&] {
        if (m_commands.error() != CommandLink::Error::SendFailed)
            return notSent(apptexts::noPortOpen);
        failure = m_commands.errorString();
        return failure;
    };
    if (index == 0) {
        if (m_commands.comwrite(readLimitCommand(), 0))
            m_stream.publishEvent(EventKind::CommandSent, command);
        else
            refusal = sendRefused();
    } else if (index == 1) {
        if (m_oktowrite->text() != confirmationWord) {
            beep();
            refusal = notSent(apptexts::noConfirmationWord);
        } else {
            // A click leaves the limit box, which confirms what it holds; so does a call that
            // comes some other way.
            if (m_tlimit->text() != tlimit())
                confirmLimit();
            try {
                const QString limit = tlimit();
                if (m_commands.comwrite(writeLimitCommand(limit), 0)) {
                    m_stream.publishEvent(EventKind::CommandSent, command + u' ' + limit);
                    m_stream.publishLimit(EventKind::LimitSent, numericValue(limit));
                } else {
                    refusal = sendRefused();
                }
            } catch (const std::overflow_error &) {
                showmessage(linktexts::limitRangeTitle, linktexts::limitRangeText.arg(tlimit()), 0);
                refusal = notSent(apptexts::limitOutOfRange);
            }
        }
        m_oktowrite->clear();
    }
    // The status line's text goes with the next frame; the monitor keeps the refusal.
    if (!refusal.isEmpty())
        m_stream.publishEvent(EventKind::Refused, refusal);
    if (!failure.isEmpty())
        setStatus(failure);
}

} // namespace uac
