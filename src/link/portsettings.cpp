#include "link/portsettings.h"

#include <QStringList>
#include <stdexcept>

namespace uac {

namespace {

[[noreturn]] void reject(const QString &text, const char *why)
{
    throw std::invalid_argument(QStringLiteral("Invalid port settings \"%1\": %2")
                                    .arg(text, QLatin1String(why))
                                    .toStdString());
}

} // namespace

PortSettings parsePortSettings(const QString &text)
{
    const QStringList parts = text.split(u',');
    if (parts.size() != 4)
        reject(text, "expected baud,parity,data bits,stop bits");

    PortSettings settings;
    bool ok = false;
    settings.baudRate = parts[0].trimmed().toInt(&ok);
    if (!ok || settings.baudRate <= 0)
        reject(text, "the baud rate is not a positive number");

    const QString parity = parts[1].trimmed().toLower();
    if (parity == u"n")
        settings.parity = QSerialPort::NoParity;
    else if (parity == u"e")
        settings.parity = QSerialPort::EvenParity;
    else if (parity == u"o")
        settings.parity = QSerialPort::OddParity;
    else if (parity == u"m")
        settings.parity = QSerialPort::MarkParity;
    else if (parity == u"s")
        settings.parity = QSerialPort::SpaceParity;
    else
        reject(text, "the parity is not one of n, e, o, m, s");

    const int dataBits = parts[2].trimmed().toInt(&ok);
    if (!ok || dataBits < 5 || dataBits > 8)
        reject(text, "the data bits are not 5 to 8");
    settings.dataBits = static_cast<QSerialPort::DataBits>(dataBits);

    const QString stop = parts[3].trimmed();
    if (stop == u"1")
        settings.stopBits = QSerialPort::OneStop;
    else if (stop == u"1.5")
        settings.stopBits = QSerialPort::OneAndHalfStop;
    else if (stop == u"2")
        settings.stopBits = QSerialPort::TwoStop;
    else
        reject(text, "the stop bits are not 1, 1.5 or 2");
    return settings;
}

} // namespace uac
