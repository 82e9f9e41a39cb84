#pragma once

class QLabel;
class QSize;
class QString;
class QWidget;

namespace uac {

// Sets the text of a label that changes at every redraw. The label keeps the largest size any
// of its texts has needed, so a new value costs a repaint of the label and not a layout of the
// whole window; only a text that needs more room than before lays the window out again.
// Place such a label in its layout with an alignment, as it no longer fills its cell.
void setSteadyText(QLabel *label, const QString &text);

// Fixes `widget`'s size at the larger of `needed` and the size it holds. A widget of fixed
// size does not ask its layout to run again when its content changes.
void keepRoomFor(QWidget *widget, QSize needed);

} // namespace uac
