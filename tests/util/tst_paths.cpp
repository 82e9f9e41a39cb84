#include "util/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace uac;

class TstPaths : public QObject
{
    Q_OBJECT

public:
    TstPaths(int argc, char **argv)
        : m_argc(argc)
        , m_argv(argv)
    { }

private slots:
    void initTestCase();
    void fileexistsAnswers_data();
    void fileexistsAnswers();
    void apppathWithoutApplication();
    void apppathWithApplication();

private:
    void touch(const QString &name);

    int m_argc;
    char **m_argv;
    QTemporaryDir m_dir;
};

void TstPaths::touch(const QString &name)
{
    QFile file(m_dir.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
}

void TstPaths::initTestCase()
{
    QVERIFY(m_dir.isValid());
    touch(QStringLiteral("data.csv"));
    touch(QStringLiteral(".hidden.ini"));
    touch(QStringLiteral("a[1].txt"));
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("folder.csv")));
    QVERIFY(QFile::link(
        m_dir.filePath(QStringLiteral("data.csv")), m_dir.filePath(QStringLiteral("link.csv"))));
    QVERIFY(QFile::link(
        m_dir.filePath(QStringLiteral("gone")), m_dir.filePath(QStringLiteral("broken.lnk"))));
    QCOMPARE(
        mkfifo(QFile::encodeName(m_dir.filePath(QStringLiteral("pipe.fifo"))).constData(), 0600),
        0);
}

void TstPaths::fileexistsAnswers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exists");

    QTest::newRow("existing file") << QStringLiteral("data.csv") << true;
    QTest::newRow("empty path") << QString() << false;
    QTest::newRow("missing file") << QStringLiteral("missing.csv") << false;
    QTest::newRow("letter case matters") << QStringLiteral("DATA.csv") << false;
    QTest::newRow("folder") << QStringLiteral("folder.csv") << false;
    QTest::newRow("path ending in a separator") << QStringLiteral("data.csv/") << false;
    QTest::newRow("hidden file") << QStringLiteral(".hidden.ini") << false;
    QTest::newRow("link to a file") << QStringLiteral("link.csv") << true;
    QTest::newRow("broken link") << QStringLiteral("broken.lnk") << false;
    QTest::newRow("fifo") << QStringLiteral("pipe.fifo") << false;
    QTest::newRow("file in a missing folder") << QStringLiteral("nowhere/data.csv") << false;
    QTest::newRow("star matches a file") << QStringLiteral("*.csv") << true;
    QTest::newRow("question mark matches a file") << QStringLiteral("dat?.csv") << true;
    QTest::newRow("wildcard matching nothing") << QStringLiteral("*.ini") << false;
    QTest::newRow("wildcard skips folders") << QStringLiteral("folder.*") << false;
    QTest::newRow("wildcard skips hidden files") << QStringLiteral(".hid*") << false;
    QTest::newRow("wildcard letter case matters") << QStringLiteral("*.CSV") << false;
    QTest::newRow("wildcard skips fifos") << QStringLiteral("*.fifo") << false;
    QTest::newRow("bracket is no wildcard") << QStringLiteral("a[1]*") << true;
    QTest::newRow("wildcard in a missing folder") << QStringLiteral("nowhere/*") << false;
}

void TstPaths::fileexistsAnswers()
{
    QFETCH(QString, name);
    QFETCH(bool, exists);
    const QString path = name.isEmpty() ? name : m_dir.filePath(name);
    QCOMPARE(fileexists(path), exists);
}

void TstPaths::apppathWithoutApplication()
{
    QVERIFY(!QCoreApplication::instance());
    const QString folder = apppath();
    QVERIFY(!folder.endsWith(QDir::separator()));
    QVERIFY(QFileInfo(folder + QDir::separator() + QStringLiteral("tst_paths")).isFile());
}

void TstPaths::apppathWithApplication()
{
    const QString withoutApplication = apppath();
    QCoreApplication application(m_argc, m_argv);
    QCOMPARE(apppath(), withoutApplication);
}

int main(int argc, char **argv)
{
    TstPaths test(argc, argv);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_paths.moc"
