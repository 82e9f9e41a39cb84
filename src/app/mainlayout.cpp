#include "app/mainlayout.h"

#include <array>

namespace uac {

namespace {

using K = ControlKind;

constexpr std::array<ControlSpec, 26> layout { {
    { "Label1", 2, K::Label, "ADC Reading", 120, 180, 1275, 315 },
    { "adc", 1, K::TextBox, "---", 1500, 120, 975, 315 },
    { "Label1", 3, K::Label, "Counts", 2520, 180, 615, 315 },
    { "Label1", 0, K::Label, "Off Current", 120, 540, 1275, 315 },
    { "adc", 0, K::TextBox, "---", 1500, 480, 975, 315 },
    { "Label1", 1, K::Label, "uA", 2520, 540, 315, 315 },
    { "Line1", 0, K::Line, "", -300, 900, 4860, 0 },
    { "Label1", 5, K::Label, "Test Limit", 120, 1080, 1275, 315 },
    { "tlimit", -1, K::TextBox, "40.000", 1500, 1020, 975, 315 },
    { "Label1", 6, K::Label, "uA", 2520, 1080, 315, 315 },
    { "Label1", 4, K::Label, "Samples", 120, 1440, 1275, 315 },
    { "countbox", 0, K::TextBox, "0", 1500, 1380, 975, 315 },
    { "Label1", 7, K::Label, "Pass", 120, 1800, 1275, 315 },
    { "countbox", 1, K::TextBox, "0", 1500, 1740, 975, 315 },
    { "Label1", 8, K::Label, "Fail", 120, 2160, 1275, 315 },
    { "countbox", 2, K::TextBox, "0", 1500, 2100, 975, 315 },
    { "Line1", 1, K::Line, "", -180, 2520, 4860, 0 },
    { "Command1", 0, K::Button, "Get Limit", 120, 2640, 1035, 375 },
    { "Command1", 1, K::Button, "Set Limit", 1200, 2640, 1035, 375 },
    { "oktowrite", -1, K::TextBox, "", 2280, 2640, 855, 375 },
    { "destfile", -1, K::TextBox, "", 120, 3120, 3015, 315 },
    { "statusbox", -1, K::TextBox, "", 120, 3540, 3015, 315 },
    { "Line1", 2, K::Line, "", -180, 3960, 4860, 0 },
    { "portselect", -1, K::ComboBox, "Select", 120, 4080, 1035, 315 },
    { "portrefresh", 10, K::Label, "Port", 1200, 4140, 975, 255 },
    { "beepenable", -1, K::CheckBox, "Beep", 2460, 4080, 735, 255 },
} };

constexpr std::array<const char *, 13> focusOrder { "portselect", "adc(0)", "Command1(0)",
    "statusbox", "destfile", "adc(1)", "countbox(0)", "tlimit", "countbox(1)", "countbox(2)",
    "Command1(1)", "beepenable", "oktowrite" };

} // namespace

std::span<const ControlSpec> mainLayout()
{
    return layout;
}

std::span<const char *const> mainFocusOrder()
{
    return focusOrder;
}

} // namespace uac
