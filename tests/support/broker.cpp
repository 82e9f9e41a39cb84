#include "broker.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <pwd.h>
#include <unistd.h>

namespace uac::test {

namespace {

constexpr int startTimeoutMs = 10000;

bool run(
    const QString &program, const QStringList &arguments, const QString &folder, QString *error)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        *error = program + u' ' + arguments.join(u' ') + QStringLiteral(": ")
            + QString::fromLocal8Bit(process.readAllStandardError());
        return false;
    }
    return true;
}

bool listens(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    return socket.waitForConnected(200);
}

} // namespace

quint16 freeLoopbackPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    return server.serverPort();
}

Broker::Broker()
    : Broker(Options {})
{ }

Broker::Broker(const Options &options)
    : m_options(options)
    , m_dir(std::make_unique<QTemporaryDir>())
{ }

Broker::~Broker()
{
    stop();
}

QString Broker::folder() const
{
    return m_dir->path();
}

QString Broker::url() const
{
    return (m_options.tls ? QStringLiteral("mqtts://127.0.0.1:%1")
                          : QStringLiteral("mqtt://127.0.0.1:%1"))
        .arg(m_port);
}

QString Broker::caFile() const
{
    return m_dir->filePath(QStringLiteral("ca.crt"));
}

QString Broker::otherCaFile() const
{
    return m_dir->filePath(QStringLiteral("other-ca.crt"));
}

bool Broker::makeCertificates()
{
    const QString openssl = QStringLiteral("openssl");
    const QString folder = m_dir->path();
    const QStringList key { QStringLiteral("-newkey"), QStringLiteral("ec"),
        QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
        QStringLiteral("-nodes") };
    QFile extensions(m_dir->filePath(QStringLiteral("server.ext")));
    if (!extensions.open(QIODevice::WriteOnly)
        || extensions.write("subjectAltName=IP:127.0.0.1\n") < 0)
        return false;
    extensions.close();
    for (const QString &ca : { QStringLiteral("ca"), QStringLiteral("other-ca") }) {
        if (!run(openssl,
                QStringList { QStringLiteral("req"), QStringLiteral("-x509") } + key
                    + QStringList { QStringLiteral("-keyout"), ca + QStringLiteral(".key"),
                        QStringLiteral("-out"), ca + QStringLiteral(".crt"),
                        QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                        QStringLiteral("/CN=uacurrent test ") + ca },
                folder, &m_error))
            return false;
    }
    return run(openssl,
               QStringList { QStringLiteral("req") } + key
                   + QStringList { QStringLiteral("-keyout"), QStringLiteral("server.key"),
                       QStringLiteral("-out"), QStringLiteral("server.csr"),
                       QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1") },
               folder, &m_error)
        && run(openssl,
            { QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                QStringLiteral("server.csr"), QStringLiteral("-CA"), QStringLiteral("ca.crt"),
                QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                QStringLiteral("-CAcreateserial"), QStringLiteral("-out"),
                QStringLiteral("server.crt"), QStringLiteral("-days"), QStringLiteral("2"),
                QStringLiteral("-extfile"), QStringLiteral("server.ext") },
            folder, &m_error);
}

bool Broker::writeConfiguration()
{
    const QString folder = m_dir->path();
    QByteArray conf = "listener " + QByteArray::number(m_port) + " 127.0.0.1\n"
        + "log_dest stderr\nlog_type error\nmax_queued_messages 0\n";
    // Started by root, mosquitto would become the user mosquitto, who cannot read the test's
    // files: it stays who the test is.
    if (const passwd *user = ::getpwuid(::geteuid()))
        conf += "user " + QByteArray(user->pw_name) + "\n";
    if (m_options.tls) {
        conf += "cafile " + QFile::encodeName(caFile()) + "\ncertfile "
            + QFile::encodeName(folder + QStringLiteral("/server.crt")) + "\nkeyfile "
            + QFile::encodeName(folder + QStringLiteral("/server.key")) + "\n";
    }
    if (m_options.user.isEmpty()) {
        conf += "allow_anonymous true\n";
    } else {
        const QString passwords = m_dir->filePath(QStringLiteral("passwords"));
        QFile::remove(passwords);
        if (!run(QStringLiteral("mosquitto_passwd"),
                { QStringLiteral("-c"), QStringLiteral("-b"), passwords, m_options.user,
                    QString::fromUtf8(m_options.password) },
                folder, &m_error))
            return false;
        conf += "allow_anonymous false\npassword_file " + QFile::encodeName(passwords) + "\n";
    }
    if (m_options.persistence) {
        // Saved every second, so a subscriber's session is there again after a kill.
        conf += "persistence true\nautosave_interval 1\npersistence_location "
            + QFile::encodeName(folder) + "/\n";
    }
    QFile file(m_dir->filePath(QStringLiteral("mosquitto.conf")));
    return file.open(QIODevice::WriteOnly) && file.write(conf) == conf.size();
}

bool Broker::start()
{
    if (!m_dir->isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    if (!m_configured) {
        m_configured = true;
        if (m_port == 0)
            m_port = freeLoopbackPort();
        if (m_options.tls && !makeCertificates())
            return false;
        if (!writeConfiguration())
            return false;
    }
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->start(QStringLiteral("mosquitto"),
        { QStringLiteral("-c"), m_dir->filePath(QStringLiteral("mosquitto.conf")) });
    if (!m_process->waitForStarted(startTimeoutMs)) {
        m_error = QStringLiteral("mosquitto did not start: ") + m_process->errorString();
        return false;
    }
    if (!QTest::qWaitFor([this] { return !isRunning() || listens(m_port); }, startTimeoutMs)
        || !isRunning()) {
        m_error = QStringLiteral("mosquitto does not listen on port %1").arg(m_port);
        return false;
    }
    return true;
}

void Broker::kill()
{
    if (!isRunning())
        return;
    ::kill(pid_t(m_process->processId()), SIGKILL);
    m_process->waitForFinished(startTimeoutMs);
}

void Broker::pause()
{
    if (isRunning())
        ::kill(pid_t(m_process->processId()), SIGSTOP);
}

void Broker::stop()
{
    if (!isRunning())
        return;
    m_process->terminate();
    if (!m_process->waitForFinished(startTimeoutMs))
        kill();
}

bool Broker::isRunning() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

} // namespace uac::test
