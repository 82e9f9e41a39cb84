#pragma once

#include <QString>

namespace uac {

// The characters kept of a field a device sent (a reading, the body in an "Unreadable
// measurement" text); a longer one is cut and ends in "…". So neither memory nor the
// monitor's width grows with what a device sends.
constexpr qsizetype keptFieldChars = 40;

// `field` as it is kept: at most keptFieldChars characters, never half a surrogate pair.
QString keptField(const QString &field);

} // namespace uac
