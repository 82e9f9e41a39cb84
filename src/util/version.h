#pragma once

#include <QString>

namespace uac {

// "A.BB.CC": the major number as it is, minor and revision as their last two decimal digits.
QString versiontext(int major, int minor, int revision);

// The program's own version in that form, e.g. "1.00.01".
QString versiontext();

} // namespace uac
