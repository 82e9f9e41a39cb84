/*
 * Builds the two limit commands and sends text to the port, keeping the outcome of the latest
 * send. comwrite() forgets the previous error, checks that the port is free to use, writes, and
 * only then waits. CommandLink holds references to the controller and the selection, so both must
 * outlive it.
 */
#include "link/commands.h"

#include "link/linktexts.h"
#include "link/portcontroller.h"
#include "link/portselection.h"
#include "util/controlchars.h"
#include "util/delay.h"
#include "util/hex.h"
#include "util/messages.h"
#include "util/numbers.h"

#include <exception>

namespace uac {

namespace {
constexpr int limitDigits = 8;
} // namespace

QString readLimitCommand()
{
    return QStringLiteral("$0050") + ctl().cr + ctl().lf;
}

QString writeLimitCommand(const QString &tlimitText)
{
    const double limit = numericValue(tlimitText);
    // "1.5" is 1500 thousandths, 5DC in hexadecimal, padded to eight digits.
    return QStringLiteral("$0051") + hexpad(limit * thousandthsPerMicroamp, limitDigits) + ctl().cr
        + ctl().lf;
}

CommandLink::CommandLink(PortController &rs232, const PortSelection &ports)
    : m_rs232(rs232)
    , m_ports(ports)
{ }

bool CommandLink::comwrite(const QString &datain, int timetowait)
{
    m_error = Error::NoError;
    m_errorString.clear();
    if (!m_ports.portopen() || m_ports.scanning()) {
        // The error text stays empty here, as the message box has already informed the operator.
        m_error = Error::NoPort;
        showmessage(linktexts::serialErrorTitle, linktexts::serialErrorText, 0);
        return false;
    }
    try {
        m_rs232.writetext(datain);
    } catch (const std::exception &error) {
        // The exception ends here, so callers check the return value. One thrown while building a
        // command arises before this call and reaches the caller.
        m_error = Error::SendFailed;
        m_errorString = linktexts::sendFailedStatus.arg(QString::fromLocal8Bit(error.what()));
        return false;
    }
    if (timetowait > 0)
        delay(timetowait);
    return true;
}

} // namespace uac
