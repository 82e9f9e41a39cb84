#include "util/controlchars.h"

#include <QTest>

using namespace uac;

class TstControlChars : public QObject
{
    Q_OBJECT

private slots:
    void emptyBeforeInit();
    void filledByInit();
};

void TstControlChars::emptyBeforeInit()
{
    QVERIFY(ctl().cr.isEmpty());
    QVERIFY(ctl().crlf.isEmpty());
}

void TstControlChars::filledByInit()
{
    initchars();
    const ControlChars &c = ctl();
    QCOMPARE(c.cr, QStringLiteral("\r"));
    QCOMPARE(c.lf, QStringLiteral("\n"));
    QCOMPARE(c.crlf, QStringLiteral("\r\n"));
    QCOMPARE(c.tb, QStringLiteral("\t"));
    QCOMPARE(c.ff, QString(QChar(12)));
    QCOMPARE(c.esc, QString(QChar(27)));
    QCOMPARE(c.qt, QStringLiteral("\""));
    QCOMPARE(c.bksp, QString(QChar(8)));
    QCOMPARE(c.del, QString(QChar(127)));
    QCOMPARE(c.ack, QString(QChar(6)));
    QCOMPARE(c.nak, QString(QChar(21)));
}

QTEST_APPLESS_MAIN(TstControlChars)
#include "tst_controlchars.moc"
