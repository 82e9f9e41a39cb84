#include "util/controlchars.h"

namespace uac {

namespace {

ControlChars &table()
{
    static ControlChars chars;
    return chars;
}

QString oneChar(char16_t code)
{
    return QString(QChar(code));
}

} // namespace

void initchars()
{
    ControlChars &c = table();
    c.tb = oneChar(9);
    c.lf = oneChar(10);
    c.ff = oneChar(12);
    c.cr = oneChar(13);
    c.esc = oneChar(27);
    c.qt = oneChar(34);
    c.bksp = oneChar(8);
    c.del = oneChar(127);
    c.crlf = c.cr + c.lf;
    c.ack = oneChar(6);
    c.nak = oneChar(21);
}

const ControlChars &ctl()
{
    return table();
}

} // namespace uac
