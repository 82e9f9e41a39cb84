#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <memory>

class QTemporaryDir;

namespace uac::test {

// A real mosquitto for the length of a test, listening on a free port of 127.0.0.1 only, with
// a configuration made for it in a temporary folder: optionally with a password, TLS with a
// certificate authority made by openssl, and persistence, so that a subscriber's session
// survives the broker being killed.
class Broker
{
public:
    struct Options
    {
        QString user; // with a password: anonymous clients are refused
        QByteArray password;
        bool tls = false;
        bool persistence = false;
    };

    Broker();
    explicit Broker(const Options &options);
    ~Broker();
    Broker(const Broker &) = delete;
    Broker &operator=(const Broker &) = delete;

    // Listens on `port` rather than one it picks; before the first start.
    void usePort(quint16 port) { m_port = port; }
    // Starts it (on the port it had, after the first time) and waits until it listens. False,
    // with the reason in errorString(), when it does not.
    bool start();
    // Killed without a chance to save or say anything, as by a crash.
    void kill();
    // Stopped where it is (SIGSTOP): connections stay open, nothing is read or answered.
    void pause();
    void stop();
    bool isRunning() const;

    quint16 port() const { return m_port; }
    // mqtt://127.0.0.1:port or mqtts://127.0.0.1:port
    QString url() const;
    // The authority that signed the broker's certificate, and one that did not.
    QString caFile() const;
    QString otherCaFile() const;
    QString errorString() const { return m_error; }
    QString folder() const;

private:
    bool makeCertificates();
    bool writeConfiguration();

    Options m_options;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
    bool m_configured = false;
    QString m_error;
};

// Picks a port of 127.0.0.1 that nothing listens on now.
quint16 freeLoopbackPort();

} // namespace uac::test
