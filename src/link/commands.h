#pragma once

#include <QString>

namespace uac {

class PortController;
class PortSelection;

// The word the operator types before "Set Limit" may write the device's limit. A guard
// against slips, not a secret.
inline const QString confirmationWord = QStringLiteral("WRITE");

// "$0050" CR LF: asks the device for its stored limit.
QString readLimitCommand();

// "$0051", the limit in thousandths of a microamp as eight hexadecimal digits, CR LF.
// `tlimitText` is read as a leading decimal number. Throws std::overflow_error when the limit
// does not fit the device's signed 32 bits.
QString writeLimitCommand(const QString &tlimitText);

// The one path by which text reaches the device. Refuses with the "Serial port error"
// message while no port is open (or a scan holds the port); a failed send is reported on
// the status line through `reportFailure`.
class CommandLink
{
public:
    // Why the last comwrite() sent nothing.
    enum class Error {
        NoError,
        NoPort, // no port open, or a scan holds it: the operator has been told by a message
        SendFailed, // the port refused the text: errorString() is for the status line
    };

    CommandLink(PortController &rs232, const PortSelection &ports);

    // Sends `datain`, then waits `timetowait` hundredths of a second. Returns false when
    // nothing was sent, error() saying why.
    bool comwrite(const QString &datain, int timetowait);
    Error error() const { return m_error; }
    QString errorString() const { return m_errorString; }

private:
    PortController &m_rs232;
    const PortSelection &m_ports;
    Error m_error = Error::NoError;
    QString m_errorString;
};

} // namespace uac
