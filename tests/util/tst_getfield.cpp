/*
 * Checks getfield(text, n, delimiter) by tables: a positive n picks a field counted from 1, 0 and
 * numbers below -1 count the fields, and -1 trims delimiters from both ends. The function may
 * change its text and delimiter arguments, so modes() compares both after the call as well as the
 * result. tableOverflow() covers long texts, where field numbers and counts near 8000 decide
 * between a result and std::out_of_range.
 */
#include "util/getfield.h"

#include <QTest>
#include <stdexcept>

using namespace uac;

class TstGetfield : public QObject
{
    Q_OBJECT

private slots:
    void modes_data();
    void modes();
    void tableOverflow_data();
    void tableOverflow();
};

void TstGetfield::modes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("textAfter");
    QTest::addColumn<QString>("delimiterAfter");

    const QString comma = QStringLiteral(",");
    const QString space = QStringLiteral(" ");
    // For the cases that leave both arguments as they were: the inputs are entered again as the
    // expected values after the call.
    auto row = [&](const char *name, const QString &text, int n, const QString &delimiter,
                   const QString &result) {
        QTest::newRow(name) << text << n << delimiter << result << text << delimiter;
    };

    const QString abc = QStringLiteral("a,b,c");
    row("first field", abc, 1, comma, QStringLiteral("a"));
    row("middle field", abc, 2, comma, QStringLiteral("b"));
    row("last field", abc, 3, comma, QStringLiteral("c"));
    row("beyond the last field", abc, 4, comma, QString());
    row("count", abc, 0, comma, QStringLiteral("3"));
    row("count with n = -2", abc, -2, comma, QStringLiteral("3"));
    // INT_MIN has no positive counterpart in an int, so this row would catch a count mode that
    // negates n.
    row("count with the lowest n", abc, INT_MIN, comma, QStringLiteral("3"));
    row("field above 8000", abc, 9000, comma, QString());
    row("no delimiter: whole text is field 1", QStringLiteral("abc"), 1, comma,
        QStringLiteral("abc"));
    row("no delimiter: no field 2", QStringLiteral("abc"), 2, comma, QString());
    row("no delimiter: one field", QStringLiteral("abc"), 0, comma, QStringLiteral("1"));
    row("empty text: no field", QString(), 1, comma, QString());
    row("empty text: zero fields", QString(), 0, comma, QStringLiteral("0"));
    row("trailing delimiter: field before it", QStringLiteral("a,b,"), 2, comma,
        QStringLiteral("b"));
    // A trailing delimiter closes field 2 and opens no counted third one: asking for field 3 gives
    // empty text, as it does for a field that does not exist, and the count in the next row is 2.
    row("trailing delimiter: empty field behind it", QStringLiteral("a,b,"), 3, comma, QString());
    row("trailing delimiter: not counted", QStringLiteral("a,b,"), 0, comma, QStringLiteral("2"));
    row("adjacent delimiters: empty field", QStringLiteral("a,,b"), 2, comma, QString());
    row("adjacent delimiters: field after", QStringLiteral("a,,b"), 3, comma, QStringLiteral("b"));
    row("adjacent delimiters: counted", QStringLiteral("a,,b"), 0, comma, QStringLiteral("3"));
    row("leading delimiter: empty first field", QStringLiteral(",a"), 1, comma, QString());
    row("leading delimiter: second field", QStringLiteral(",a"), 2, comma, QStringLiteral("a"));
    row("lone delimiter counts one field", comma, 0, comma, QStringLiteral("1"));
    row("measurement body field 3", QStringLiteral("0110,00A3F2,12.345"), 3, comma,
        QStringLiteral("12.345"));
    row("letter case matters", QStringLiteral("aXbxc"), 2, QStringLiteral("x"),
        QStringLiteral("c"));

    // With a space as delimiter, leading spaces are skipped and each run counts as one delimiter,
    // so this text holds `a` and `b` and no empty field between them.
    const QString spaced = QStringLiteral("  a  b  ");
    row("space runs collapse", spaced, 1, space, QStringLiteral("a"));
    row("trailing space run leaves an empty field", spaced, 3, space, QString());
    row("only spaces count zero", QStringLiteral("   "), 0, space, QStringLiteral("0"));
    row("tabs are not spaces", QStringLiteral("a\tb c"), 1, space, QStringLiteral("a\tb"));
    // An empty delimiter stands for a space, and the caller's variable holds that space
    // afterwards.
    QTest::newRow("empty delimiter counts at spaces")
        << spaced << 0 << QString() << QStringLiteral("2") << spaced << space;
    QTest::newRow("empty delimiter splits at spaces")
        << QStringLiteral("a b") << 2 << QString() << QStringLiteral("b") << QStringLiteral("a b")
        << space;
    QTest::newRow("empty delimiter set to space above 8000")
        << QStringLiteral("a b") << 8001 << QString() << QString() << QStringLiteral("a b")
        << space;

    const QString dcolon = QStringLiteral("::");
    row("long delimiter: first field", QStringLiteral("a::bb::c"), 1, dcolon, QStringLiteral("a"));
    row("long delimiter: field starts after it", QStringLiteral("a::bb::c"), 2, dcolon,
        QStringLiteral("bb"));
    row("long delimiter: count", QStringLiteral("a::bb::c"), 0, dcolon, QStringLiteral("3"));
    // The first `::` starts at index 1 and the search goes on at index 3, so the colon at index 2
    // is not used twice and field 2 is `:b`.
    row("long delimiter: occurrences do not overlap", QStringLiteral("a:::b"), 2, dcolon,
        QStringLiteral(":b"));
    row("long delimiter: trailing one not counted", QStringLiteral("a::b::"), 0, dcolon,
        QStringLiteral("2"));
    // The last single colon is no delimiter and belongs to the second field, `b:`.
    row("long delimiter: text ending in part of one", QStringLiteral("a::b:"), 0, dcolon,
        QStringLiteral("2"));

    // The two ends are treated differently: the result loses delimiters at both, the caller's text
    // only those in front.
    QTest::newRow("trim: both ends, text keeps trailing delimiters")
        << QStringLiteral(",,a,b,,") << -1 << comma << QStringLiteral("a,b")
        << QStringLiteral("a,b,,") << comma;
    QTest::newRow("trim: only delimiters")
        << QStringLiteral(",,,") << -1 << comma << QString() << QString() << comma;
    QTest::newRow("trim: spaces are not collapsed")
        << QStringLiteral("  x  ") << -1 << space << QStringLiteral("x") << QStringLiteral("x  ")
        << space;
    QTest::newRow("trim: inner space runs stay")
        << QStringLiteral(" a  b ") << -1 << space << QStringLiteral("a  b")
        << QStringLiteral("a  b ") << space;
    // Unlike the other modes, trimming leaves an empty delimiter empty.
    row("trim: empty delimiter changes nothing", QStringLiteral("ab"), -1, QString(),
        QStringLiteral("ab"));
    row("trim: empty text", QString(), -1, comma, QString());
    row("trim: single character kept", QStringLiteral("a"), -1, comma, QStringLiteral("a"));
    // Two whole `::` come off the front and one off the back; the colon left over there is less
    // than a delimiter and stays in the result.
    QTest::newRow("trim: long delimiter, whole occurrences")
        << QStringLiteral("::::a::b:::") << -1 << dcolon << QStringLiteral("a::b:")
        << QStringLiteral("a::b:::") << dcolon;
}

void TstGetfield::modes()
{
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(QString, delimiter);
    QFETCH(QString, result);
    QFETCH(QString, textAfter);
    QFETCH(QString, delimiterAfter);

    // The call must come first, since it changes the local copies that QFETCH made and the next
    // two lines check.
    QCOMPARE(getfield(text, n, delimiter), result);
    QCOMPARE(text, textAfter);
    QCOMPARE(delimiter, delimiterAfter);
}

void TstGetfield::tableOverflow_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<bool>("overflows");
    QTest::addColumn<QString>("result");

    const QString comma = QStringLiteral(",");
    const QString commas8000 = comma.repeated(8000);
    // Field 8000 throws when the text has an 8000th delimiter to end it; with 7999, two rows
    // below, it ends with the text and is read.
    QTest::newRow("field 8000 of 8000 delimiters")
        << commas8000 << 8000 << comma << true << QString();
    QTest::newRow("field 7999 of 8000 delimiters")
        << commas8000 << 7999 << comma << false << QString();
    QTest::newRow("field 8000 of 7999 delimiters") << comma.repeated(7999) + QStringLiteral("z")
                                                   << 8000 << comma << false << QStringLiteral("z");
    // Each pair of spaces is one delimiter, so the text holds 8000 of them, not 16000.
    QTest::newRow("field 8000 at spaces, empty delimiter")
        << QStringLiteral("x  ").repeated(8000) << 8000 << QString() << true << QString();
    // Counting reaches the limit one delimiter sooner: 7999 throw, while 7998 and a last `z` give
    // 7999 fields.
    QTest::newRow("count of 7999 delimiters")
        << comma.repeated(7999) << 0 << comma << true << QString();
    QTest::newRow("count of 7998 delimiters") << comma.repeated(7998) + QStringLiteral("z") << 0
                                              << comma << false << QStringLiteral("7999");
}

void TstGetfield::tableOverflow()
{
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(QString, delimiter);
    QFETCH(bool, overflows);
    QFETCH(QString, result);

    if (overflows) {
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, getfield(text, n, delimiter));
        QVERIFY(!delimiter.isEmpty()); // the space rule has already been applied
    } else {
        QCOMPARE(getfield(text, n, delimiter), result);
    }
}

QTEST_APPLESS_MAIN(TstGetfield)
#include "tst_getfield.moc"
