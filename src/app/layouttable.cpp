#include "app/layouttable.h"

#include <cstring>
#include <stdexcept>

namespace uac {

QRect pixelRect(const ControlSpec &control)
{
    return QRect(twipsToPixels(control.left), twipsToPixels(control.top),
        twipsToPixels(control.width), twipsToPixels(control.height));
}

QString controlName(const ControlSpec &control)
{
    const QString base = QString::fromLatin1(control.name);
    return control.index < 0 ? base : base + u'(' + QString::number(control.index) + u')';
}

const ControlSpec &findControl(std::span<const ControlSpec> table, const char *name, int index)
{
    for (const ControlSpec &control : table) {
        if (control.index == index && std::strcmp(control.name, name) == 0)
            return control;
    }
    throw std::out_of_range(std::string("no control ") + name);
}

} // namespace uac
