#include "link/portnames.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace uac {

namespace {

constexpr int firstPort = 1;
constexpr int lastPort = 99;
constexpr int portsPerFamily = 32;

QString folderEntry(const QString &folder, const QString &name)
{
    const QString entry = QDir(folder).filePath(name);
    // A dangling link is no port: the device it named is gone.
    return QFileInfo::exists(entry) ? entry : QString();
}

QString builtInDevice(int number)
{
    static const char *const families[] = { "/dev/ttyS", "/dev/ttyUSB", "/dev/ttyACM" };
    const int family = (number - 1) / portsPerFamily;
    if (family >= 3)
        return QString();
    return QLatin1String(families[family]) + QString::number((number - 1) % portsPerFamily);
}

} // namespace

int comPortNumber(const QString &name)
{
    if (!name.startsWith(QLatin1String("COM")))
        return 0;
    const QStringView digits = QStringView(name).mid(3);
    if (digits.isEmpty() || digits.size() > 2 || digits.startsWith(u'0'))
        return 0;
    bool ok = false;
    const int number = digits.toInt(&ok);
    return ok && number >= firstPort && number <= lastPort ? number : 0;
}

QString userPortFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QLatin1String("/uacurrent/ports");
}

QString portDevice(const QString &name)
{
    const int number = comPortNumber(name);
    if (number == 0)
        return QString();
    if (qEnvironmentVariableIsSet("UACURRENT_PORTS")) {
        const QString folder = qEnvironmentVariable("UACURRENT_PORTS");
        return folder.isEmpty() ? QString() : folderEntry(folder, name);
    }
    const QString userEntry = folderEntry(userPortFolder(), name);
    return userEntry.isEmpty() ? builtInDevice(number) : userEntry;
}

} // namespace uac
