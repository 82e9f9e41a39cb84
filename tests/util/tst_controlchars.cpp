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

QTEST_APPLESS_MAIN(TstControlChars)
#include "tst_controlchars.moc"
