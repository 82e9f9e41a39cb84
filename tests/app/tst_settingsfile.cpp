/*
 * Exercises SettingsFile against real files in a temporary folder that is made anew for each test
 * run. One object is given a program folder and a user folder; the tests place 5290.ini in either,
 * call read() or write(), then compare the returned line, the error state and the exact bytes on
 * disk. Reads and writes that should show a restart use separate SettingsFile objects, so the line
 * can pass between them only through the file. Permission cases depend on who runs the test: root
 * is skipped or moved to another user in a child process. cleanup() has to undo permission changes
 * before the folder can be removed.
 */
#include "../support/testfiles.h"
#include "app/settingsfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <climits>
#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace uac;
using uac::test::FullBeyond;
using uac::test::readFile;

namespace {

// WriteOnly empties a file that is already there, so the content given is all the file holds. A
// failed open or a short write gives false, and callers wrap the call in QVERIFY to stop there.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Uses the effective user id, since that is what the system checks file access against.
bool runningAsRoot()
{
    return geteuid() == 0;
}

} // namespace

// Where 5290.ini is read and saved, and how its line survives a restart.
class TestSettingsFile : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    // The paths are worked out from m_dir on each call, so they are valid only between init() and
    // cleanup().
    QString program() const { return m_dir->filePath(QStringLiteral("bin")); }
    // Not made in advance: saving there must create it.
    QString user() const { return m_dir->filePath(QStringLiteral("config/uacurrent")); }
    QString programIni() const { return program() + QStringLiteral("/5290.ini"); }
    QString userIni() const { return user() + QStringLiteral("/5290.ini"); }

    // Runs `check` as a user who may not write the program's folder but owns the user
    // folder, and returns its result. As root that is `nobody`, in a child process; any other
    // user runs it here, with the program's folder made read-only.
    QString asUserWithoutRightsOnProgram(const std::function<QString()> &check)
    {
        // Owner read and execute still let files in the folder be opened, but none can be created,
        // renamed or removed there. cleanup() gives the write right back.
        if (!runningAsRoot()) {
            if (!QFile::setPermissions(program(), QFile::ReadOwner | QFile::ExeOwner))
                return QStringLiteral("<program folder not made read-only>");
            return check();
        }
        // The same number serves as user id and group id below.
        const uid_t nobody = 65534;
        const QString config = m_dir->filePath(QStringLiteral("config"));
        // chown fails on a path that does not exist, so as root the caller must have created the
        // user folder and its 5290.ini beforehand. Each failure returns a text in angle brackets,
        // which shows up in the caller's comparison.
        for (const QString &path : { config, config + QStringLiteral("/uacurrent"), userIni() }) {
            if (::chown(QFile::encodeName(path).constData(), nobody, nobody) != 0)
                return QStringLiteral("<%1 not given to nobody>").arg(path);
        }
        // The temporary folder is root's alone; nobody must be able to pass through it.
        if (::chmod(QFile::encodeName(m_dir->path()).constData(), 0755) != 0)
            return QStringLiteral("<temporary folder not opened>");
        // The child works on a copy of this process's memory, so its result can come back only
        // through the pipe: channel[1] is written by the child, channel[0] read by the parent.
        int channel[2];
        if (::pipe(channel) != 0)
            return QStringLiteral("<no pipe>");
        // Giving up root with setuid() cannot be undone, so it is done in a child and the test
        // process stays root for the later checks and the cleanup.
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(channel[0]);
            // Stands as the answer unless all three calls below succeed, so `check` is not run
            // with root's rights by mistake.
            QByteArray result = "<could not become nobody>";
            // The order matters: dropping the extra groups and changing the group need root's
            // rights, which setuid() takes away, so it comes last.
            if (::setgroups(0, nullptr) == 0 && ::setgid(nobody) == 0 && ::setuid(nobody) == 0)
                result = check().toUtf8();
            // The child must end here with _exit(): returning would run the rest of the test
            // twice, and a normal exit would run the exit handlers and flush the output buffers
            // inherited from the parent.
            const bool told
                = ::write(channel[1], result.constData(), size_t(result.size())) == result.size();
            ::_exit(told ? 0 : 1);
        }
        ::close(channel[1]);
        // The parent has closed its own write end by now. While that stayed open, read() would not
        // report the end of the data and the loop below would hang.
        QByteArray result;
        char chunk[4096];
        // Reads until the child's end closes, and does so before waitpid(): a result larger than
        // the pipe's buffer would block the child until someone reads, and waiting first would
        // then deadlock.
        for (ssize_t n; (n = ::read(channel[0], chunk, sizeof chunk)) > 0;)
            result.append(chunk, n);
        ::close(channel[0]);
        // Collects the ended child so that it does not linger as a zombie.
        int status = 0;
        ::waitpid(child, &status, 0);
        return QString::fromUtf8(result);
    }

private slots:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // files left by another.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkpath(program()));
    }

    // Runs after a failed test too. Deleting entries needs the write right on their folder, so the
    // rights come back before reset() removes the tree.
    void cleanup()
    {
        QFile::setPermissions(program(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_dir.reset();
    }

    void reads_data()
    {
        QTest::addColumn<QByteArray>("inProgram"); // null: no file there
        QTest::addColumn<QByteArray>("inUser"); // null: no file there
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("line");
        QTest::newRow("program folder's file wins")
            << QByteArray("C:\\bench\r\n") << QByteArray("/home/op/log\r\n") << true << "C:\\bench";
        QTest::newRow("user folder's file when the program folder has none")
            << QByteArray() << QByteArray("/home/op/log\r\n") << true << "/home/op/log";
        QTest::newRow("no file anywhere") << QByteArray() << QByteArray() << false << "";
        // QByteArray("") is empty but not null, so reads() creates a file of zero bytes, while
        // QByteArray() creates none. The empty file still hides the user folder's one: the result
        // is no line and no error, not "/home/op/log".
        QTest::newRow("empty file in the program folder keeps the default")
            << QByteArray("") << QByteArray("/home/op/log\r\n") << false << "";
        QTest::newRow("UTF-8 file") << QByteArray("/data/M\xc3\xbcller/\xce\xa9\r\n")
                                    << QByteArray() << true << "/data/Müller/Ω";
        // The byte FC followed by "l" is not valid UTF-8, so the line has to be taken as Latin-1,
        // where FC is ü.
        QTest::newRow("Latin-1 file")
            << QByteArray("/data/M\xfcller\r\n") << QByteArray() << true << "/data/Müller";
        // The three mark bytes must not become part of the path, which would then no longer start
        // with "/".
        QTest::newRow("UTF-8 file with a byte order mark")
            << QByteArray("\xef\xbb\xbf/data/M\xc3\xbcller\r\n") << QByteArray() << true
            << "/data/Müller";
        QTest::newRow("line ended by a lone LF")
            << QByteArray("/posix\nsecond\n") << QByteArray() << true << "/posix";
        // The encoding is judged on the first line alone. If the FC on the second line counted,
        // the bytes CE A9 would be read as Latin-1 and give "Î©" instead of "Ω".
        QTest::newRow("Latin-1 bytes after the first line do not matter")
            << QByteArray("/data/\xce\xa9\r\n\xfc\r\n") << QByteArray() << true << "/data/Ω";
    }

    void reads()
    {
        QFETCH(QByteArray, inProgram);
        QFETCH(QByteArray, inUser);
        // isNull(), not isEmpty(): the row with an empty file needs that file to be created.
        if (!inProgram.isNull())
            QVERIFY(writeFile(programIni(), inProgram));
        if (!inUser.isNull()) {
            QVERIFY(QDir().mkpath(user()));
            QVERIFY(writeFile(userIni(), inUser));
        }
        SettingsFile settings(program(), user());
        const std::optional<QString> read = settings.read();
        QTEST(read.has_value(), "found");
        QTEST(read.value_or(QString()), "line");
        // Holds for the rows without a result as well: a missing or empty file is no error.
        QCOMPARE(settings.error(), SettingsFile::Error::NoError);
        QCOMPARE(settings.errorString(), QString());
    }

    void unreadableFileIsReported()
    {
        if (runningAsRoot())
            QSKIP("permission bits do not stop root");
        QVERIFY(writeFile(programIni(), "/data\r\n"));
        // With only the write right left, the file exists but opening it for reading fails, which
        // must be told apart from a missing file.
        QVERIFY(QFile::setPermissions(programIni(), QFileDevice::WriteOwner));
        SettingsFile settings(program(), user());
        QVERIFY(!settings.read());
        QCOMPARE(settings.error(), SettingsFile::Error::ReadError);
        QVERIFY2(settings.errorString().startsWith(programIni() + QStringLiteral(": ")),
            qPrintable(settings.errorString()));
    }

    void savesInTheProgramFolderWhenItTakesTheFile()
    {
        QVERIFY(SettingsFile(program(), user()).write(QStringLiteral("/home/op/run")));
        QCOMPARE(readFile(programIni()), QByteArray("/home/op/run\r\n"));
        QVERIFY(!QFile::exists(userIni()));
    }

    void savesInTheUserFolderOtherwise_data()
    {
        QTest::addColumn<QString>("programFolder"); // relative to the test's folder
        // The first row names a regular file as the program folder, so nothing can be created
        // below it. Both rows fail for root too, as neither relies on permission bits.
        QTest::newRow("program folder that is a file") << "bin/5290.ini";
        QTest::newRow("program folder that does not exist") << "gone";
    }

    void savesInTheUserFolderOtherwise()
    {
        QFETCH(QString, programFolder);
        if (programFolder.endsWith(QStringLiteral("5290.ini")))
            QVERIFY(writeFile(programIni(), ""));
        const QString folder = m_dir->filePath(programFolder);

        QVERIFY(SettingsFile(folder, user()).write(QStringLiteral("/home/op/run")));
        QCOMPARE(readFile(userIni()), QByteArray("/home/op/run\r\n"));
        // For the "gone" row this also shows that saving does not create a missing program folder,
        // unlike a missing user folder.
        QVERIFY(!QFile::exists(folder + QStringLiteral("/5290.ini")));
        // What the next start reads, as an operator without rights on the program's folder.
        const std::optional<QString> read = SettingsFile(folder, user()).read();
        // Must come before the dereference below, which is undefined on an empty optional.
        QVERIFY(read);
        QCOMPARE(*read, QStringLiteral("/home/op/run"));
    }

    // A program folder that this user may not write belongs to someone else (root, after
    // `sudo uacurrent` beside an installed program): its 5290.ini is neither read nor written,
    // only the user's own is.
    void programFolderOfSomeoneElseIsLeftAlone()
    {
        QVERIFY(writeFile(programIni(), "/root/log\r\n"));
        QVERIFY(QDir().mkpath(user()));
        QVERIFY(writeFile(userIni(), "/home/op/log\r\n"));
        // As root the lambda runs in the child, where a failed QCOMPARE would not reach this
        // process. It therefore packs both outcomes into one string, such as "/home/op/log|saved",
        // and the checks are made here.
        const QString seen = asUserWithoutRightsOnProgram([this] {
            SettingsFile settings(program(), user());
            const std::optional<QString> read = settings.read();
            // `read` was taken before this write, so the left part shows the old line and the
            // right part either "saved" or the reason for the failure.
            return read.value_or(QString()) + u'|'
                + (settings.write(QStringLiteral("/home/op/new")) ? QStringLiteral("saved")
                                                                  : settings.errorString());
        });
        QCOMPARE(seen, QStringLiteral("/home/op/log|saved"));
        QCOMPARE(readFile(userIni()), QByteArray("/home/op/new\r\n"));
        QCOMPARE(readFile(programIni()), QByteArray("/root/log\r\n"));
    }

    void failureNamesTheFiles()
    {
        // Blocks both places without permission bits, so it works for root as well: a file named
        // "config" keeps config/uacurrent from being created, and a folder named 5290.ini sits
        // where the program's file would go.
        QVERIFY(writeFile(m_dir->filePath(QStringLiteral("config")), "not a folder"));
        QVERIFY(QDir(program()).mkpath(QStringLiteral("5290.ini")));
        SettingsFile settings(program(), user());
        QVERIFY(!settings.write(QStringLiteral("/home/op/run")));
        const QString failure = settings.errorString();
        // One error text has to name both files, hence contains() and not startsWith().
        QVERIFY2(failure.contains(programIni() + QStringLiteral(": ")), qPrintable(failure));
        QVERIFY2(failure.contains(userIni() + QStringLiteral(": ")), qPrintable(failure));
    }

    // A full disk: the file is not cut short or emptied, the one there stays as it was.
    void fullDiskKeepsTheOldFile()
    {
        QVERIFY(QDir().mkpath(user()));
        QVERIFY(writeFile(programIni(), "/home/op/old\r\n"));
        QVERIFY(writeFile(userIni(), "/home/op/mine\r\n"));
        SettingsFile settings(program(), user());
        {
            // The inner block limits the lifetime of `full` to the one write(), so the comparisons
            // below run after it is gone. The new content, "/home/op/run" with CR and LF, is 14
            // bytes.
            const FullBeyond full(4);
            QVERIFY(!settings.write(QStringLiteral("/home/op/run")));
        }
        const QString failure = settings.errorString();
        QVERIFY2(failure.contains(programIni() + QStringLiteral(": File too large")),
            qPrintable(failure));
        QVERIFY2(
            failure.contains(userIni() + QStringLiteral(": File too large")), qPrintable(failure));
        QCOMPARE(readFile(programIni()), QByteArray("/home/op/old\r\n"));
        QCOMPARE(readFile(userIni()), QByteArray("/home/op/mine\r\n"));
        // Hidden entries are listed too, so a temporary file left behind by the failed save would
        // be noticed even if its name starts with a dot.
        QCOMPARE(QDir(program()).entryList(QDir::Files | QDir::Hidden),
            QStringList { QStringLiteral("5290.ini") });
    }

    // A line that cannot be a log path is not taken: the default path stays and the reason,
    // naming the file, is given.
    void refusedLines_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason"); // empty: the line is taken
        // The longest path the system takes with ".csv" after it.
        const QByteArray longest = "/" + QByteArray(PATH_MAX - 1 - 4 - 1, 'a');
        // A first line that is present but empty is refused with a reason, unlike a file of zero
        // bytes, which reads() expects to give no error. The valid second line is not used
        // instead.
        QTest::newRow("empty first line")
            << QByteArray("\r\n/home/op/run\r\n") << "the path is empty";
        // The length is given because the constructor would otherwise stop at the NUL and leave
        // "/home/op/cut", a valid path. 12 bytes before it, the NUL, "rest", CR and LF make 19.
        QTest::newRow("NUL") << QByteArray("/home/op/cut\0rest\r\n", 19)
                             << "the path holds a control character";
        QTest::newRow("tab") << QByteArray("/home/op/\trun\r\n")
                             << "the path holds a control character";
        QTest::newRow("escape") << QByteArray("/home/op/\x1b[2Jrun\r\n")
                                << "the path holds a control character";
        QTest::newRow("DEL") << QByteArray("/home/op/run\x7f\r\n")
                             << "the path holds a control character";
        // With a PATH_MAX of 4096, `longest` is "/" and 4090 letters, 4091 bytes. ".csv" makes
        // 4095 and the closing NUL 4096, so it just fits; the next row's 4092 do not.
        QTest::newRow("longest the system takes") << longest + "\r\n"
                                                  << "";
        QTest::newRow("one byte longer") << longest + "a\r\n"
                                         << "the path is longer than the system allows";
        // The limit counts UTF-8 bytes: with a PATH_MAX of 4096 this is 2049 characters, which
        // would pass, but 4097 bytes, which do not.
        QTest::newRow("longer in bytes than in characters")
            << "/" + QByteArray("\xc3\xa9").repeated(PATH_MAX / 2) + "\r\n"
            << "the path is longer than the system allows";
        QTest::newRow("more than a text box holds") << "/" + QByteArray(32768, 'a') + "\r\n"
                                                    << "the path is longer than the system allows";
    }
    void refusedLines()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        QVERIFY(writeFile(programIni(), content));
        SettingsFile settings(program(), user());
        const std::optional<QString> read = settings.read();
        QCOMPARE(read.has_value(), reason.isEmpty());
        QCOMPARE(settings.error(),
            reason.isEmpty() ? SettingsFile::Error::NoError : SettingsFile::Error::PathRefused);
        QCOMPARE(settings.errorString(),
            reason.isEmpty() ? QString() : programIni() + QStringLiteral(": ") + reason);
        // Encoding the line again must give the file's bytes, so an accepted path was not
        // shortened on the way.
        if (read)
            QCOMPARE(read->toUtf8() + "\r\n", content);
    }

    void pathSurvivesARestart_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ASCII") << "C:\\CurrentData" << QByteArray("C:\\CurrentData\r\n");
        QTest::newRow("beyond Latin-1")
            << "/tmp/Müller/Ω測" << QByteArray("/tmp/M\xc3\xbcller/\xce\xa9\xe6\xb8\xac\r\n");
    }

    void pathSurvivesARestart()
    {
        QFETCH(QString, path);
        QVERIFY(SettingsFile(program(), user()).write(path));
        // Fixes the form on disk: UTF-8 without a byte order mark, ended by CR and LF.
        QTEST(readFile(programIni()), "bytes");
        const std::optional<QString> read = SettingsFile(program(), user()).read();
        QVERIFY(read);
        QCOMPARE(*read, path);
    }
};

// Runs the tests on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
