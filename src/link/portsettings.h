#pragma once

#include <QSerialPort>
#include <QString>

namespace uac {

struct PortSettings
{
    qint32 baudRate = 9600;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
};

// Parses "baud,parity,databits,stopbits", e.g. "115200,n,8,1"; parity is one of n e o m s.
// Throws std::invalid_argument with a readable description for anything else.
PortSettings parsePortSettings(const QString &text);

} // namespace uac
