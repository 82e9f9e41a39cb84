#include "responses/datalog.h"
#include "../support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using uac::DataLog;
using uac::test::readFile;

namespace {

// A file system that is full beyond `bytes` for files this process writes, as long as the
// object lives: writes past it are cut short, then fail, as on a full disk.
class FullBeyond
{
public:
    explicit FullBeyond(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_before;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FullBeyond() { ::setrlimit(RLIMIT_FSIZE, &m_before); }

private:
    rlimit m_before {};
};

} // namespace

class TestDataLog : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

private slots:
    // The disk fills in the middle of a line: the part that fitted is taken back, the line
    // waits, and once there is room every line stands in the file once, whole, in order.
    void fullDiskMidLine()
    {
        const QString log = path("full.csv");
        DataLog data;
        QVERIFY(data.append(log, QStringLiteral("0x0F6C,39.482")).isEmpty());
        {
            const FullBeyond full(20); // room for the first line and 5 bytes of the next
            QVERIFY(!data.append(log, QStringLiteral("0x0F6D,39.483")).isEmpty());
            QCOMPARE(readFile(log), QByteArray("0x0F6C,39.482\r\n"));
            QVERIFY(!data.append(log, QStringLiteral("0x0F6E,39.484")).isEmpty());
            QCOMPARE(readFile(log), QByteArray("0x0F6C,39.482\r\n"));
            QCOMPARE(data.waiting().size(), 2);
        }
        QVERIFY(data.append(log, QStringLiteral("0x0F6F,39.485")).isEmpty());
        QCOMPARE(readFile(log),
            QByteArray("0x0F6C,39.482\r\n0x0F6D,39.483\r\n0x0F6E,39.484\r\n0x0F6F,39.485\r\n"));
        QVERIFY(data.waiting().isEmpty());
    }

    // Only a regular file is ever written, and nothing can make the program wait on the log.
    void onlyRegularFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder") << "folder"
                                << "a folder, not a file";
        QTest::newRow("FIFO without a reader") << "fifo"
                                               << "a pipe (FIFO), not a regular file";
        QTest::newRow("FIFO with a reader") << "fifo+reader"
                                            << "a pipe (FIFO), not a regular file";
        QTest::newRow("device") << "device"
                                << "a device, not a regular file";
    }
    void onlyRegularFiles()
    {
        QFETCH(QString, kind);
        QString target = m_dir.filePath(kind);
        int reader = -1;
        if (kind == u"folder") {
            QVERIFY(QDir().mkdir(target));
        } else if (kind.startsWith(u"fifo")) {
            QVERIFY(::mkfifo(QFile::encodeName(target).constData(), 0600) == 0);
            if (kind.endsWith(u"reader"))
                reader = ::open(QFile::encodeName(target).constData(), O_RDONLY | O_NONBLOCK);
        } else {
            target = QStringLiteral("/dev/null");
        }
        DataLog data;
        const QString failure = data.append(target, QStringLiteral("0x0001,1.0"));
        QTEST(failure.section(QStringLiteral(": "), 1), "reason");
        QVERIFY(failure.startsWith(target));
        QCOMPARE(data.waiting(), QStringList { QStringLiteral("0x0001,1.0") });
        QVERIFY(!uac::touchFile(target).isEmpty());
        if (reader >= 0) {
            char byte;
            QCOMPARE(::read(reader, &byte, 1), ssize_t(0)); // nothing reached the pipe
            ::close(reader);
        }
    }

    // The system would stop reading the name at the NUL and write to another file.
    void pathWithNul()
    {
        const QString cut = path("run");
        DataLog data;
        const QString failure
            = data.append(cut + QChar(0) + QStringLiteral("x.csv"), QStringLiteral("0x0001,1.0"));
        QVERIFY2(failure.endsWith(QStringLiteral("the path holds a NUL character")),
            qPrintable(failure));
        QVERIFY(!QFile::exists(cut));
        QCOMPARE(data.waiting().size(), 1);
    }

    void rescueKeepsTheLines()
    {
        DataLog data;
        data.append(path("missing/log.csv"), QStringLiteral("0x0001,1.0"));
        data.append(path("missing/log.csv"),
            QString::fromLatin1("0x00FF,\xB5"
                                "2"));
        QString failure;
        const QString saved = data.rescue(path("rescue/deeper"), &failure);
        QVERIFY2(!saved.isEmpty(), qPrintable(failure));
        QVERIFY(QFileInfo(saved).fileName().startsWith(QStringLiteral("unwritten-")));
        QCOMPARE(readFile(saved),
            QByteArray("0x0001,1.0\r\n0x00FF,\xB5"
                       "2\r\n"));
        QVERIFY(data.waiting().isEmpty());

        data.append(path("missing/log.csv"), QStringLiteral("0x0002,2.0"));
        const QString second = data.rescue(path("rescue/deeper"), &failure);
        QVERIFY(second != saved); // a second rescue in the same second keeps the first
        QCOMPARE(readFile(saved),
            QByteArray("0x0001,1.0\r\n0x00FF,\xB5"
                       "2\r\n"));
    }

    void rescueThatFailsKeepsWaiting()
    {
        DataLog data;
        data.append(path("missing/log.csv"), QStringLiteral("0x0001,1.0"));
        QFile blocker(path("plain"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        QString failure;
        QVERIFY(data.rescue(path("plain/rescue"), &failure).isEmpty());
        QVERIFY(!failure.isEmpty());
        QCOMPARE(data.waiting().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestDataLog)
#include "tst_datalog.moc"
