#include "util/controlchars.h"

#include <QTest>

using namespace uac;

// The constants are what the keyboard and the line carry; their uses (frame ends, command
// ends, the file chooser's list) are checked where they are observed.
class TstControlChars : public QObject
{
    Q_OBJECT

private slots:
    void emptyBeforeInit();
    void editKeysAreTheKeyboardsCharacters();
    void lineEndIsCarriageReturnThenLineFeed();
    void receivedText_data();
    void receivedText();
};

void TstControlChars::emptyBeforeInit()
{
    QVERIFY(ctl().cr.isEmpty());
    QVERIFY(ctl().crlf.isEmpty());
}

void TstControlChars::editKeysAreTheKeyboardsCharacters()
{
    initchars();
    QCOMPARE(ctl().bksp, QString(QLatin1Char(QTest::keyToAscii(Qt::Key_Backspace))));
    QCOMPARE(ctl().tb, QString(QLatin1Char(QTest::keyToAscii(Qt::Key_Tab))));
    QCOMPARE(ctl().esc, QString(QLatin1Char(QTest::keyToAscii(Qt::Key_Escape))));
}

void TstControlChars::lineEndIsCarriageReturnThenLineFeed()
{
    initchars();
    QCOMPARE(ctl().crlf, ctl().cr + ctl().lf);
    QCOMPARE(ctl().crlf.toLatin1(), QByteArray::fromHex("0d0a"));
}

// What a received field becomes on its way to one line of the log and to the status line.
void TstControlChars::receivedText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("holdsControl");
    QTest::addColumn<QString>("marked");
    QTest::addColumn<QString>("shown");

    // clang-format off
    QTest::newRow("plain") << QStringLiteral("1A2B 39.871") << false << QStringLiteral("1A2B 39.871")
                           << QStringLiteral("1A2B 39.871");
    QTest::newRow("line feed and carriage return")
        << QStringLiteral("99\n0x0000\r") << true << QStringLiteral("99?0x0000?") << QStringLiteral("990x0000");
    QTest::newRow("NUL") << QString(QChar(0)) + u'7' << true << QStringLiteral("?7") << QStringLiteral("7");
    QTest::newRow("last below blank") << QStringLiteral("\x1f") << true << QStringLiteral("?") << QString();
    QTest::newRow("DEL") << QStringLiteral("a\x7f") << true << QStringLiteral("a?") << QStringLiteral("a");
    QTest::newRow("blank and Latin-1 stay") << QStringLiteral(" \u00e9\u00ff") << false
                                            << QStringLiteral(" \u00e9\u00ff") << QStringLiteral(" \u00e9\u00ff");
    // clang-format on
}

void TstControlChars::receivedText()
{
    QFETCH(QString, text);
    QTEST(holdsControlCharacter(text), "holdsControl");
    QTEST(controlsMarked(text), "marked");
    QTEST(printable(text), "shown");
}

QTEST_APPLESS_MAIN(TstControlChars)
#include "tst_controlchars.moc"
