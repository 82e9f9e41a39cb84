#include "app/entryrules.h"

#include "app/apptexts.h"
#include "util/controlchars.h"
#include "util/numbers.h"

#include <QDir>
#include <cmath>

namespace uac {

namespace {

constexpr int enterCode = 13;

bool isEditKey(int code)
{
    return code == ctl().del.at(0).unicode() || code == ctl().bksp.at(0).unicode();
}

bool inRange(int code, char first, char last)
{
    return code >= first && code <= last;
}

} // namespace

KeyAction limitKeyAction(int code)
{
    if (inRange(code, '0', '9') || code == '.' || isEditKey(code))
        return KeyAction::Pass;
    return code == enterCode ? KeyAction::Confirm : KeyAction::Discard;
}

KeyAction pathKeyAction(int code)
{
    if (inRange(code, 'a', 'z') || inRange(code, 'A', 'Z') || inRange(code, '0', '9')
        || isEditKey(code) || code == '\\' || code == ':' || code == QDir::separator().unicode())
        return KeyAction::Pass;
    return code == enterCode ? KeyAction::Confirm : KeyAction::Discard;
}

QString normaliseLimit(const QString &text)
{
    const double value = numericValue(text);
    if (!std::isfinite(value))
        return apptexts::defaultLimit;
    const QString formatted = formatFixed3(value);
    return numericValue(formatted) == 0.0 ? apptexts::defaultLimit : formatted;
}

QString defaultLogPath()
{
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\CurrentData");
#else
    return QDir::homePath() + QStringLiteral("/CurrentData");
#endif
}

} // namespace uac
