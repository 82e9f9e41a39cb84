#pragma once

#include <QFont>

namespace uac {

// The font the windows were drawn for, "MS Sans Serif" at `points`. Where the desktop lacks it,
// Liberation Sans stands in: its letters are nearly as wide, so captions and values keep the
// room the layout gives them; the desktop's sans-serif comes after that.
QFont layoutFont(double points, bool bold = false);

} // namespace uac
