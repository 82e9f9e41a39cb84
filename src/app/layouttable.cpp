#include "app/layouttable.h"

#include <cstring>
#include <stdexcept>

namespace uac {

QRect pixelRect(const ControlSpec &spec)
{
    return QRect(twipsToPixels(spec.left), twipsToPixels(spec.top), twipsToPixels(spec.width),
        twipsToPixels(spec.height));
}

QString controlName(const ControlSpec &spec)
{
    const QString base = QString::fromLatin1(spec.name);
    return spec.index < 0 ? base : base + u'(' + QString::number(spec.index) + u')';
}

const ControlSpec &findControl(std::span<const ControlSpec> table, const char *name, int index)
{
    for (const ControlSpec &spec : table) {
        if (spec.index == index && std::strcmp(spec.name, name) == 0)
            return spec;
    }
    throw std::out_of_range(std::string("no control ") + name);
}

} // namespace uac
