#pragma once

#include "app/layouttable.h"

#include <span>

namespace uac {

// The main window's client area and controls, in twips.
constexpr int mainClientWidth = 3270;
constexpr int mainClientHeight = 4620;

std::span<const ControlSpec> mainLayout();

// The Tab order of the main window, by control name ("adc(0)", "portselect", ...).
std::span<const char *const> mainFocusOrder();

} // namespace uac
