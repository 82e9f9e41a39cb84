#include "app/settingsfile.h"
#include "../support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using namespace uac;
using uac::test::readFile;

namespace {

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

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

    QString program() const { return m_dir->filePath(QStringLiteral("bin")); }
    // Not made in advance: saving there must create it.
    QString user() const { return m_dir->filePath(QStringLiteral("config/uacurrent")); }
    QString programIni() const { return program() + QStringLiteral("/5290.ini"); }
    QString userIni() const { return user() + QStringLiteral("/5290.ini"); }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkpath(program()));
    }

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
        QTest::newRow("empty file in the program folder keeps the default")
            << QByteArray("") << QByteArray("/home/op/log\r\n") << false << "";
        QTest::newRow("UTF-8 file") << QByteArray("/data/M\xc3\xbcller/\xce\xa9\r\n")
                                    << QByteArray() << true << "/data/Müller/Ω";
        QTest::newRow("Latin-1 file")
            << QByteArray("/data/M\xfcller\r\n") << QByteArray() << true << "/data/Müller";
        QTest::newRow("UTF-8 file with a byte order mark")
            << QByteArray("\xef\xbb\xbf/data/M\xc3\xbcller\r\n") << QByteArray() << true
            << "/data/Müller";
        QTest::newRow("line ended by a lone LF")
            << QByteArray("/posix\nsecond\n") << QByteArray() << true << "/posix";
        QTest::newRow("Latin-1 bytes after the first line do not matter")
            << QByteArray("/data/\xce\xa9\r\n\xfc\r\n") << QByteArray() << true << "/data/Ω";
    }

    void reads()
    {
        QFETCH(QByteArray, inProgram);
        QFETCH(QByteArray, inUser);
        if (!inProgram.isNull())
            QVERIFY(writeFile(programIni(), inProgram));
        if (!inUser.isNull()) {
            QVERIFY(QDir().mkpath(user()));
            QVERIFY(writeFile(userIni(), inUser));
        }
        const SettingsLine read = readSettingsLine(program(), user());
        QTEST(read.found, "found");
        QTEST(read.line, "line");
        QCOMPARE(read.failure, QString());
    }

    void unreadableFileIsReported()
    {
        if (runningAsRoot())
            QSKIP("permission bits do not stop root");
        QVERIFY(writeFile(programIni(), "/data\r\n"));
        QVERIFY(QFile::setPermissions(programIni(), QFileDevice::WriteOwner));
        const SettingsLine read = readSettingsLine(program(), user());
        QVERIFY(!read.found);
        QVERIFY2(
            read.failure.startsWith(programIni() + QStringLiteral(": ")), qPrintable(read.failure));
    }

    void savesInTheProgramFolderWhenItTakesTheFile()
    {
        QCOMPARE(writeSettingsLine(program(), user(), QStringLiteral("/home/op/run")), QString());
        QCOMPARE(readFile(programIni()), QByteArray("/home/op/run\r\n"));
        QVERIFY(!QFile::exists(userIni()));
    }

    void savesInTheUserFolderOtherwise_data()
    {
        QTest::addColumn<QString>("programFolder"); // relative to the test's folder
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("read-only program folder") << "bin" << true;
        QTest::newRow("program folder that is a file") << "bin/5290.ini" << false;
        QTest::newRow("program folder that does not exist") << "gone" << false;
    }

    void savesInTheUserFolderOtherwise()
    {
        QFETCH(QString, programFolder);
        QFETCH(bool, readOnly);
        if (readOnly) {
            if (runningAsRoot())
                QSKIP("permission bits do not stop root; the other rows cover the fallback");
            QVERIFY(QFile::setPermissions(program(), QFile::ReadOwner | QFile::ExeOwner));
        } else if (programFolder.endsWith(QStringLiteral("5290.ini"))) {
            QVERIFY(writeFile(programIni(), ""));
        }
        const QString folder = m_dir->filePath(programFolder);

        QCOMPARE(writeSettingsLine(folder, user(), QStringLiteral("/home/op/run")), QString());
        QCOMPARE(readFile(userIni()), QByteArray("/home/op/run\r\n"));
        QVERIFY(!QFile::exists(folder + QStringLiteral("/5290.ini")));
        // What the next start reads, as an operator without rights on the program's folder.
        const SettingsLine read = readSettingsLine(folder, user());
        QVERIFY(read.found);
        QCOMPARE(read.line, QStringLiteral("/home/op/run"));
    }

    void failureNamesTheFiles()
    {
        QVERIFY(writeFile(m_dir->filePath(QStringLiteral("config")), "not a folder"));
        const QString gone = m_dir->filePath(QStringLiteral("gone"));
        const QString failure = writeSettingsLine(gone, user(), QStringLiteral("/home/op/run"));
        QVERIFY2(failure.contains(gone + QStringLiteral("/5290.ini: ")), qPrintable(failure));
        QVERIFY2(failure.contains(userIni() + QStringLiteral(": ")), qPrintable(failure));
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
        QCOMPARE(writeSettingsLine(program(), user(), path), QString());
        QTEST(readFile(programIni()), "bytes");
        const SettingsLine read = readSettingsLine(program(), user());
        QVERIFY(read.found);
        QCOMPARE(read.line, path);
    }
};

QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
