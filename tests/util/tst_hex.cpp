/*
 * Checks conversion between numbers and hexadecimal text. hextolong() is the lenient reader, which
 * drops foreign characters; hextolongStrict() gives a value only for exactly eight hexadecimal
 * digits; hexpad() rounds a double to a 32-bit integer and writes it in two's complement, so that
 * -1 is FFFFFFFF. Tables fix the single cases and the errors, and roundTrip() then sends edge
 * values and pseudo-random ones through hexpad() and hextolong(), against a rounding worked out
 * separately.
 */
#include "util/hex.h"

#include <QRandomGenerator>
#include <QTest>
#include <cmath>
#include <limits>
#include <stdexcept>

using namespace uac;

class TstHex : public QObject
{
    Q_OBJECT

private slots:
    void hextolongReads_data();
    void hextolongReads();
    void hextolongRefusesLongText();
    void hextolongStrictReads_data();
    void hextolongStrictReads();
    void hexpadWrites_data();
    void hexpadWrites();
    void hexpadRefuses_data();
    void hexpadRefuses();
    void roundTrip();
};

void TstHex::hextolongReads_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint32>("value");

    // clang-format off
    QTest::newRow("largest") << QStringLiteral("7FFFFFFF") << 2147483647;
    QTest::newRow("minus one") << QStringLiteral("FFFFFFFF") << -1;
    QTest::newRow("minus one, lower case") << QStringLiteral("ffffffff") << -1;
    QTest::newRow("minus two") << QStringLiteral("FFFFFFFE") << -2;
    QTest::newRow("smallest") << QStringLiteral("80000000") << qint32(INT_MIN);
    QTest::newRow("limit payload") << QStringLiteral("00009C40") << 40000;
    QTest::newRow("0x prefix") << QStringLiteral("0x1A") << 26;
    // The x is dropped and the 0 before it is a ninth digit, which falls away because the last
    // eight are kept.
    QTest::newRow("0x prefix before eight digits") << QStringLiteral("0xFFFFFFFF") << -1;
    // The G is skipped, not read as an end: 0x124 is 292.
    QTest::newRow("non-digit dropped") << QStringLiteral("12G4") << 292;
    QTest::newRow("nine digits keep the last eight") << QStringLiteral("123456789") << 591751049;
    QTest::newRow("nine digits, negative pattern") << QStringLiteral("1FFFFFFFF") << -1;
    // Bit 31 decides the sign, and seven digits fill only bits 0 to 27.
    QTest::newRow("seven digits are never negative") << QStringLiteral("FFFFFFF") << 268435455;
    QTest::newRow("sign dropped") << QStringLiteral("-5") << 5;
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("no digits") << QStringLiteral("x y z") << 0;
    // The full-width A is not taken for a digit; B alone gives 11.
    QTest::newRow("non-ASCII letters ignored") << QStringLiteral("\uFF21\u00E9B") << 11;
    // The length limit counts characters, dropped ones too: 32767 are read here, and 32768 zeros
    // are refused in hextolongRefusesLongText().
    QTest::newRow("longest accepted text") << QStringLiteral("z").repeated(32766) + u'7' << 7;
    // clang-format on
}

void TstHex::hextolongReads()
{
    QFETCH(QString, text);
    QFETCH(qint32, value);
    QCOMPARE(hextolong(text), value);
}

void TstHex::hextolongRefusesLongText()
{
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, hextolong(QStringLiteral("0").repeated(32768)));
}

void TstHex::hextolongStrictReads_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<qint32>>("value");

    const std::optional<qint32> none;
    // clang-format off
    QTest::newRow("limit payload") << QStringLiteral("00009C40") << std::optional<qint32>(40000);
    QTest::newRow("lower case, negative") << QStringLiteral("ffffffff") << std::optional<qint32>(-1);
    QTest::newRow("smallest") << QStringLiteral("80000000") << std::optional<qint32>(INT_MIN);
    // Eight characters, so a check of length alone would let it pass, and hextolong() would read
    // 1A2B39 from it.
    QTest::newRow("a measurement's fields") << QStringLiteral("1A2B,39.") << none;
    QTest::newRow("empty") << QString() << none;
    QTest::newRow("four digits") << QStringLiteral("0150") << none;
    QTest::newRow("nine digits") << QStringLiteral("0FFFFFFFF") << none;
    QTest::newRow("0x prefix") << QStringLiteral("0x009C40") << none;
    QTest::newRow("a blank inside") << QStringLiteral("0000 C40") << none;
    QTest::newRow("a letter past F") << QStringLiteral("00009C4G") << none;
    QTest::newRow("a sign") << QStringLiteral("+0009C40") << none;
    QTest::newRow("full-width digits") << QStringLiteral("\uFF10\uFF10\uFF10\uFF10\uFF19\uFF23\uFF14\uFF10") << none;
    // clang-format on
}

void TstHex::hextolongStrictReads()
{
    QFETCH(QString, text);
    QFETCH(std::optional<qint32>, value);
    QCOMPARE(hextolongStrict(text), value);
}

void TstHex::hexpadWrites_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("text");

    // clang-format off
    QTest::newRow("limit") << 40000.0 << 8 << QStringLiteral("00009C40");
    QTest::newRow("zero") << 0.0 << 8 << QStringLiteral("00000000");
    QTest::newRow("minus one") << -1.0 << 8 << QStringLiteral("FFFFFFFF");
    QTest::newRow("minus 1000") << -1000.0 << 8 << QStringLiteral("FFFFFC18");
    QTest::newRow("smallest") << -2147483648.0 << 8 << QStringLiteral("80000000");
    QTest::newRow("largest") << 2147483647.0 << 8 << QStringLiteral("7FFFFFFF");
    // 40000 is even and stays; 40001.5 in the next row lies between 40001 and 40002 and goes up to
    // the even one, 9C42.
    QTest::newRow("half to even, down") << 40000.5 << 8 << QStringLiteral("00009C40");
    QTest::newRow("half to even, up") << 40001.5 << 8 << QStringLiteral("00009C42");
    QTest::newRow("negative half to even") << -2.5 << 8 << QStringLiteral("FFFFFFFE");
    // Rounding gives 40123, which is 9CBB; cutting off the fraction would give 9CBA.
    QTest::newRow("just below a whole number")
        << 40122.99999999999 << 8 << QStringLiteral("00009CBB");
    // The value is below the 32-bit range, but the half goes to the even -2147483648, which fits:
    // the range applies after rounding.
    QTest::newRow("half below the smallest") << -2147483648.5 << 8 << QStringLiteral("80000000");
    QTest::newRow("half below the largest") << 2147483646.5 << 8 << QStringLiteral("7FFFFFFE");
    QTest::newRow("narrow width cuts high digits") << 4095.0 << 2 << QStringLiteral("FF");
    QTest::newRow("wide width gives the whole padded text")
        << 4095.0 << 24 << QStringLiteral("000000000000000000FFF");
    QTest::newRow("width zero") << 255.0 << 0 << QString();
    // clang-format on
}

void TstHex::hexpadWrites()
{
    QFETCH(double, value);
    QFETCH(int, width);
    QFETCH(QString, text);
    QCOMPARE(hexpad(value, width), text);
}

void TstHex::hexpadRefuses_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("overflow");

    // clang-format off
    QTest::newRow("just above the range") << 2147483648.0 << 8 << true;
    // The half goes to the even 2147483648, one past the largest; 2147483646.5 in
    // hexpadWrites_data() is accepted because it goes down.
    QTest::newRow("half above the largest") << 2147483647.5 << 8 << true;
    QTest::newRow("below the smallest") << -2147483648.6 << 8 << true;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 8 << true;
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 8 << true;
    // A bad width is told from a bad value by the exception type: std::invalid_argument, not
    // std::overflow_error.
    QTest::newRow("negative width") << 1.0 << -1 << false;
    // clang-format on
}

void TstHex::hexpadRefuses()
{
    QFETCH(double, value);
    QFETCH(int, width);
    QFETCH(bool, overflow);
    if (overflow)
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, hexpad(value, width));
    else
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, hexpad(value, width));
}

// What reading back eight digits must give: the nearest whole number, a half to the even one.
// Worked out from the whole and fractional parts, independently of hexpad's own rounding.
static qint64 expectedRounding(qint64 whole, double value)
{
    // `whole` is the floor, so the fraction is 0 or more and below 1 for negative values too: -1.5
    // has whole -2 and stays at -2, -0.5 has whole -1 and goes to 0.
    const double fraction = value - double(whole);
    // The remainder of an odd negative number is -1, so the test is for not 0.
    if (fraction > 0.5 || (fraction == 0.5 && whole % 2 != 0))
        return whole + 1;
    return whole;
}

void TstHex::roundTrip()
{
    QList<double> values { 0.0, -0.5, 0.5, 1.5, -1.5, -1.0, 2147483647.0, 2147483646.5,
        2147483647.4, -2147483648.0, -2147483647.5, -2147483648.5, -2147483648.4, 268435455.0,
        268435456.0, -268435456.5 };
    // A fixed seed gives the same values in each run, so a failure can be repeated.
    QRandomGenerator random(20240611);
    for (int i = 0; i < 4000; ++i) {
        const qint32 whole = qint32(random.generate());
        const double fractions[] = { 0.0, 0.5, random.generateDouble() };
        values << double(whole) + fractions[i % 3];
    }

    for (const double value : values) {
        // Taken from the final double, not from the integer it was built from, since adding a
        // fraction just below 1 can round up to the next whole number.
        const qint64 whole = qint64(std::floor(value));
        const qint64 expected = expectedRounding(whole, value);
        // Such a value rounds to 2147483648, which hexpad() refuses; no value here rounds below
        // INT_MIN.
        if (expected > INT_MAX)
            continue;
        const QString text = hexpad(value, 8);
        QCOMPARE(text.size(), 8);
        if (hextolong(text) != expected)
            QFAIL(qPrintable(QStringLiteral("%1 -> %2 -> %3, expected %4")
                                 .arg(value, 0, 'f', 6)
                                 .arg(text)
                                 .arg(hextolong(text))
                                 .arg(expected)));
    }
}

QTEST_APPLESS_MAIN(TstHex)
#include "tst_hex.moc"
