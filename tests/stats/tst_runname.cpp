#include "stats/runname.h"

#include <QTest>

using uac::RunNameField;

class TestRunName : public QObject
{
    Q_OBJECT

private slots:
    void lotAndOperatorRules_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("kept"); // the name kept, or why it was refused

        const QString mathBold = QString::fromUcs4(U"\U0001D400");
        QTest::newRow("empty: no lot") << "" << true << "";
        QTest::newRow("letters, digits and punctuation")
            << "LOT-2026/17.b #3" << true << "LOT-2026/17.b #3";
        QTest::newRow("accents and other scripts")
            << QStringLiteral("Łukasz Ñ 山田") << true << QStringLiteral("Łukasz Ñ 山田");
        QTest::newRow("surrounding spaces dropped") << "  A-17 " << true << "A-17";
        QTest::newRow("spaces alone: no lot") << "   " << true << "";
        QTest::newRow("64 characters") << QString(64, u'x') << true << QString(64, u'x');
        QTest::newRow("64 characters beyond the basic plane, 128 UTF-16 units")
            << mathBold.repeated(64) << true << mathBold.repeated(64);
        QTest::newRow("65 characters")
            << QString(65, u'x') << false << "is longer than 64 characters (65)";
        QTest::newRow("65 characters beyond the basic plane")
            << mathBold.repeated(65) << false << "is longer than 64 characters (65)";
        QTest::newRow("tab") << "A\tB" << false
                             << "holds a character that cannot be printed (U+0009)";
        QTest::newRow("line feed")
            << "A\nB" << false << "holds a character that cannot be printed (U+000A)";
        QTest::newRow("carriage return")
            << "A\rB" << false << "holds a character that cannot be printed (U+000D)";
        QTest::newRow("NUL") << QString(QStringLiteral("A") + QChar(0) + u'B') << false
                             << "holds a character that cannot be printed (U+0000)";
        QTest::newRow("escape") << "A\x1b"
                                   "B"
                                << false << "holds a character that cannot be printed (U+001B)";
        QTest::newRow("DEL") << "A\x7f" << false
                             << "holds a character that cannot be printed (U+007F)";
        QTest::newRow("C1 control (next line)") << QStringLiteral(
            "A\u0085B") << false << "holds a character that cannot be printed (U+0085)";
        QTest::newRow("right-to-left override, which hides what is shown") << QStringLiteral(
            "A\u202EB") << false << "holds a character that cannot be printed (U+202E)";
        QTest::newRow("line separator") << QStringLiteral("A\u2028B") << false
                                        << "holds a character that cannot be printed (U+2028)";
        QTest::newRow("paragraph separator") << QStringLiteral("A\u2029B") << false
                                             << "holds a character that cannot be printed (U+2029)";
        QTest::newRow("line separator at the end, not dropped as a space") << QStringLiteral(
            "A\u2028") << false << "holds a character that cannot be printed (U+2028)";
        QTest::newRow("line feed at the end, not dropped as a space")
            << "A\n"
            << false << "holds a character that cannot be printed (U+000A)";
        QTest::newRow("private use") << QStringLiteral("A\uE000B") << false
                                     << "holds a character that cannot be printed (U+E000)";
        QTest::newRow("unassigned") << QStringLiteral("A\u0378B") << false
                                    << "holds a character that cannot be printed (U+0378)";
        QTest::newRow("emoji") << QString::fromUcs4(U"L-\U0001F600-7") << true
                               << QString::fromUcs4(U"L-\U0001F600-7");
        QTest::newRow("no-break space kept inside")
            << QStringLiteral("A\u00A0B") << true << QStringLiteral("A\u00A0B");
        QTest::newRow("half a surrogate pair")
            << QString(QStringLiteral("A") + QChar(0xD835)) << false
            << "holds a character that cannot be printed (U+D835)";
    }

    void lotAndOperatorRules()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, kept);
        RunNameField field;
        QCOMPARE(field.check(typed), accepted);
        QCOMPARE(accepted ? field.text() : field.errorString(), kept);
        if (!accepted)
            QCOMPARE(field.text(), QString());
    }
};

QTEST_GUILESS_MAIN(TestRunName)
#include "tst_runname.moc"
