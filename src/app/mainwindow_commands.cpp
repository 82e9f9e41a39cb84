// "Get Limit" and "Set Limit".
#include "app/mainwindow.h"
#include "link/commands.h"
#include "link/linktexts.h"
#include "util/messages.h"

#include <QLineEdit>
#include <stdexcept>

namespace uac {

void MainWindow::commandClicked(int index)
{
    QString failure;
    if (index == 0) {
        m_commands.comwrite(readLimitCommand(), 0, &failure);
    } else if (index == 1) {
        if (m_oktowrite->text() != confirmationWord) {
            beep();
        } else {
            try {
                m_commands.comwrite(writeLimitCommand(tlimit()), 0, &failure);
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
