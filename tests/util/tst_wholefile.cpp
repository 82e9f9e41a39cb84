#include "../support/testfiles.h"
#include "util/wholefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

using uac::WholeFile;
using uac::test::FullBeyond;
using uac::test::readFile;
using uac::test::writeFile;

// A file written whole, or the old one kept.
class TestWholeFile : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString target() const { return m_dir->filePath(QStringLiteral("target.csv")); }
    QStringList folder() const { return QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden); }

private slots:
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }
    void cleanup() { m_dir.reset(); }

    void write_data()
    {
        QTest::addColumn<QByteArray>("before"); // null: no file there
        QTest::addColumn<int>("diskRoom"); // bytes a file may take; -1: no limit
        QTest::addColumn<QByteArray>("after"); // null: no file there
        const QByteArray content = QByteArray("0x0001,1.0\r\n").repeated(8000); // 96,000 bytes
        // clang-format off
        QTest::newRow("new file") << QByteArray() << -1 << content;
        QTest::newRow("replaces the old file") << QByteArray("old\r\n") << -1 << content;
        QTest::newRow("disk full part way keeps the old file")
            << QByteArray("old\r\n") << 65536 << QByteArray("old\r\n");
        QTest::newRow("disk full from the first byte keeps the old file")
            << QByteArray("old\r\n") << 0 << QByteArray("old\r\n");
        QTest::newRow("disk full leaves no file where there was none")
            << QByteArray() << 100 << QByteArray();
        // clang-format on
    }
    void write()
    {
        QFETCH(QByteArray, before);
        QFETCH(int, diskRoom);
        QFETCH(QByteArray, after);
        if (!before.isNull())
            QVERIFY(writeFile(target(), before));
        const QByteArray content = QByteArray("0x0001,1.0\r\n").repeated(8000);
        WholeFile file;
        bool written = false;
        {
            std::optional<FullBeyond> full;
            if (diskRoom >= 0)
                full.emplace(rlim_t(diskRoom));
            written = file.write(target(), content);
        }
        QCOMPARE(written, diskRoom < 0);
        QCOMPARE(readFile(target(), QByteArray()), after);
        QCOMPARE(file.errorString().isEmpty(), written);
        if (!written)
            QCOMPARE(file.errorString(), QStringLiteral("File too large"));
        // Nothing else is left in the folder, however it went.
        QCOMPARE(folder(),
            after.isNull() ? QStringList() : QStringList { QStringLiteral("target.csv") });
    }

    void missingFolderIsSaid()
    {
        WholeFile file;
        QVERIFY(!file.write(m_dir->filePath(QStringLiteral("gone/target.csv")), "x"));
        QCOMPARE(file.errorString(), QStringLiteral("No such file or directory"));
        QVERIFY(!file.exists());
    }

    void replacedFileKeepsItsPermissions()
    {
        // Readable by others but not by the group: no umask gives a new file that.
        const auto groupAndOthers
            = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
        QVERIFY(writeFile(target(), "old"));
        QVERIFY(QFile::setPermissions(
            target(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
        WholeFile file;
        QVERIFY(file.write(target(), "new"));
        QCOMPARE(QFile::permissions(target()) & groupAndOthers,
            QFileDevice::Permissions(QFile::ReadOther));
    }

    void writesThroughASymbolicLink()
    {
        const QString real = m_dir->filePath(QStringLiteral("real.ini"));
        QVERIFY(writeFile(real, "old"));
        QVERIFY(QFile::link(real, target()));
        WholeFile file;
        QVERIFY(file.write(target(), "new"));
        QVERIFY(QFileInfo(target()).isSymLink());
        QCOMPARE(readFile(real), QByteArray("new"));
    }

    void createNeverReplaces_data()
    {
        QTest::addColumn<QByteArray>("before"); // null: no file there
        // clang-format off
        QTest::newRow("free name") << QByteArray();
        QTest::newRow("name taken") << QByteArray("another program's lines\r\n");
        QTest::newRow("name taken by an empty file") << QByteArray("");
        // clang-format on
    }
    void createNeverReplaces()
    {
        QFETCH(QByteArray, before);
        if (!before.isNull())
            QVERIFY(writeFile(target(), before));
        WholeFile file;
        QCOMPARE(file.create(target(), "mine\r\n"), before.isNull());
        QCOMPARE(file.exists(), !before.isNull());
        QCOMPARE(readFile(target()), before.isNull() ? QByteArray("mine\r\n") : before);
        QCOMPARE(folder(), QStringList { QStringLiteral("target.csv") });
    }
};

QTEST_GUILESS_MAIN(TestWholeFile)
#include "tst_wholefile.moc"
