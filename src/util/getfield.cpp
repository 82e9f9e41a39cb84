#include "util/getfield.h"

#include <QStringView>
#include <stdexcept>

namespace uac {

namespace {

// The splitter's position table has slots 0 to 8000; callers rely on the overflow error
// appearing exactly where that table would run out.
constexpr qint32 lastSlot = 8000;

bool splitsAtSpaces(const QString &delimiter)
{
    return delimiter.isEmpty() || (delimiter.size() == 1 && delimiter.front() == u' ');
}

// Drops leading spaces and shrinks every later run of spaces to one; a trailing run leaves
// exactly one space. Only code 32 counts as a space.
QString collapseSpaces(const QString &text)
{
    QString out;
    out.reserve(text.size());
    bool afterNonSpace = false;
    for (const QChar c : text) {
        if (c != u' ') {
            out.append(c);
            afterNonSpace = true;
        } else if (afterNonSpace) {
            out.append(c);
            afterNonSpace = false;
        }
    }
    return out;
}

QString trim(QString &text, const QString &delimiter)
{
    if (text.isEmpty() || delimiter.isEmpty())
        return text;
    const qsizetype step = delimiter.size();
    qsizetype begin = 0;
    while (QStringView(text).sliced(begin).startsWith(delimiter))
        begin += step;
    text.remove(0, begin);
    qsizetype end = text.size();
    while (end >= step && QStringView(text).first(end).endsWith(delimiter))
        end -= step;
    return text.first(end);
}

QString field(const QString &working, qint32 n, const QString &delimiter)
{
    const qsizetype step = delimiter.size();
    qsizetype begin = 0;
    for (qint32 k = 1; k < n; ++k) {
        const qsizetype found = working.indexOf(delimiter, begin);
        if (found < 0)
            return {};
        begin = found + step;
    }
    qsizetype end = working.indexOf(delimiter, begin);
    if (end < 0)
        end = working.size();
    else if (n == lastSlot)
        throw std::out_of_range("getfield: field 8000 followed by a delimiter overflows the table");
    return working.sliced(begin, end - begin);
}

QString count(const QString &working, const QString &delimiter)
{
    if (working.isEmpty())
        return QStringLiteral("0");
    const qsizetype step = delimiter.size();
    qint32 found = 0;
    qsizetype next = 0;
    for (qsizetype at; (at = working.indexOf(delimiter, next)) >= 0;) {
        // One slot per delimiter, one for the failed search and one end slot.
        if (++found > lastSlot - 2)
            throw std::out_of_range("getfield: too many delimiters to count");
        next = at + step;
    }
    const bool emptyLastField = found > 0 && next == working.size();
    return QString::number(found + 1 - (emptyLastField ? 1 : 0));
}

} // namespace

QString getfield(QString &text, qint32 n, QString &delimiter)
{
    if (n == -1)
        return trim(text, delimiter);

    const bool atSpaces = splitsAtSpaces(delimiter);
    if (atSpaces)
        delimiter = QStringLiteral(" ");
    if (n > lastSlot)
        return {};

    const QString working = atSpaces ? collapseSpaces(text) : text;
    return n >= 1 ? field(working, n, delimiter) : count(working, delimiter);
}

} // namespace uac
