// "Get Limit" and "Set Limit".
#include "app/mainwindow.h"
#include "link/commands.h"
#include "link/linktexts.h"
#include "util/messages.h"

#include <QLineEdit>
#include <QPushButton>
#include <stdexcept>

namespace uac {

void MainWindow::commandClicked(int index)
{
    QString failure;
    if (index == 0) {
        if (m_commands.comwrite(readLimitCommand(), 0, &failure))
            m_stream.publishEvent(RunEvent::Kind::CommandSent, m_command1[0]->text());
    } else if (index == 1) {
        if (m_oktowrite->text() != confirmationWord) {
            beep();
        } else {
            try {
                const QString limit = tlimit();
                if (m_commands.comwrite(writeLimitCommand(limit), 0, &failure))
                    m_stream.publishEvent(
                        RunEvent::Kind::CommandSent, m_command1[1]->text() + u' ' + limit);
            } catch (const std::overflow_error &) {
                showmessage(linktexts::limitRangeTitle, linktexts::limitRangeText.arg(tlimit()), 0);
            }
        }
        m_oktowrite->clear();
    }
    if (!failure.isEmpty())
        setStatus(failure);
}

} // namespace uac
