#include "plant/plantconfig.h"

#include "plant/planttexts.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QSysInfo>
#include <QUrl>

namespace uac {

namespace {

constexpr quint16 plainPort = 1883;
constexpr quint16 tlsPort = 8883;

bool isTopicLevel(const QString &name)
{
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'+') && !name.contains(u'#')
        && !name.contains(QChar(0));
}

// `address` fit to be shown: whatever stands between the scheme and the last "@" is a user
// and perhaps a password, and becomes "***". Read as text, not as a URL, so that an address
// no parser makes sense of (a space, a "#" or a broken escape in the password) hides it too.
QString withoutUserInfo(const QString &address)
{
    const qsizetype at = address.lastIndexOf(u'@');
    if (at < 0)
        return address;
    const qsizetype scheme = address.indexOf(QStringLiteral("://"));
    const qsizetype from = scheme >= 0 && scheme < at ? scheme + 3 : 0;
    return address.left(from) + planttexts::hiddenUserInfo + address.mid(at);
}

} // namespace

QString PlantConfig::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/'
        + planttexts::configFile;
}

bool PlantConfig::fail(const QString &reason)
{
    m_options.reset();
    m_error = reason;
    return false;
}

bool PlantConfig::read(const QString &path, const QString &brokerOption)
{
    m_options.reset();
    m_error.clear();
    const bool hasFile = QFileInfo::exists(path);
    QSettings settings(path, QSettings::IniFormat);
    if (hasFile && settings.status() != QSettings::NoError)
        return fail(planttexts::settingsUnreadable.arg(path));
    const auto value = [&](const QString &key) {
        return hasFile ? settings.value(key).toString().trimmed() : QString();
    };

    const QString broker = brokerOption.isEmpty() ? value(planttexts::keyBroker) : brokerOption;
    if (broker.isEmpty())
        return true;
    const QUrl url(broker, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.password().isEmpty())
        return fail(planttexts::passwordInAddress);
    // The address is never shown with its user information: a password may be in it, even
    // where the parser found none.
    if (!url.isValid() || (scheme != u"mqtt" && scheme != u"mqtts") || url.host().isEmpty()
        || !(url.path().isEmpty() || url.path() == u"/") || url.hasQuery() || url.hasFragment()
        || !url.userName().isEmpty())
        return fail(planttexts::notABroker.arg(withoutUserInfo(broker)));

    PlantOptions options;
    options.host = url.host();
    options.tls = scheme == u"mqtts";
    options.port = quint16(url.port(options.tls ? tlsPort : plainPort));
    options.bench = value(planttexts::keyBench);
    if (options.bench.isEmpty())
        options.bench = QSysInfo::machineHostName();
    options.site = value(planttexts::keySite);
    if (options.site.isEmpty())
        options.site = planttexts::defaultSite;
    for (const QString &level : { options.bench, options.site }) {
        if (!isTopicLevel(level))
            return fail(planttexts::notATopicLevel.arg(level));
    }
    options.caFile = value(planttexts::keyCaFile);
    options.certFile = value(planttexts::keyCertFile);
    options.keyFile = value(planttexts::keyKeyFile);
    if (options.certFile.isEmpty() != options.keyFile.isEmpty())
        return fail(planttexts::certWithoutKey);
    for (const QString &file : { options.caFile, options.certFile, options.keyFile }) {
        if (!file.isEmpty() && !QFileInfo::exists(file))
            return fail(planttexts::fileMissing.arg(file));
    }
    options.user = value(planttexts::keyUser);

    const QString passwordFile = value(planttexts::keyPasswordFile);
    if (!passwordFile.isEmpty()) {
        QFile file(passwordFile);
        if (!file.open(QIODevice::ReadOnly))
            return fail(planttexts::passwordFileUnreadable.arg(passwordFile, file.errorString()));
        // A password others can read is no secret: refused before it is used.
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::ReadOther;
        if (file.permissions() & others)
            return fail(planttexts::passwordFileOpen.arg(passwordFile));
        options.password = file.readAll();
        while (options.password.endsWith('\n') || options.password.endsWith('\r'))
            options.password.chop(1);
    } else {
        options.password = qgetenv(planttexts::passwordVariable);
    }
    m_options = std::move(options);
    return true;
}

} // namespace uac
