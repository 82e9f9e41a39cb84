#include "linesettings.h"

#include <array>
#include <termios.h>
#include <utility>

namespace uac::devsim {

namespace {

QByteArray baudText(speed_t speed)
{
    static constexpr std::array<std::pair<speed_t, int>, 18> speeds { { { B50, 50 }, { B75, 75 },
        { B110, 110 }, { B134, 134 }, { B150, 150 }, { B200, 200 }, { B300, 300 }, { B600, 600 },
        { B1200, 1200 }, { B1800, 1800 }, { B2400, 2400 }, { B4800, 4800 }, { B9600, 9600 },
        { B19200, 19200 }, { B38400, 38400 }, { B57600, 57600 }, { B115200, 115200 },
        { B230400, 230400 } } };
    for (const auto &[code, baud] : speeds)
        if (code == speed)
            return QByteArray::number(baud);
    return "other";
}

QByteArray dataBitsText(tcflag_t cflag)
{
    switch (cflag & CSIZE) {
    case CS5:
        return "5";
    case CS6:
        return "6";
    case CS7:
        return "7";
    default:
        return "8";
    }
}

QByteArray parityText(tcflag_t cflag)
{
    if (!(cflag & PARENB))
        return "none";
    // With CMSPAR the parity bit is fixed: PARODD makes it a mark, else a space.
    if (cflag & CMSPAR)
        return (cflag & PARODD) ? "mark" : "space";
    return (cflag & PARODD) ? "odd" : "even";
}

QByteArray flowText(const termios &settings)
{
    const bool hardware = settings.c_cflag & CRTSCTS;
    const bool software = settings.c_iflag & (IXON | IXOFF);
    if (hardware && software)
        return "both";
    if (hardware)
        return "hardware";
    return software ? "software" : "none";
}

} // namespace

QByteArray describeLineSettings(const termios &settings)
{
    return "baud " + baudText(::cfgetospeed(&settings)) + " data " + dataBitsText(settings.c_cflag)
        + " parity " + parityText(settings.c_cflag) + " stop "
        + ((settings.c_cflag & CSTOPB) ? "2" : "1") + " flow " + flowText(settings);
}

} // namespace uac::devsim
