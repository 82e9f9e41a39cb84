#pragma once

#include <QRect>
#include <QString>
#include <span>

namespace uac {

// Windows are laid out from one table of their controls, in twips (1/1440 inch) as the
// layout was drawn; 15 twips make one logical pixel at 96 dpi and Qt scales from there.
enum class ControlKind {
    Label,
    TextBox,
    Line,
    Button,
    CheckBox,
    OptionButton,
    ComboBox,
    FileList,
    DirList,
    DriveList,
};

struct ControlSpec
{
    const char *name; // the control's name; an array element carries its index
    int index; // index within a control array, -1 for a single control
    ControlKind kind;
    const char *caption; // initial caption or text (Latin-1)
    int left; // twips; a line runs from (left, top) to (left + width, top + height)
    int top;
    int width;
    int height;
};

constexpr int twipsPerPixel = 15;

constexpr int twipsToPixels(int twips)
{
    return twips / twipsPerPixel;
}

// The control's rectangle in logical pixels.
QRect pixelRect(const ControlSpec &control);

// "name" or "name(index)", as the control is known in object names and tests.
QString controlName(const ControlSpec &control);

// The entry of `table` with that name and index; throws std::out_of_range when absent.
const ControlSpec &findControl(
    std::span<const ControlSpec> table, const char *name, int index = -1);

} // namespace uac
