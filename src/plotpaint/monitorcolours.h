#pragma once

#include <QColor>

// Colours of the monitor: blue for a pass and vermillion for a fail stay apart for
// colour-blind viewers (deuteranopia, protanopia), and every verdict also has a word and a
// shape of its own.
namespace uac::monitorcolours {

inline const QColor passMark(0, 114, 178); // blue
inline const QColor failMark(213, 94, 0); // vermillion
inline const QColor passTint(214, 233, 248);
inline const QColor failTint(253, 224, 197);
inline const QColor neutralTint(232, 232, 232);
inline const QColor readoutText(24, 24, 24);
inline const QColor limitLine(40, 40, 40);
inline const QColor grid(222, 222, 222);
inline const QColor trend(170, 190, 210);
// The badge that says a chart is paused: light on dark, readable in any colour vision.
inline const QColor pausedBadge(40, 40, 40);
inline const QColor pausedText(255, 255, 255);
// An arrow at the chart's edge for a value beyond its scale: a hue of its own.
inline const QColor offScale(204, 121, 167); // reddish purple
// An alarm of the control chart: amber behind dark text, apart from a fail's vermillion.
inline const QColor alarmBanner(255, 191, 0);
inline const QColor alarmText(24, 24, 24);
// The control chart's subgroup means, centre line and limits, and a broken rule's ring.
inline const QColor controlMean(0, 158, 115); // bluish green
inline const QColor controlLine(86, 86, 86);
inline const QColor controlAlarm(230, 159, 0); // orange

} // namespace uac::monitorcolours
