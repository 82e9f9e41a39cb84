#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where the monitor window goes: on the main window's screen, wholly on it, and never over
// the main window. Rectangles are window frames, title bar and borders included, in the
// screen's coordinates.
namespace uac::monitorplacement {

// Between the main window and the monitor.
constexpr int gap = 12;
// The frame of a window the desktop has not framed yet: a title bar and thin borders.
constexpr QMargins assumedFrame(4, 32, 4, 4);

// Whether `frame` lies wholly on `screen` and clear of `mainFrame`.
bool fits(const QRect &frame, const QRect &screen, const QRect &mainFrame);

// A frame as near `preferred` in size as the room allows, beside `mainFrame` on the side
// with the most room (to its right, left, below or above it), level with it where it can be.
QRect beside(const QRect &screen, const QRect &mainFrame, QSize preferred);

// Where the main window's frame goes so that it and a monitor of the `monitor` frame size
// stand side by side in the middle of `screen`, the monitor to the right, their tops level.
QPoint pairedMainPosition(const QRect &screen, QSize main, QSize monitor);

} // namespace uac::monitorplacement
