#include "stats/keptfield.h"

#include "stats/statstexts.h"

namespace uac {

QString keptField(const QString &field)
{
    if (field.size() <= keptFieldChars)
        return field;
    qsizetype kept = keptFieldChars - statstexts::cutMark.size();
    if (field.at(kept - 1).isHighSurrogate())
        --kept;
    return field.first(kept) + statstexts::cutMark;
}

} // namespace uac
