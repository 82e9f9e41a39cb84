// The value boxes show every value whole, however long, at the scale factor the test runs with
// (ctest runs it at 1, 1.5 and 2).
#include "../fakes/fakeportcontroller.h"
#include "app/mainwindow.h"
#include "util/messages.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using uac::MainWindow;

namespace {

// Counts the paints a widget receives.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

using uac::test::FakePortController;

class TestValueBoxes : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<MainWindow> m_window;
    FakePortController *m_rs232 = nullptr;

    QLineEdit *box(const QString &name) { return m_window->findChild<QLineEdit *>(name); }

    // What the operator sees: the first character at the box's left edge and the last at its
    // right edge. A text cut on the left shows a later character first.
    static QString visibleEnds(QLineEdit *box)
    {
        box->repaint(); // the box works out its scrolling when it paints, at the window's pace
        const int middle = box->height() / 2;
        const int first = box->cursorPositionAt(QPoint(3, middle));
        const int last = box->cursorPositionAt(QPoint(box->width() - 3, middle));
        return QStringLiteral("%1..%2 of %3").arg(first).arg(last).arg(box->text().size());
    }

    static QString whole(QLineEdit *box)
    {
        return QStringLiteral("0..%1 of %1").arg(box->text().size());
    }

private slots:
    void initTestCase()
    {
        uac::setMessageHandler([](const QString &, const QString &, int) { return true; });
        qputenv("HOME", QFile::encodeName(m_dir.path()));
        auto rs232 = std::make_unique<FakePortController>();
        m_rs232 = rs232.get();
        m_rs232->available = { QStringLiteral("COM3") };
        m_window = std::make_unique<MainWindow>(std::move(rs232));
        m_window->setSettingsFolder(m_dir.path());
        m_window->load();
        m_window->findChild<QComboBox *>(QStringLiteral("portselect"))->setCurrentIndex(1);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void longestValues_data()
    {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        // clang-format off
        QTest::newRow("lowest limit from the device") << "!xx5080000000\r" << "tlimit" << "-2147483.648";
        QTest::newRow("highest limit from the device") << "!xx507FFFFFFF\r" << "tlimit" << "2147483.647";
        QTest::newRow("negative current") << "!xx10,FFFFFFFF,-123456.7891\r" << "adc(0)" << "-123456.789";
        QTest::newRow("long reading") << "!xx10,FFFFFFFF,-123456.7891\r" << "adc(1)" << "0xFFFFFFFF";
        QTest::newRow("large current") << "!xx10,0001,2147483.6474\r" << "adc(0)" << "2147483.647";
        QTest::newRow("short current after a long one") << "!xx10,0001,1.5\r" << "adc(0)" << "1.500";
        // clang-format on
    }
    void longestValues()
    {
        QFETCH(QString, frame);
        QFETCH(QString, name);
        m_rs232->deliver(frame);
        QLineEdit *shown = box(name);
        QTEST(shown->text(), "text");
        QTRY_COMPARE(visibleEnds(shown), whole(shown));
    }

    void largestCounts()
    {
        m_window->setCount(0, QStringLiteral("9999998"));
        m_window->setCount(2, QStringLiteral("9999998"));
        m_window->setTlimit(QStringLiteral("40.000"));
        m_rs232->deliver(QStringLiteral("!xx10,0001,99\r"));
        for (const char *name : { "countbox(0)", "countbox(2)" }) {
            QLineEdit *count = box(QString::fromLatin1(name));
            QCOMPARE(count->text(), QStringLiteral("9999999"));
            QTRY_COMPARE(visibleEnds(count), whole(count));
        }
    }

    // A burst at full line rate changes the boxes once a frame; the window paints a few times
    // a second, not once a frame.
    void aBurstCostsAFewPaints()
    {
        PaintCounter counter;
        box(QStringLiteral("adc(1)"))->installEventFilter(&counter);
        QElapsedTimer clock;
        clock.start();
        constexpr int frames = 2000;
        for (int i = 0; i < frames; ++i) {
            m_rs232->deliver(QStringLiteral("!xx10,%1,1.5\r").arg(i));
            QCoreApplication::processEvents();
        }
        const qint64 elapsedMs = clock.elapsed();
        // 25 paints a second, and one at the start.
        const qint64 allowed = elapsedMs / 40 + 2;
        QVERIFY2(counter.paints <= allowed,
            qPrintable(QStringLiteral("%1 paints in %2 ms").arg(counter.paints).arg(elapsedMs)));
        QCOMPARE(box(QStringLiteral("adc(1)"))->text(), QStringLiteral("0x%1").arg(frames - 1));
    }

    // A limit the operator types is shown whole once it is confirmed.
    void typedLimit()
    {
        QLineEdit *limit = box(QStringLiteral("tlimit"));
        limit->setFocus();
        limit->clear();
        QTest::keyClicks(limit, QStringLiteral("1234567.8916"));
        QTest::keyClick(limit, Qt::Key_Return);
        QCOMPARE(limit->text(), QStringLiteral("1234567.892"));
        QTRY_COMPARE(visibleEnds(limit), whole(limit));
    }
};

QTEST_MAIN(TestValueBoxes)
#include "tst_valueboxes.moc"
