/*
 * Builds the dotted version text, either from given numbers or from the program's own version
 * constants.
 */
#include "util/version.h"

#include "uacurrent_version.h"

namespace uac {

namespace {

QString lastTwoDigits(int number)
{
    // 7 gives "07", 123 gives "23".
    return QString::number(number).rightJustified(2, u'0').right(2);
}

} // namespace

QString versiontext(int major, int minor, int revision)
{
    return QString::number(major) + u'.' + lastTwoDigits(minor) + u'.' + lastTwoDigits(revision);
}

QString versiontext()
{
    return versiontext(versionMajor, versionMinor, versionPatch);
}

} // namespace uac
