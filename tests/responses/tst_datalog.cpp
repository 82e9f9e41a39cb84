#include "../support/testfiles.h"
#include "responses/datalog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using uac::DataLog;
using uac::test::FullBeyond;
using uac::test::readFile;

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
        QVERIFY(data.append(log, QStringLiteral("0x0F6C,39.482")));
        {
            const FullBeyond full(20); // room for the first line and 5 bytes of the next
            QVERIFY(!data.append(log, QStringLiteral("0x0F6D,39.483")));
            QCOMPARE(readFile(log), QByteArray("0x0F6C,39.482\r\n"));
            QVERIFY(!data.append(log, QStringLiteral("0x0F6E,39.484")));
            QCOMPARE(readFile(log), QByteArray("0x0F6C,39.482\r\n"));
            QCOMPARE(data.waitingCount(), 2);
        }
        QVERIFY(data.append(log, QStringLiteral("0x0F6F,39.485")));
        QCOMPARE(readFile(log),
            QByteArray("0x0F6C,39.482\r\n0x0F6D,39.483\r\n0x0F6E,39.484\r\n0x0F6F,39.485\r\n"));
        QCOMPARE(data.waitingCount(), 0);
    }

    // A long full disk leaves a backlog larger than the room that comes back: the lines that
    // fit are written, whole and oldest first, and the rest wait for more room.
    void backlogDrainsAsRoomAllows()
    {
        const QString log = path("backlog.csv");
        const auto line = [](int n) {
            return QStringLiteral("0x%1,39.%2")
                .arg(n, 4, 16, QChar(u'0'))
                .arg(n, 3, 10, QChar(u'0'));
        };
        const qsizetype lineBytes = line(0).size() + 2;
        QByteArray expected;
        for (int n = 0; n < 13; ++n)
            expected += line(n).toLatin1() + "\r\n";

        DataLog data;
        QVERIFY(data.append(log, line(0)));
        {
            const FullBeyond full { rlim_t(lineBytes) };
            for (int n = 1; n <= 10; ++n)
                QVERIFY(!data.append(log, line(n)));
            QCOMPARE(data.waitingCount(), 10);
        }
        {
            const FullBeyond full(rlim_t(lineBytes * 4 + lineBytes / 2));
            QVERIFY(!data.append(log, line(11)));
            QCOMPARE(readFile(log), expected.left(lineBytes * 4));
            QCOMPARE(data.waitingCount(), 8);
        }
        QVERIFY(data.append(log, line(12)));
        QCOMPARE(readFile(log), expected);
        QCOMPARE(data.waitingCount(), 0);
    }

    // Another program appending to the same log holds its lock: this one's line waits rather
    // than landing in the middle of that program's write-check-cut.
    void anotherProgramsLockIsRespected()
    {
        const QString log = path("shared.csv");
        QFile other(log);
        QVERIFY(other.open(QIODevice::WriteOnly | QIODevice::Append));
        other.write("0xB000,2.000\r\n");
        other.flush();
        QCOMPARE(::flock(other.handle(), LOCK_EX), 0);

        DataLog data;
        QVERIFY(!data.append(log, QStringLiteral("0xA000,1.000")));
        const QString failure = data.errorString();
        QVERIFY2(failure.endsWith(QStringLiteral("another program holds the file's lock")),
            qPrintable(failure));
        QCOMPARE(readFile(log), QByteArray("0xB000,2.000\r\n"));
        QCOMPARE(data.waitingCount(), 1);

        QCOMPARE(::flock(other.handle(), LOCK_UN), 0);
        QVERIFY(data.append(log, QStringLiteral("0xA001,1.001")));
        QCOMPARE(readFile(log), QByteArray("0xB000,2.000\r\n0xA000,1.000\r\n0xA001,1.001\r\n"));
    }

    // The operator moves the log away to archive it while measuring: the next line starts a
    // new log under the same name, and the archived file keeps what it had.
    void logMovedAwayStartsANewOne()
    {
        const QString log = path("moved.csv");
        const QString archived = path("moved-archived.csv");
        DataLog data;
        QVERIFY(data.append(log, QStringLiteral("0x0001,1.0")));
        QVERIFY(QFile::rename(log, archived));
        QVERIFY2(data.append(log, QStringLiteral("0x0002,2.0")), qPrintable(data.errorString()));
        QVERIFY(data.append(log, QStringLiteral("0x0003,3.0")));
        QCOMPARE(readFile(log), QByteArray("0x0002,2.0\r\n0x0003,3.0\r\n"));
        QCOMPARE(readFile(archived), QByteArray("0x0001,1.0\r\n"));
    }

    // Root writing into a folder anyone may write (like /tmp) follows no link that another
    // user put there; other links are followed as always.
    void linksInFoldersOpenToAll_data()
    {
        QTest::addColumn<bool>("openToAll");
        QTest::addColumn<bool>("linkOfAnotherUser");
        QTest::addColumn<bool>("followed");
        // clang-format off
        QTest::newRow("another user's link in a folder open to all") << true << true << false;
        QTest::newRow("root's own link in a folder open to all") << true << false << true;
        QTest::newRow("another user's link in root's folder") << false << true << true;
        // clang-format on
    }
    void linksInFoldersOpenToAll()
    {
        if (::geteuid() != 0)
            QSKIP("only root follows links of other users");
        QFETCH(bool, openToAll);
        QFETCH(bool, linkOfAnotherUser);
        const QString folder = path("shared");
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), openToAll ? 01777 : 0755) == 0);
        const QString victim = path("victim");
        QFile::remove(victim);
        QVERIFY(QFile(victim).open(QIODevice::WriteOnly));
        const QString link = folder + QStringLiteral("/log.csv");
        QVERIFY(QFile::link(victim, link));
        constexpr uid_t nobody = 65534;
        if (linkOfAnotherUser)
            QVERIFY(::lchown(QFile::encodeName(link).constData(), nobody, nobody) == 0);

        DataLog data;
        const bool written = data.append(link, QStringLiteral("0x0001,1.0"));
        const QString failure = data.errorString();
        QFETCH(bool, followed);
        QCOMPARE(written, followed);
        if (followed) {
            QCOMPARE(readFile(victim), QByteArray("0x0001,1.0\r\n"));
        } else {
            QVERIFY2(
                failure.contains(QStringLiteral("a link of another user")), qPrintable(failure));
            QCOMPARE(readFile(victim), QByteArray());
            QCOMPARE(data.waitingCount(), 1);
        }
    }

    // The link rule is looked at when a path is first written, not for every line; a link
    // that another user puts in place of the log later is still never followed.
    void linkPlantedAfterWritingIsNotFollowed()
    {
        if (::geteuid() != 0)
            QSKIP("only root follows links of other users");
        const QString folder = path("planted");
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 01777) == 0);
        const QString victim = path("planted-victim");
        QFile::remove(victim);
        QVERIFY(QFile(victim).open(QIODevice::WriteOnly));
        const QString log = folder + QStringLiteral("/log.csv");

        DataLog data;
        QVERIFY(data.append(log, QStringLiteral("0x0001,1.0")));
        QVERIFY(QFile::remove(log));
        QVERIFY(QFile::link(victim, log));
        constexpr uid_t nobody = 65534;
        QVERIFY(::lchown(QFile::encodeName(log).constData(), nobody, nobody) == 0);
        // Refused by the open that follows no link; the system's reason varies with the kernel.
        QVERIFY(!data.append(log, QStringLiteral("0x0002,2.0")));
        QVERIFY2(data.errorString().startsWith(log), qPrintable(data.errorString()));
        QCOMPARE(readFile(victim), QByteArray());
        QCOMPARE(data.waitingCount(), 1);

        // Once the link is gone, the waiting line goes to a file of the log's own.
        QVERIFY(QFile::remove(log));
        QVERIFY(data.append(log, QStringLiteral("0x0003,3.0")));
        QCOMPARE(readFile(log), QByteArray("0x0002,2.0\r\n0x0003,3.0\r\n"));
        QCOMPARE(readFile(victim), QByteArray());
    }

    // Only a regular file is ever written, and nothing can make the program wait on the log.
    void onlyRegularFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        // clang-format off
        QTest::newRow("folder") << "folder"
                                << "a folder, not a file";
        QTest::newRow("FIFO without a reader") << "fifo"
                                               << "a pipe (FIFO), not a regular file";
        QTest::newRow("FIFO with a reader") << "fifo+reader"
                                            << "a pipe (FIFO), not a regular file";
        QTest::newRow("device") << "device"
                                << "a device, not a regular file";
        // clang-format on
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
        QVERIFY(!data.append(target, QStringLiteral("0x0001,1.0")));
        const QString failure = data.errorString();
        QTEST(failure.section(QStringLiteral(": "), 1), "reason");
        QVERIFY(failure.startsWith(target));
        QCOMPARE(data.waitingBytes(), QByteArray("0x0001,1.0\r\n"));
        QVERIFY(!data.touch(target));
        QVERIFY(data.errorString().startsWith(target));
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
        QVERIFY(
            !data.append(cut + QChar(0) + QStringLiteral("x.csv"), QStringLiteral("0x0001,1.0")));
        const QString failure = data.errorString();
        QVERIFY2(failure.endsWith(QStringLiteral("the path holds a NUL character")),
            qPrintable(failure));
        QVERIFY(!QFile::exists(cut));
        QCOMPARE(data.waitingCount(), 1);
    }

    // The waiting lines go whole to the first folder that takes them, or stay waiting.
    void rescueInTheFirstFolderThatTakesIt_data()
    {
        QTest::addColumn<QStringList>("folders"); // in the test's folder
        QTest::addColumn<int>("diskRoom"); // bytes a file may take; -1: no limit
        QTest::addColumn<int>("taker"); // the folder that gets the file; -1: none
        // clang-format off
        QTest::newRow("first folder") << QStringList { "a", "b" } << -1 << 0;
        QTest::newRow("next folder when the first is missing")
            << QStringList { "gone", "b" } << -1 << 1;
        QTest::newRow("next folder when the first is a file")
            << QStringList { "plain", "b" } << -1 << 1;
        QTest::newRow("no folder takes it") << QStringList { "gone", "plain" } << -1 << -1;
        QTest::newRow("full disk leaves no part of a file") << QStringList { "a", "b" } << 10 << -1;
        // clang-format on
    }
    void rescueInTheFirstFolderThatTakesIt()
    {
        QFETCH(QStringList, folders);
        QFETCH(int, diskRoom);
        QFETCH(int, taker);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("a"))
            && QDir(dir.path()).mkpath(QStringLiteral("b")));
        QFile plain(dir.filePath(QStringLiteral("plain")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        for (QString &folder : folders)
            folder = dir.filePath(folder);
        DataLog data;
        data.append(path("missing/log.csv"), QStringLiteral("0x0001,1.0"));
        data.append(path("missing/log.csv"),
            QString::fromLatin1("0x00FF,\xB5"
                                "2"));

        std::optional<QString> rescued;
        {
            std::optional<FullBeyond> full;
            if (diskRoom >= 0)
                full.emplace(rlim_t(diskRoom));
            rescued = data.rescue(folders);
        }
        for (int i = 0; i < folders.size(); ++i) {
            const QStringList files = QDir(folders[i]).entryList(QDir::Files | QDir::Hidden);
            QCOMPARE(files.size(), i == taker ? 1 : 0);
        }
        if (taker < 0) {
            QVERIFY(!rescued);
            QCOMPARE(data.waitingCount(), 2);
            // Each file tried is named with the reason.
            const QString failure = data.errorString();
            for (const QString &folder : std::as_const(folders))
                QVERIFY2(
                    failure.contains(folder + QStringLiteral("/unwritten-")), qPrintable(failure));
            return;
        }
        QVERIFY(rescued);
        const QString saved = *rescued;
        QCOMPARE(QFileInfo(saved).absolutePath(), folders[taker]);
        QVERIFY2(QFileInfo(saved).fileName().startsWith(QStringLiteral("unwritten-")),
            qPrintable(saved));
        QCOMPARE(readFile(saved),
            QByteArray("0x0001,1.0\r\n0x00FF,\xB5"
                       "2\r\n"));
        QCOMPARE(data.waitingCount(), 0);
    }

    // Programs closing at the same moment, with files already under the names they would take
    // first: each program's lines are in a file of their own, and no file is replaced.
    void rescuesAtTheSameMomentNeverReplaceAFile()
    {
        constexpr int programs = 8;
        const QString folder = path("rescue");
        QVERIFY(QDir().mkpath(folder));
        int release[2];
        QCOMPARE(::pipe(release), 0);
        QList<pid_t> children;
        for (int i = 0; i < programs; ++i) {
            const pid_t child = ::fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                ::close(release[1]);
                char byte;
                // Until the test lets every program go.
                while (::read(release[0], &byte, 1) < 0 && errno == EINTR) { }
                DataLog data;
                data.append(path("missing/log.csv"),
                    QStringLiteral("0x%1,1.0").arg(i, 4, 10, QLatin1Char('0')));
                ::_exit(data.rescue({ folder }) ? 0 : 1);
            }
            children << child;
        }
        // Whichever second they close in, the first name of each is taken already.
        QMap<QString, QByteArray> before;
        const QDateTime now = QDateTime::currentDateTime();
        for (const pid_t child : std::as_const(children)) {
            for (int second = 0; second < 3; ++second) {
                const QString name
                    = QStringLiteral("unwritten-%1-%2.csv")
                          .arg(now.addSecs(second).toString(QStringLiteral("yyyyMMdd-HHmmss")))
                          .arg(child);
                before[name] = "another program's line\r\n";
                QFile file(QDir(folder).filePath(name));
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(before[name]);
            }
        }
        ::close(release[0]);
        ::close(release[1]);
        for (const pid_t child : std::as_const(children)) {
            int status = 0;
            QCOMPARE(::waitpid(child, &status, 0), child);
            QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }

        QByteArrayList rescued;
        const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        for (const QString &name : files) {
            if (before.contains(name))
                QCOMPARE(readFile(QDir(folder).filePath(name)), before[name]);
            else
                rescued << readFile(QDir(folder).filePath(name));
        }
        std::sort(rescued.begin(), rescued.end());
        QByteArrayList expected;
        for (int i = 0; i < programs; ++i)
            expected << QStringLiteral("0x%1,1.0\r\n").arg(i, 4, 10, QLatin1Char('0')).toLatin1();
        QCOMPARE(rescued, expected);
        QCOMPARE(files.size(), before.size() + programs);
    }
};

QTEST_GUILESS_MAIN(TestDataLog)
#include "tst_datalog.moc"
