// How a bench is pointed at the plant's broker: plant.conf, the command line's --broker over it,
// and a password that is never taken from the command line nor from a file others can read.
#include "plant/plantconfig.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace uac;

class TestPlantConfig : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString confPath() const { return m_dir->filePath(QStringLiteral("plant.conf")); }
    QString passwordPath() const { return m_dir->filePath(QStringLiteral("password")); }

private slots:
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }
    void cleanup()
    {
        qunsetenv("UACURRENT_BROKER_PASSWORD");
        m_dir.reset();
    }

    void read_data()
    {
        QTest::addColumn<QByteArray>("conf"); // empty: no file; %P: the password file
        QTest::addColumn<QString>("option");
        QTest::addColumn<int>("passwordMode"); // 0: no password file
        QTest::addColumn<QByteArray>("environment");
        // Empty when it is used: then what it is used as, host:port tls bench site user password.
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("used");

        QTest::newRow("nothing configured: off")
            << QByteArray() << QString() << 0 << QByteArray() << QString() << QString();
        QTest::newRow("settings without a broker: off")
            << QByteArray("site=hall\n") << QString() << 0 << QByteArray() << QString()
            << QString();
        QTest::newRow("mqtt with its default port")
            << QByteArray("broker=mqtt://plant.example\nbench=b7\nsite=hall\n") << QString() << 0
            << QByteArray() << QString() << QStringLiteral("plant.example:1883 plain b7 hall  ");
        QTest::newRow("mqtts with its default port")
            << QByteArray("broker=mqtts://plant.example\nbench=b7\nsite=hall\n") << QString() << 0
            << QByteArray() << QString() << QStringLiteral("plant.example:8883 tls b7 hall  ");
        QTest::newRow("the command line wins over the file")
            << QByteArray("broker=mqtt://plant.example\nbench=b7\n")
            << QStringLiteral("mqtt://127.0.0.1:18830") << 0 << QByteArray() << QString()
            << QStringLiteral("127.0.0.1:18830 plain b7 default  ");
        QTest::newRow("a private password file, its line end dropped")
            << QByteArray("broker=mqtt://h:1\nbench=b\nsite=s\nuser=ann\npassword_file=%P\n")
            << QString() << 0600 << QByteArray("not this") << QString()
            << QStringLiteral("h:1 plain b s ann s3cret");
        QTest::newRow("the password from the environment")
            << QByteArray("broker=mqtt://h:1\nbench=b\nsite=s\nuser=ann\n") << QString() << 0
            << QByteArray("from env") << QString() << QStringLiteral("h:1 plain b s ann from env");
        QTest::newRow("a password file others can read is refused")
            << QByteArray("broker=mqtt://h:1\nuser=ann\npassword_file=%P\n") << QString() << 0644
            << QByteArray() << QStringLiteral("the password file %P can be read by other users")
            << QString();
        QTest::newRow("a password file the group can read is refused")
            << QByteArray("broker=mqtt://h:1\nuser=ann\npassword_file=%P\n") << QString() << 0640
            << QByteArray() << QStringLiteral("the password file %P can be read by other users")
            << QString();
        QTest::newRow("a password on the command line is refused")
            << QByteArray() << QStringLiteral("mqtt://ann:s3cret@h:1") << 0 << QByteArray()
            << QStringLiteral("the broker address holds a password") << QString();
        QTest::newRow("another scheme is refused")
            << QByteArray() << QStringLiteral("http://h:1") << 0 << QByteArray()
            << QStringLiteral("'http://h:1' is no broker address") << QString();
        QTest::newRow("a bench name that would split the topic is refused")
            << QByteArray("broker=mqtt://h:1\nbench=line/2\n") << QString() << 0 << QByteArray()
            << QStringLiteral("'line/2' cannot name a bench or a site") << QString();
        QTest::newRow("a wildcard in the site is refused")
            << QByteArray("broker=mqtt://h:1\nsite=#\n") << QString() << 0 << QByteArray()
            << QStringLiteral("'#' cannot name a bench or a site") << QString();
        QTest::newRow("a client certificate without its key is refused")
            << QByteArray("broker=mqtts://h:1\ncert_file=%P\n") << QString() << 0600 << QByteArray()
            << QStringLiteral("cert_file and key_file go together") << QString();
    }
    void read()
    {
        QFETCH(QByteArray, conf);
        QFETCH(QString, option);
        QFETCH(int, passwordMode);
        QFETCH(QByteArray, environment);
        QFETCH(QString, error);
        QFETCH(QString, used);
        conf.replace("%P", passwordPath().toUtf8());
        error.replace(QStringLiteral("%P"), passwordPath());
        if (!conf.isEmpty()) {
            QFile file(confPath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(conf);
        }
        if (passwordMode != 0) {
            QFile file(passwordPath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("s3cret\n");
            file.close();
            QVERIFY(QFile::setPermissions(passwordPath(),
                QFileDevice::Permissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
                    | ((passwordMode & 040) ? QFileDevice::ReadGroup : QFileDevice::Permissions())
                    | ((passwordMode & 004) ? QFileDevice::ReadOther
                                            : QFileDevice::Permissions())));
        }
        if (!environment.isEmpty())
            qputenv("UACURRENT_BROKER_PASSWORD", environment);

        PlantConfig config;
        QCOMPARE(config.read(confPath(), option), error.isEmpty());
        QVERIFY2(config.errorString().startsWith(error), qPrintable(config.errorString()));
        QCOMPARE(config.options().has_value(), !used.isEmpty());
        if (!config.options())
            return;
        const PlantOptions &options = *config.options();
        QCOMPARE(
            QStringLiteral("%1:%2 %3 %4 %5 %6 %7")
                .arg(options.host)
                .arg(options.port)
                .arg(options.tls ? QStringLiteral("tls") : QStringLiteral("plain"), options.bench,
                    options.site, options.user, QString::fromUtf8(options.password)),
            used);
    }

    // An address the parser refuses is named in the reason without its user and password,
    // however malformed: the reason goes to standard error and into the monitor.
    void passwordNeverShown_data()
    {
        QTest::addColumn<QByteArray>("conf");
        QTest::addColumn<QString>("option");
        QTest::newRow("a space in the password")
            << QByteArray() << QStringLiteral("mqtt://bench:S3cret Pass@127.0.0.1:20010");
        QTest::newRow("a broken escape in the password")
            << QByteArray() << QStringLiteral("mqtt://bench:S3cret%zzPass@127.0.0.1:20010");
        QTest::newRow("a hash in the password")
            << QByteArray() << QStringLiteral("mqtt://bench:S3cret#Pass@127.0.0.1:20010");
        QTest::newRow("a caret in the password")
            << QByteArray() << QStringLiteral("mqtt://bench:S3cret^Pass@127.0.0.1:20010");
        QTest::newRow("no scheme") << QByteArray() << QStringLiteral("bench:S3cretPass@127.0.0.1");
        QTest::newRow("another scheme")
            << QByteArray() << QStringLiteral("http://bench:S3cretPass@127.0.0.1:20010");
        QTest::newRow("from plant.conf")
            << QByteArray("broker=\"mqtt://bench:S3cret Pass@127.0.0.1:20010\"\n") << QString();
        QTest::newRow("from plant.conf, a hash in the password")
            << QByteArray("broker=\"mqtt://bench:S3cret#Pass@127.0.0.1:20010\"\n") << QString();
    }
    void passwordNeverShown()
    {
        QFETCH(QByteArray, conf);
        QFETCH(QString, option);
        if (!conf.isEmpty()) {
            QFile file(confPath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(conf);
        }
        PlantConfig config;
        QVERIFY(!config.read(confPath(), option));
        QVERIFY(!config.errorString().isEmpty());
        for (const char *secret : { "S3cret", "Pass" })
            QVERIFY2(!config.errorString().contains(QLatin1String(secret)),
                qPrintable(config.errorString()));
    }

    // Without a bench name the bench is named after the machine.
    void benchDefaultsToTheHostName()
    {
        PlantConfig config;
        QVERIFY(config.read(confPath(), QStringLiteral("mqtt://h")));
        QCOMPARE(config.options()->bench, QSysInfo::machineHostName());
    }
};

QTEST_GUILESS_MAIN(TestPlantConfig)
#include "tst_plantconfig.moc"
