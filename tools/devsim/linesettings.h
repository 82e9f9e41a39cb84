#pragma once

#include <QByteArray>

struct termios;

namespace uac::devsim {

// The line settings a terminal holds, as the control channel reports them:
// "baud 115200 data 8 parity none stop 1 flow none". Parity is none, even, odd, mark or space;
// flow is none, hardware, software or both; a speed outside the standard ones is "other".
QByteArray describeLineSettings(const termios &settings);

} // namespace uac::devsim
