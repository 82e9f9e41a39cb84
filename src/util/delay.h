#pragma once

namespace uac {

// Waits `hundredths` of a second while the message loop keeps running. 0 returns at once;
// a negative count yields once. Measured on a monotonic clock, so midnight changes nothing.
void delay(int hundredths);

} // namespace uac
