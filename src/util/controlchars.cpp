#include "util/controlchars.h"

#include <algorithm>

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

bool isControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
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

bool holdsControlCharacter(QStringView text)
{
    return std::any_of(text.begin(), text.end(), isControl);
}

QString controlsMarked(QStringView text)
{
    QString marked = text.toString();
    for (QChar &c : marked) {
        if (isControl(c))
            c = u'?';
    }
    return marked;
}

QString printable(QStringView text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        if (c.isPrint())
            shown += c;
    }
    return shown;
}

} // namespace uac
