#pragma once

#include <QString>

namespace uac {

// Takes at most one complete frame (startchar, body, endchar) off the front of `buffer` and
// returns its body; drops from `buffer` whatever can no longer become part of a frame.
// An empty startchar makes every endchar close a frame. An empty endchar is a programming
// error: reported through showmessage(), empty result, buffer untouched.
QString framer(const QString &startchar, const QString &endchar, QString &buffer);

} // namespace uac
