#pragma once

#include <QString>

namespace uac {

// The number n of a name "COMn" with n from 1 to 99, or 0 for any other name.
int comPortNumber(const QString &name);

// The device that "COMn" stands for on this machine, or an empty text when it stands for none.
// With UACURRENT_PORTS set, only the entry COMn of that folder counts; otherwise an entry COMn
// in the user's port folder wins over the built-in table (COM1-32 ttyS0-31, COM33-64
// ttyUSB0-31, COM65-96 ttyACM0-31).
QString portDevice(const QString &name);

// The user's port folder, where entries named COMn (usually symbolic links) name devices.
QString userPortFolder();

} // namespace uac
