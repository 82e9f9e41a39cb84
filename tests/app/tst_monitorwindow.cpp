/*
 * Drives the monitor window through Qt Test by feeding frames to a fake port behind a real main
 * window and comparing what labels, painted pictures, chart geometry, clipboard and exported files
 * then hold. init() gives a test a new temporary directory and cleared settings, makeWindow()
 * builds the main window on them, and openPort() and receive() supply the data that the monitor
 * shows. The monitor redraws some time after data arrives, so a check that follows new data first
 * waits with a QTRY macro. Dialogs and menus are answered by a polling timer, which has to be
 * armed before the action that opens them.
 */
#include "../fakes/fakewindow.h"
#include "../support/testfiles.h"
#include "app/commandline.h"
#include "app/mainwindow.h"
#include "app/monitor/bigtext.h"
#include "app/monitor/elidedlabel.h"
#include "app/monitor/histogramview.h"
#include "app/monitor/monitoraccess.h"
#include "app/monitor/monitorwindow.h"
#include "app/monitor/stripchart.h"
#include "app/monitor/verdictmark.h"
#include "app/startwindows.h"
#include "plotpaint/monitorcolours.h"
#include "util/messages.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>

using uac::MainWindow;
using uac::MonitorWindow;
using uac::test::FakePortController;
using uac::test::FullBeyond;
using uac::test::readFile;

// Qt Test runs the private slots in the order they are declared, and runs init() and cleanup()
// around every row of a _data slot, not once per test function. A row therefore starts with no
// window, and the helpers above the slots rely on the test having called makeWindow() or
// showOnScreen() first.
class TestMonitorWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Null outside a running test and until makeWindow() is called. cleanup() destroys it, so
    // nothing taken from the window may be kept in a member for the next test.
    std::unique_ptr<MainWindow> m_window;
    // Borrowed, never deleted here. It is handed to windowOnFakePort() in makeWindow(), so it may
    // be used only after that call and only for the window of the same test.
    FakePortController *m_rs232 = nullptr;

    // The callers ignore the returned reference and go on through m_window. A second call within a
    // test would replace the window, and pointers to its widgets or to its monitor would no longer
    // be valid.
    MainWindow &makeWindow()
    {
        // The main window is built but not shown. Tests that need focus, exposure or a place on
        // the screen have to show it themselves.
        m_window = uac::test::windowOnFakePort(m_dir->path(), m_rs232);
        m_window->findChild<QLineEdit *>(QStringLiteral("destfile"))
            ->setText(m_dir->filePath(QStringLiteral("log")));
        // Called after the destination box is filled, so the window already points into the
        // temporary directory when it loads.
        m_window->load();
        return *m_window;
    }

    // The name chosen here comes back in the event texts, so the expectations that read "Port COM3
    // opened" depend on it.
    void openPort() { m_window->choosePort(QStringLiteral("COM3")); }

    // One measurement per string. The currents are text and not numbers so that a test can also
    // send fields that cannot be read, such as "abc" or "ERR". The CSV test relies on each of them
    // carrying the reading 1A2B.
    void receive(const QStringList &currents) { uac::test::receiveCurrents(*m_rs232, currents); }

    // Null until the monitor has been opened for the first time. After it is closed the window
    // object is still there and merely hidden, which closing() relies on. shown(), tip() and
    // newestEvents() use the result unchecked, so open the monitor before calling them.
    MonitorWindow *monitor() { return m_window->monitor().window(); }

    // The text a label of the monitor shows now.
    QString shown(const char *name)
    {
        // The figures are shown by three widget classes with no common text() that could be called
        // here, so each class is tried in turn. A name that is not found gives null, on which
        // every cast fails too.
        QWidget *widget = monitor()->findChild<QWidget *>(QString::fromLatin1(name));
        if (auto *label = qobject_cast<uac::ElidedLabel *>(widget))
            return label->text();
        if (auto *big = qobject_cast<uac::BigText *>(widget))
            return big->text();
        if (auto *label = qobject_cast<QLabel *>(widget))
            return label->text();
        // Returned in place of a crash for a wrong name or an unexpected class. A comparison then
        // fails with a text such as "<no verdict>", which names the widget to look for.
        return QStringLiteral("<no %1>").arg(QString::fromLatin1(name));
    }

    // Unlike shown(), this does not check the lookup, so the name has to belong to a widget of the
    // monitor.
    QString tip(const char *name)
    {
        return monitor()->findChild<QWidget *>(QString::fromLatin1(name))->toolTip();
    }

    // Searches the main window, while shown() and tip() search the monitor. The result is null
    // when no line edit has the name, even if another kind of widget does.
    QLineEdit *box(const char *name)
    {
        return m_window->findChild<QLineEdit *>(QString::fromLatin1(name));
    }

    // The event list's newest rows, as shown.
    QStringList newestEvents(int count)
    {
        // The list's own model is read, so this is what the view displays and it can lag behind
        // the run's model until the next refresh. Row 0 is the newest event and column 1 holds its
        // text.
        const QAbstractItemModel *events
            = monitor()->findChild<QTreeView *>(QStringLiteral("events"))->model();
        QStringList rows;
        // Asking for more rows than exist gives a shorter list: newestEvents(10) with two events
        // returns two texts. Callers pick entries with value(), which gives an empty string for a
        // missing row where an index would assert.
        for (int row = 0; row < std::min(count, events->rowCount()); ++row)
            rows << events->index(row, 1).data().toString();
        return rows;
    }

    // Types `text` into the limit box and confirms it with Return, as the operator does.
    void enterLimit(const QString &text)
    {
        QLineEdit *limit = box("tlimit");
        limit->setFocus();
        // Without selecting and deleting the old text first, the new digits would be added to the
        // limit already there. Real key events are used because setText() would pass by both the
        // key handling of the box and the Return that puts the limit in force.
        limit->selectAll();
        QTest::keyClick(limit, Qt::Key_Delete);
        QTest::keyClicks(limit, text);
        QTest::keyClick(limit, Qt::Key_Return);
    }

    void showMonitor() { uac::test::showMonitor(*m_window); }

    // The main window on the screen of screens.json named `screen`, shown as the program shows
    // it, the monitor with it when `monitorAtStart` (--monitor). That screen, or null when it
    // is not there.
    QScreen *showOnScreen(const QString &screen, bool monitorAtStart)
    {
        QScreen *target = nullptr;
        for (QScreen *candidate : QGuiApplication::screens())
            if (candidate->name() == screen)
                target = candidate;
        // Leaves before any window is made, so m_window stays null. A caller has to test the
        // result and skip before it touches the window or the monitor.
        if (!target)
            return nullptr;
        makeWindow();
        // Moved before it is shown, so that the window is already on the target screen when
        // showWindows() runs and, with the option set, opens the monitor as well.
        m_window->move(target->availableGeometry().topLeft());
        uac::CommandLine options;
        options.monitor = monitorAtStart;
        uac::showWindows(*m_window, options);
        return target;
    }

    // Pixels of a picture close to `colour`, in `area` (in the widget's own coordinates).
    static int pixelsLike(const QImage &image, const QColor &colour, const QRectF &area)
    {
        // A grabbed picture is in device pixels while `area` is in logical ones. At a ratio of 1.5
        // an area at 10,10 of size 20 x 20 becomes 15,15 of size 30 x 30. Intersecting with the
        // picture keeps pixel() within range, and an area wholly outside it gives an empty
        // rectangle and the count 0.
        const qreal ratio = image.devicePixelRatio();
        const QRect pixels
            = QRectF(area.topLeft() * ratio, area.size() * ratio).toAlignedRect() & image.rect();
        int found = 0;
        for (int y = pixels.top(); y <= pixels.bottom(); ++y)
            for (int x = pixels.left(); x <= pixels.right(); ++x) {
                const QColor pixel(image.pixel(x, y));
                // The differences of the three channels are added up, so a pixel off by 20, 20 and
                // 19 makes 59 and counts, while one off by 20 in each makes 60 and does not. The
                // margin lets pixels blended a little at an edge still match.
                if (qAbs(pixel.red() - colour.red()) + qAbs(pixel.green() - colour.green())
                        + qAbs(pixel.blue() - colour.blue())
                    < 60)
                    ++found;
            }
        return found;
    }

    // Runs `act` once a window of type T is up (a modal dialog or a popup menu).
    template <typename T>
    void whenShown(std::function<QWidget *()> find, std::function<void(T *)> act)
    {
        // A modal dialog or popup runs its own event loop inside the call that opens it, so the
        // test cannot act after that call. A timer still fires in the inner loop. It polls because
        // the window comes up an unknown time later, and it goes on polling for as long as none
        // appears.
        auto *timer = new QTimer(this);
        timer->setInterval(10);
        // Everything is captured by value because the lambda runs after whenShown() has returned.
        // find() may give null or a window of another type, in which case the timer tries again.
        // That allows two of these to wait at once, one for a file dialog and one for the message
        // box that follows it.
        connect(timer, &QTimer::timeout, this, [timer, find, act] {
            if (auto *widget = qobject_cast<T *>(find())) {
                // Stopped before act() runs, since act() may send keys or close the window and so
                // let events through, and a second tick would act twice. The timer is deleted
                // later because this code runs inside its own signal.
                timer->stop();
                timer->deleteLater();
                act(widget);
            }
        });
        timer->start();
    }

    // Pixels in the colour of the off-scale marks, in the upper and the lower half of a picture.
    static std::pair<int, int> offScalePixels(const QImage &image)
    {
        // The colour has to match exactly here, not nearly as in pixelsLike(), so a blended edge
        // pixel is not counted and a picture without marks gives exactly 0 and 0.
        std::pair<int, int> found { 0, 0 };
        // Rows above height / 2 add to the first count and the others to the second. With 101
        // rows, rows 0 to 49 are the upper half and the middle row 50 belongs to the lower.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (QColor(image.pixel(x, y)) == uac::monitorcolours::offScale)
                    ++(y < image.height() / 2 ? found.first : found.second);
        return found;
    }

    // Call this before the click or key that opens the dialog. That call returns only when the
    // dialog is finished, so arming the answer afterwards would be too late.
    void answerSaveDialog(const QString &path)
    {
        // The name box is looked up by the object name it has in Qt's own file dialog, so this
        // works only where Qt draws the dialog and the platform's native one is not used.
        whenShown<QFileDialog>(QApplication::activeModalWidget, [path](QFileDialog *dialog) {
            // Typed into the name box, as an operator does.
            dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(path);
            // QFileDialog makes accept() protected, while QDialog has it public. The cast only
            // gets past that access check: the function is virtual, so the file dialog's own
            // accept() still runs.
            static_cast<QDialog *>(dialog)->accept();
        });
    }

private slots:
    void initTestCase()
    {
        // Sends the standard locations to directories for tests, so that a run does not mix with
        // the files of the user who starts it.
        QStandardPaths::setTestModeEnabled(true);
        // Answers every message with true at once, so no test stops to wait for a person. The beep
        // is silenced for the same reason of running unattended.
        uac::setMessageHandler([](const QString &, const QString &, int) { return true; });
        uac::setBeepHandler([] {});
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // Closing the monitor stores its place in these settings. Left there, the place from one
        // test would decide where the monitor opens in the next.
        QSettings(QStringLiteral("uacurrent"), QStringLiteral("monitor")).clear();
    }

    void cleanup()
    {
        // The window goes before the directory because its destination file lies in there. The
        // order is written out since the two pointers could otherwise be reset in either order
        // unnoticed.
        m_window.reset();
        m_dir.reset();
    }

    void notOpenedUnlessAsked_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("opened");
        QTest::newRow("no option") << QStringList {} << false;
        QTest::newRow("--monitor") << QStringList { "--monitor" } << true;
    }
    void notOpenedUnlessAsked()
    {
        QFETCH(QStringList, arguments);
        makeWindow();
        const auto parsed = uac::parseCommandLine(QStringList { "uacurrent" } + arguments);
        // The parser returns a variant. std::get throws when it does not hold a CommandLine, so a
        // rejected argument fails the row here and is not taken for a monitor that stayed closed.
        uac::showWindows(*m_window, std::get<uac::CommandLine>(parsed));
        QVERIFY(m_window->isVisible());
        // Without the option monitor() is null, so it is tested before isVisible(). "Not opened"
        // is met by no window at all as well as by a hidden one.
        QTEST(monitor() != nullptr && monitor()->isVisible(), "opened");
        if (monitor())
            QCOMPARE(monitor()->windowTitle(), QStringLiteral("uA Current Monitor"));
    }

    // The run so far is there when the monitor opens: the model listened from the start.
    void showsTheValuesOfTheRun()
    {
        makeWindow();
        openPort();
        // The limit in force at the start is 40. The first two currents pass and 45.0004 fails,
        // which gives the yield 2 / 3 = 66.67 %. The fourth decimal shows that figures are rounded
        // to three: 45.0004 is displayed as 45.000.
        receive({ "10.0000", "20.0000", "45.0004" });
        m_window->monitor().open();
        QVERIFY(QTest::qWaitForWindowExposed(monitor()));
        QCOMPARE(shown("lastcurrent"), QStringLiteral("45.000 µA"));
        QCOMPARE(shown("verdict"), QStringLiteral("FAIL"));
        QCOMPARE(
            monitor()->findChild<uac::VerdictMark *>()->shape(), uac::VerdictMark::Shape::Fail);
        QCOMPARE(shown("stat-samples"), QStringLiteral("3"));
        QCOMPARE(shown("stat-passes"), QStringLiteral("2"));
        QCOMPARE(shown("stat-fails"), QStringLiteral("1"));
        QCOMPARE(shown("stat-yield"), QStringLiteral("66.67 %"));
        // Mean 25, squares 650 over n - 1 = 2: sigma sqrt(325); Ppu (40 - 25) / (3 sigma).
        QCOMPARE(shown("stat-mean"), QStringLiteral("25.000 µA"));
        QCOMPARE(shown("stat-deviation"), QStringLiteral("18.0278 µA"));
        QCOMPARE(shown("stat-minimum"), QStringLiteral("10.000 µA"));
        QCOMPARE(shown("stat-maximum"), QStringLiteral("45.000 µA"));
        QCOMPARE(shown("stat-limit"), QStringLiteral("40.000 µA"));
        // Only the figure and the start of its bound are compared. 15 / (3 · 18.0278) is 0.277,
        // shown as 0.28.
        QVERIFY(shown("stat-ppu").startsWith(QStringLiteral("0.28 (≥ ")));
        const QAbstractItemModel *events
            = monitor()->findChild<QTreeView *>(QStringLiteral("events"))->model();
        // Row 0 still holds the opening of the port after three measurements, so a measurement by
        // itself adds no event.
        QCOMPARE(events->index(0, 1).data().toString(), QStringLiteral("Port COM3 opened"));
        // The main window shows what it always showed.
        QCOMPARE(m_window->findChild<QLineEdit *>(QStringLiteral("adc(0)"))->text(),
            QStringLiteral("45.000"));

        // Digits that can be read from two metres.
        const QFontMetrics digits(
            monitor()->findChild<uac::BigText *>(QStringLiteral("lastcurrent"))->font());
        // tightBoundingRect() measures the ink of the digits. The height of the font would include
        // the space above and below them and let smaller digits pass.
        QVERIFY(digits.tightBoundingRect(QStringLiteral("0123456789")).height() >= 48);

        // An unreadable field counts as a sample and shows FAIL, but it has no value to average:
        // the samples go from 3 to 4 while the mean stays at 25.000.
        receive({ "abc" });
        // The first check after new data waits for the monitor's next refresh. The ones after it
        // compare at once, which holds because one refresh updates all the labels. Keep a waiting
        // check first when adding more.
        QTRY_COMPARE(shown("lastcurrent"), QStringLiteral("unreadable"));
        QCOMPARE(shown("verdict"), QStringLiteral("FAIL"));
        QCOMPARE(shown("stat-samples"), QStringLiteral("4"));
        QCOMPARE(shown("stat-mean"), QStringLiteral("25.000 µA"));

        // A count reset in the main window begins a new run.
        QTest::mouseDClick(
            m_window->findChild<QLineEdit *>(QStringLiteral("countbox(0)")), Qt::LeftButton);
        // With no samples left, figures that would need a division show a dash, and the verdict
        // goes back to WAITING because the port is still open.
        QTRY_COMPARE(shown("stat-samples"), QStringLiteral("0"));
        QCOMPARE(shown("stat-mean"), QStringLiteral("—"));
        QCOMPARE(shown("stat-cpu"), QStringLiteral("—"));
        QCOMPARE(shown("verdict"), QStringLiteral("WAITING"));
    }

    void noStaleVerdictWithoutAPort()
    {
        makeWindow();
        // Opened before any port is chosen, so the state without a port is seen first and the
        // later states replace it in a window that is already up.
        m_window->monitor().open();
        QCOMPARE(shown("verdict"), QStringLiteral("NO PORT OPEN"));
        openPort();
        receive({ "12.5" });
        QTRY_COMPARE(shown("verdict"), QStringLiteral("PASS"));
        // The port is closed before the loss is announced, so that whoever handles portlost()
        // finds it closed already.
        m_rs232->closeport();
        emit m_rs232->portlost(QStringLiteral("COM3: the device is gone (gone)"));
        QTRY_COMPARE(shown("verdict"), QStringLiteral("PORT LOST"));
        // The 12.5 of the last measurement has to go as well as its PASS. A value left standing
        // beside PORT LOST could be read as a current one.
        QCOMPARE(shown("lastcurrent"), QString());
        QVERIFY(shown("readoutdetail").contains(QStringLiteral("COM3: the device is gone")));
        QCOMPARE(
            monitor()->findChild<uac::VerdictMark *>()->shape(), uac::VerdictMark::Shape::None);
    }

    // A value far longer than the ones before it is shown whole, in the big readout (drawn
    // character by character) as in the statistics.
    void longValuesShownWhole()
    {
        makeWindow();
        openPort();
        // The short value comes first, so the window is laid out for it. The long one has to fit
        // into a layout made for far fewer characters.
        receive({ "5.0" });
        m_window->monitor().open();
        QVERIFY(QTest::qWaitForWindowExposed(monitor()));
        receive({ "-2147483.648" });
        const QString value = QStringLiteral("-2147483.648 µA");
        QTRY_COMPARE(shown("lastcurrent"), value);
        QTRY_COMPARE(shown("stat-minimum"), value);

        auto *big = monitor()->findChild<uac::BigText *>(QStringLiteral("lastcurrent"));
        const QImage image = big->grab().toImage();
        // The ink: every pixel much darker than the readout's light tint.
        QRect ink;
        // Uniting one-pixel rectangles builds the smallest rectangle around all the dark pixels.
        // The start value is a null rectangle, which adds nothing to a union, so it does not pull
        // the result to the corner 0,0.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 96)
                    ink |= QRect(x, y, 1, 1);
        // The ink is measured in device pixels and the font metrics in logical ones, so the ink
        // width is divided by this ratio before the two are compared.
        const qreal ratio = image.devicePixelRatio();
        const QRect expected = QFontMetrics(big->font()).tightBoundingRect(value);
        QVERIFY2(!ink.isEmpty(), "nothing drawn");
        // All of it drawn, narrower where the room is narrower than the text, and none of it
        // at the label's edges, where it would be cut.
        const double whole = std::min<double>(expected.width(), big->width());
        // For a text of 700 px in a label of 500 px, `whole` is 500 and the ink may differ from
        // that by 16 px at most. The margin allows for side bearings and rounding. A missing
        // character at the end would make the ink narrower than that.
        QVERIFY2(qAbs(ink.width() / ratio - whole) <= 16,
            qPrintable(
                QStringLiteral("ink %1 px wide, text %2 px").arg(ink.width() / ratio).arg(whole)));
        // The width alone cannot tell a condensed text from one cut off at the edge, since both
        // fill the label. A cut text would put ink in the outermost column or row, so these have
        // to be free of it.
        QVERIFY(ink.left() > 0 && ink.right() < image.width() - 1);
        QVERIFY(ink.top() > 0 && ink.bottom() < image.height() - 1);

        auto *minimum = monitor()->findChild<uac::ElidedLabel *>(QStringLiteral("stat-minimum"));
        // The statistics label may be too narrow for the value. Then it is elided and the tooltip
        // has to hold the whole, otherwise the label itself does.
        QCOMPARE(minimum->isElided() ? minimum->toolTip() : minimum->text(), value);
    }

    // Currents at the end of what a double holds: the window lives on, counts and states them,
    // and marks them on the chart at the edge they lie beyond.
    void extremeCurrentsAreMarkedOffScale()
    {
        makeWindow();
        openPort();
        m_window->monitor().open();
        QVERIFY(QTest::qWaitForWindowExposed(monitor()));
        receive({ "39.5" });
        QTRY_COMPARE(shown("stat-samples"), QStringLiteral("1"));
        // An ordinary current leaves no pixel in the off-scale colour. This proves that the pixels
        // counted at the end of the test come from the extreme currents and not from some other
        // part of the chart.
        QCOMPARE(offScalePixels(monitor()->chart()->grab().toImage()), (std::pair { 0, 0 }));

        // A 1 followed by 308 zeros is 1e308, close to the largest finite double of about 1.8e308.
        // The value itself is finite, but its square is not, so a plain sum of squares would make
        // the deviation infinite.
        const QString huge = u'1' + QString(308, u'0');
        receive({ huge, u'-' + huge });
        QTRY_COMPARE(shown("stat-samples"), QStringLiteral("3"));
        // The extremes in exponent form, and in their tooltips as the main window shows the
        // last one, the nearest double to -1e308.
        const QString last = m_window->findChild<QLineEdit *>(QStringLiteral("adc(0)"))->text();
        // 1e308 has no exact double. Written out in full, the nearest one begins
        // 100000000000000001, so the tooltips are compared with the main window's text and not
        // with the digits that were sent.
        QVERIFY(last.startsWith(QStringLiteral("-100000000000000001")));
        QCOMPARE(shown("stat-minimum"), QStringLiteral("-1.000e+308 µA"));
        QCOMPARE(tip("stat-minimum"), last + QStringLiteral(" µA"));
        QCOMPARE(shown("stat-maximum"), QStringLiteral("1.000e+308 µA"));
        // The last current is the negative one. Dropping its minus sign gives the text of the
        // positive one, since both have the same magnitude.
        QCOMPARE(tip("stat-maximum"), last.mid(1) + QStringLiteral(" µA"));
        QCOMPARE(shown("lastcurrent"), QStringLiteral("-1.000e+308 µA"));
        QCOMPARE(tip("lastcurrent"), last + QStringLiteral(" µA"));
        // These figures are calculated from sums, where an overflow would surface as inf or as
        // nan. Only the absence of those words is required, not a particular value.
        for (const char *figure : { "stat-mean", "stat-deviation", "stat-cpu" })
            QVERIFY2(!shown(figure).contains(QStringLiteral("inf"))
                    && !shown(figure).contains(QStringLiteral("nan")),
                qPrintable(shown(figure)));
        // One current lies beyond the top of the scale and one beyond the bottom, so each half of
        // the picture needs a mark. A chart that put both at the same edge would fail.
        const auto [above, below] = offScalePixels(monitor()->chart()->grab().toImage());
        QVERIFY2(above > 0 && below > 0,
            qPrintable(QStringLiteral("%1 above, %2 below").arg(above).arg(below)));
    }

    void longFieldsKeepTheWidth_data()
    {
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QString>("current");
        // What the history keeps of the reading, which is also what the monitor displays. It is
        // shortened when stored and not only when drawn.
        QTest::addColumn<QString>("heldReading");
        QTest::addColumn<QString>("shownCurrent");
        QTest::addColumn<QString>("newestEvent");
        const QString huge = u'1' + QString(308, u'0');
        // 2500 repeats of four characters make 10,000. The expected text is cut to 39 characters
        // and an ellipsis, that is nine whole groups of 1A2B and then 1A2.
        QTest::newRow("10,000-character reading")
            << QStringLiteral("1A2B").repeated(2500) << QStringLiteral("12.5")
            << QStringLiteral("1A2B1A2B1A2B1A2B1A2B1A2B1A2B1A2B1A2B1A2…")
            << QStringLiteral("12.500 µA") << QStringLiteral("Port COM3 opened");
        // The event is cut by the same measure: "0110,1A2B," takes 10 characters, which leaves
        // room for 29 of the 10,000 x before the ellipsis.
        QTest::newRow("10,000-character current in the unreadable status")
            << QStringLiteral("1A2B") << QString(10000, u'x') << QStringLiteral("1A2B")
            << QStringLiteral("unreadable")
            << QStringLiteral("Unreadable measurement: 0110,1A2B,xxxxxxxxxxxxxxxxxxxxxxxxxxxxx…");
        // This current is long but readable, so no event about an unreadable measurement is added
        // and the opening of the port stays the newest one.
        QTest::newRow("a current of 1e308")
            << QStringLiteral("1A2B") << huge << QStringLiteral("1A2B")
            << QStringLiteral("1.000e+308 µA") << QStringLiteral("Port COM3 opened");
        QTest::newRow("a current of -1e308")
            << QStringLiteral("1A2B") << u'-' + huge << QStringLiteral("1A2B")
            << QStringLiteral("-1.000e+308 µA") << QStringLiteral("Port COM3 opened");
    }

    // A field or a value of any length costs the monitor a few dozen characters: the window
    // keeps its width, what does not fit is elided or shown with an exponent, and the tooltip
    // holds the whole.
    void longFieldsKeepTheWidth()
    {
        QFETCH(QString, reading);
        QFETCH(QString, current);
        makeWindow();
        openPort();
        receive({ "12.5" });
        m_window->monitor().open();
        QVERIFY(QTest::qWaitForWindowExposed(monitor()));
        // The layout settled first: on a busy machine the window shows before it has.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // The size and the least size are both kept. The first would change if the long text
        // pushed the window wider, the second if the text only raised what the layout asks for,
        // which would show at the next resize.
        const QSize size = monitor()->size();
        const QSize least = monitor()->minimumSizeHint();
        // Nor does what the window holds ask for more room: no scroll bar comes.
        auto *scroll = monitor()->findChild<QScrollArea *>();
        QTRY_VERIFY(!scroll->horizontalScrollBar()->isVisible());

        // The frame is put together by hand because receive() sets only the current, while these
        // rows also vary the reading. The carriage return ends the frame.
        m_rs232->deliver(QStringLiteral("!0110,") + reading + u',' + current + u'\r');
        QTRY_COMPARE(shown("stat-samples"), QStringLiteral("2"));
        // A label whose text changed posts a request for a new layout. Delivering it now makes
        // sure the sizes below are those after the change and not the old ones still waiting to be
        // updated.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCOMPARE(monitor()->size(), size);
        QCOMPARE(monitor()->minimumSizeHint(), least);
        QVERIFY(!scroll->horizontalScrollBar()->isVisible());
        QTEST(m_window->monitor().model().history().newest().reading, "heldReading");
        QTEST(shown("lastcurrent"), "shownCurrent");
        QFETCH(QString, heldReading);
        QVERIFY(shown("readoutdetail").contains(QStringLiteral("Reading 0x") + heldReading));
        auto *detail = monitor()->findChild<uac::ElidedLabel *>(QStringLiteral("readoutdetail"));
        // text() gives the whole text even when the label draws it shortened. The tooltip repeats
        // it only in that case and is empty when everything can be seen.
        QCOMPARE(detail->toolTip(), detail->isElided() ? detail->text() : QString());
        // The longest form expected, "-1.000e+308 µA", has 14 characters, so 16 leaves a little
        // room while the full digits of such a value would be far over it.
        for (const char *figure : { "stat-mean", "stat-minimum", "stat-maximum" })
            QVERIFY2(shown(figure).size() <= 16, qPrintable(shown(figure)));
        QTEST(newestEvents(1).value(0), "newestEvent");
    }

    void capabilityByItsNames_data()
    {
        // The limit is 40 in all these rows. For 10 to 50 the mean is 30. Cpu takes its spread
        // from the moving range, 10 / 1.128 = 8.87, so 10 / (3 · 8.87) = 0.38. Ppu takes the
        // overall 15.81, so 10 / (3 · 15.81) = 0.21.
        QTest::addColumn<QStringList>("currents");
        QTest::addColumn<QString>("n");
        QTest::addColumn<QString>("cpu");
        QTest::addColumn<QString>("ppu");
        QTest::addColumn<QString>("tip"); // of the value of Cpu, when it has none
        // Mean 30, s 15.81; the unreadable one breaks the pair 30–40, so MR̄ is 10, not 12.5.
        QTest::newRow("10 to 50 µA and one unreadable, limit 40")
            << QStringList { "10.0000", "20.0000", "30.0000", "ERR", "40.0000", "50.0000" } << "5"
            << "0.38 (≥ 0.05)"
            << "0.21 (≥ -0.06)" << QString();
        // One value has no neighbour and no deviation, so neither figure can be formed, though n
        // is 1.
        QTest::newRow("one current") << QStringList { "10.0000" } << "1"
                                     << "—"
                                     << "—"
                                     << "Needs at least two readable currents";
        // The two currents still have an overall spread: mean 15, deviation 7.07, so Ppu is 25 /
        // (3 · 7.07) = 1.18. Cpu needs a difference between neighbours, and the unreadable one
        // between them leaves none.
        QTest::newRow("no two readable in a row")
            << QStringList { "10.0000", "ERR", "20.0000" } << "2"
            << "—"
            << "1.18 (≥ -0.25)"
            << "Needs two readable currents in a row: an unreadable one breaks the pair";
        // Equal currents give a spread of 0, by which nothing can be divided. The dash stands for
        // that, with a reason of its own.
        QTest::newRow("no spread") << QStringList { "12.5000", "12.5000", "12.5000" } << "3"
                                   << "—"
                                   << "—"
                                   << "The currents do not vary: σ is 0";
    }

    // Cpu from the within variation, Ppu from the overall, each with its lower bound, beside
    // their n; "—" says why in its tooltip.
    void capabilityByItsNames()
    {
        QFETCH(QStringList, currents);
        makeWindow();
        openPort();
        receive(currents);
        m_window->monitor().open();
        QVERIFY(QTest::qWaitForWindowExposed(monitor()));
        QTEST(shown("stat-readable"), "n");
        QTEST(shown("stat-cpu"), "cpu");
        QTEST(shown("stat-ppu"), "ppu");
        // This local name hides the method tip(), which is why the comparison below calls it
        // through this.
        QFETCH(QString, tip);
        // An empty text marks a row where Cpu has a value. There is then no reason to give, and
        // the tooltip is left unchecked.
        if (!tip.isEmpty())
            QCOMPARE(this->tip("stat-cpu"), tip);
    }

    // The statistics are copied as a table from the box's context menu.
    void copiesTheStatistics()
    {
        makeWindow();
        openPort();
        receive({ "10.0000", "20.0000", "45.0004" });
        m_window->monitor().open();
        QVERIFY(QTest::qWaitForWindowExposed(monitor()));
        // Emptied so that text left by an earlier test cannot pass for the copy made here.
        QApplication::clipboard()->clear();
        QStringList entries;
        whenShown<QMenu>(QApplication::activePopupWidget, [&entries](QMenu *menu) {
            for (QAction *action : menu->actions())
                entries << action->text();
            // A popup opens with no entry selected. The first Down selects the first entry and
            // Return triggers it, as from the keyboard.
            QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        auto *box = monitor()->findChild<QWidget *>(QStringLiteral("statistics"));
        // The event needs the position both in the widget and on the screen, so the second is
        // worked out from the first.
        const QPoint at(10, 10);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, box->mapToGlobal(at));
        QApplication::sendEvent(box, &event);
        // Compared without waiting. The menu has to open, be answered and close again within
        // sendEvent() for the list to be filled by now.
        QCOMPARE(entries, QStringList { QStringLiteral("Copy statistics") });
        // Empty parts are dropped because a line break after the last row would otherwise count as
        // one more row. Within a row a tab separates name and value.
        const QStringList rows = QApplication::clipboard()->text().split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(rows.size(), 13);
        QCOMPARE(rows[0], QStringLiteral("Samples\t3"));
        QCOMPARE(rows[3], QStringLiteral("Yield\t66.67 %"));
        QCOMPARE(rows[4], QStringLiteral("Mean\t25.000 µA"));
        QCOMPARE(rows[9], QStringLiteral("n\t3"));
        // MR̄ (10 + 25) / 2: Cpu 15 / (3 · 17.5 / 1.128) = 0.32; Ppu 0.28 as above.
        QVERIFY(rows[10].startsWith(QStringLiteral("Cpu\t0.32 (≥ ")));
        QVERIFY(rows[11].startsWith(QStringLiteral("Ppu\t0.28 (≥ ")));
    }

    // Ten thousand measurements between two looks cost one redraw.
    void aBurstCostsOneRedraw()
    {
        makeWindow();
        openPort();
        m_window->monitor().open();
        QVERIFY(QTest::qWaitForWindowExposed(monitor()));
        // Taken once the window is up, so that the refreshes of opening it are left out and only
        // the burst is counted.
        const qint64 before = monitor()->refreshes();
        QStringList burst;
        for (int i = 0; i < 10000; ++i)
            burst << QStringLiteral("39.5");
        receive(burst);
        QTRY_COMPARE(shown("stat-samples"), QStringLiteral("10000"));
        // The label can reach 10000 only after the last measurement was counted. A difference of 1
        // means that a single refresh took the display from none to all of them.
        QCOMPARE(monitor()->refreshes() - before, qint64(1));
    }

    void ctrlMOpensIt_data()
    {
        QTest::addColumn<QString>("focused");
        // Line edits and other controls are covered, because each handles keys in its own way and
        // could swallow the shortcut before the window sees it.
        for (const char *name :
            { "tlimit", "destfile", "oktowrite", "portselect", "countbox(0)", "Command1(1)" })
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void ctrlMOpensIt()
    {
        QFETCH(QString, focused);
        makeWindow();
        m_window->show();
        // Focus is given only within the active window. Without this step focusWidget() could be
        // null and the key press below would have no receiver.
        QApplication::setActiveWindow(m_window.get());
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        auto *control = m_window->findChild<QWidget *>(focused);
        control->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), control);
        auto *limit = m_window->findChild<QLineEdit *>(QStringLiteral("tlimit"));
        // Kept to prove that the M of Ctrl+M is not typed into the limit box or changes it in
        // another way.
        const QString limitBefore = limit->text();
        // Sent to the focused control and not to the window, so the shortcut has to work from
        // inside the control.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_M, Qt::ControlModifier);
        QVERIFY(monitor() && monitor()->isVisible());
        QCOMPARE(limit->text(), limitBefore);
        // The boxes' own keys are filtered as before.
        limit->clear();
        // The x is refused and the other keys are taken, so 4, 2, the point and 5 remain.
        QTest::keyClicks(limit, QStringLiteral("4x2.5"));
        QCOMPARE(limit->text(), QStringLiteral("42.5"));
        QTest::keyClick(limit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(limit->text(), QStringLiteral("42.5"));
    }

    void contextMenusOfferIt_data()
    {
        QTest::addColumn<QString>("clicked");
        // True where the widget already offers a Copy entry that has to stay beside the new one.
        QTest::addColumn<bool>("keepsCopy");
        QTest::newRow("current box") << "adc(0)" << true;
        QTest::newRow("reading box") << "adc(1)" << true;
        QTest::newRow("samples box") << "countbox(0)" << true;
        QTest::newRow("fail box") << "countbox(2)" << true;
        QTest::newRow("window background") << "main" << false;
    }
    void contextMenusOfferIt()
    {
        QFETCH(QString, clicked);
        QFETCH(bool, keepsCopy);
        makeWindow();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // "main" stands for the window itself and is not looked up. The other names are object
        // names of its boxes.
        QWidget *target
            = clicked == u"main" ? m_window.get() : m_window->findChild<QWidget *>(clicked);
        QStringList entries;
        // The lambda notes the texts and picks the entry by its text and not by its position,
        // because the boxes have more entries than the window background.
        whenShown<QMenu>(QApplication::activePopupWidget, [&entries](QMenu *menu) {
            QAction *monitorEntry = nullptr;
            for (QAction *action : menu->actions()) {
                entries << action->text();
                if (action->text() == u"Monitor…")
                    monitorEntry = action;
            }
            // The popup is closed before the entry is triggered, so the monitor does not open
            // while the menu still holds the keyboard and the mouse. If the entry is missing
            // nothing is triggered, and the wait below fails.
            menu->close();
            if (monitorEntry)
                monitorEntry->trigger();
        });
        const QPoint at = clicked == u"main" ? QPoint(4, 4) : QPoint(5, 5);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &event);
        QTRY_VERIFY(monitor() && monitor()->isVisible());
        QCOMPARE(entries.contains(u"Monitor…"), true);
        // filter() finds the entries that contain the word. A box needs exactly one of them, and
        // the window background must not have exactly one.
        QCOMPARE(entries.filter(QStringLiteral("Copy")).size() == 1, keepsCopy);
    }

    // Closing the monitor leaves the program running; closing the main window ends it and
    // takes the monitor along.
    void closing()
    {
        makeWindow();
        m_window->show();
        m_window->monitor().open();
        QVERIFY(QTest::qWaitForWindowExposed(monitor()));
        // Set explicitly because the test depends on it: the event loop below may end by itself
        // only when the last visible window closes.
        QApplication::setQuitOnLastWindowClosed(true);
        // Stays false if the event loop ends before the inner timer runs. That would mean closing
        // the monitor alone had ended the program.
        bool mainClosedByTest = false;
        // The two closings are put in separate turns of the event loop. A quit caused by closing
        // the monitor then takes effect before the main window is closed, where closing both in
        // one go would hide it.
        QTimer::singleShot(0, this, [&] {
            monitor()->close();
            QTimer::singleShot(0, this, [&] {
                mainClosedByTest = m_window->isVisible();
                m_window->close();
            });
        });
        // Ends the loop after 30 seconds if closing the main window does not. A single-shot timer
        // becomes inactive when it fires, so one still active afterwards shows that the loop ended
        // without its help.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, qApp, &QCoreApplication::quit);
        watchdog.start(30000);
        QApplication::exec();
        QVERIFY(watchdog.isActive()); // the program ended by itself
        QVERIFY(mainClosedByTest); // ... once the main window closed, not before
        // The main window closed last and the monitor first, so both have to be hidden. The
        // pointer is still valid, since closing only hides the monitor.
        QVERIFY(!monitor()->isVisible());
        QVERIFY(!m_window->isVisible());
    }

    void exportsThroughTheSaveDialog()
    {
        makeWindow();
        openPort();
        // One current below the limit, one just above it, one unreadable and one with a fourth
        // decimal. They give PASS, FAIL, FAIL with an empty current, and PASS with 12.3456 rounded
        // to 12.346.
        receive({ "39.8710", "40.0020", "abc", "12.3456" });
        m_window->monitor().open();
        QVERIFY(QTest::qWaitForWindowExposed(monitor()));

        const QString csvPath = m_dir->filePath(QStringLiteral("points.csv"));
        // Armed first, because click() returns only after the save dialog has closed. The file can
        // then be read without waiting.
        answerSaveDialog(csvPath);
        monitor()->findChild<QPushButton *>(QStringLiteral("savecsv"))->click();
        QFile csv(csvPath);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        // The rows end with a carriage return and a line feed. Splitting at the line feed leaves
        // the carriage return on each row and one empty piece at the end.
        const QList<QByteArray> lines = csv.readAll().split('\n');
        QCOMPARE(lines.first(), QByteArray("time,sample,current_uA,reading,limit_uA,verdict\r"));
        const std::vector<uac::RunPoint> points = monitor()->chart()->shownPoints();
        // The two subtracted are the header and that empty piece: four points make six pieces.
        QCOMPARE(qsizetype(points.size()), lines.size() - 2);
        const QStringList currents { "39.871", "40.002", "", "12.346" };
        const QStringList verdicts { "PASS", "FAIL", "FAIL", "PASS" };
        for (int i = 0; i < 4; ++i) {
            // The carriage return is cut off first, otherwise it would stick to the verdict and
            // every comparison of that field would fail. The + 1 skips the header.
            const QList<QByteArray> fields = lines[i + 1].chopped(1).split(',');
            QCOMPARE(fields.size(), 6);
            // Read back with milliseconds, so the time has to match the point's exactly and not
            // only to the second.
            const QDateTime time
                = QDateTime::fromString(QString::fromLatin1(fields[0]), Qt::ISODateWithMs);
            QCOMPARE(time.toMSecsSinceEpoch(), points[size_t(i)].wallMs);
            QCOMPARE(fields[1].toLongLong(), points[size_t(i)].sample);
            QCOMPARE(fields[1].toLongLong(), qint64(i + 1));
            QCOMPARE(QString::fromLatin1(fields[2]), currents[i]);
            QCOMPARE(fields[3], QByteArray("0x1A2B"));
            QCOMPARE(fields[4], QByteArray("40.000"));
            QCOMPARE(QString::fromLatin1(fields[5]), verdicts[i]);
        }

        const QString pngPath = m_dir->filePath(QStringLiteral("chart.png"));
        answerSaveDialog(pngPath);
        monitor()->findChild<QPushButton *>(QStringLiteral("savepng"))->click();
        const QImage image(pngPath);
        // The picture as the screen shows it, in the screen's own pixels.
        QCOMPARE(
            image.size(), monitor()->chart()->size() * monitor()->chart()->devicePixelRatioF());

        // Cancelled: nothing written.
        whenShown<QFileDialog>(
            QApplication::activeModalWidget, [](QFileDialog *dialog) { dialog->reject(); });
        // Called directly and not through the button, because only the call returns whether
        // something was exported. Cancelling gives false.
        QVERIFY(!monitor()->exportPoints());
    }

    // A full disk while exporting: the file there before stays whole, and the note says the
    // export was not saved and why.
    void exportOnAFullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("name");
        QTest::newRow("CSV") << "savecsv"
                             << "points.csv";
        QTest::newRow("PNG") << "savepng"
                             << "chart.png";
    }
    void exportOnAFullDiskKeepsTheOldFile()
    {
        QFETCH(QString, button);
        QFETCH(QString, name);
        makeWindow();
        openPort();
        receive({ "39.8710", "40.0020" });
        m_window->monitor().open();
        QVERIFY(QTest::qWaitForWindowExposed(monitor()));
        const QString path = m_dir->filePath(name);
        // 30 bytes that look like neither a CSV nor a PNG export, so even a partial overwrite
        // shows in the comparison below.
        const QByteArray before("the export of an earlier run\r\n");
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write(before) == before.size());
        // Closed so that the bytes are on disk before the export meets the file.
        old.close();

        answerSaveDialog(path);
        // The dialog asks before it lets a file be replaced; the operator says yes.
        whenShown<QMessageBox>(QApplication::activeModalWidget,
            [](QMessageBox *box) { box->button(QMessageBox::Yes)->click(); });
        {
            // The bound is one byte past the old content, 31 bytes, which the CSV header of 49
            // bytes already exceeds. It lives in a block of its own so that it is lifted before
            // the files are read and compared.
            const FullBeyond full(before.size() + 1);
            monitor()->findChild<QPushButton *>(button)->click();
        }
        QCOMPARE(readFile(path), before);
        // Names that start with a dot are hidden, so QDir::Hidden is needed to see them. An empty
        // list means that the failed export left no temporary file behind.
        QCOMPARE(
            QDir(m_dir->path()).entryList({ QStringLiteral(".*.tmp") }, QDir::Files | QDir::Hidden),
            QStringList());
        QCOMPARE(shown("note"), QStringLiteral("Not saved: %1: File too large").arg(path));
        QCOMPARE(monitor()->errorString(), QStringLiteral("File too large"));
    }

    void pauseHoldsTheView()
    {
        makeWindow();
        openPort();
        receive({ "30.0", "31.0" });
        m_window->monitor().open();
        auto *pause = monitor()->findChild<QPushButton *>(QStringLiteral("pause"));
        // The same button pauses and resumes, so the second click below brings the view up to date
        // again.
        pause->click();
        receive({ "32.0", "33.0" });
        QTRY_COMPARE(shown("stat-samples"), QStringLiteral("4"));
        // Pausing holds the chart only. The statistics have gone on to 4 samples while the chart
        // still has the 2 points from before.
        QCOMPARE(monitor()->chart()->shownPoints().size(), size_t(2));
        pause->click();
        // Compared without waiting: resuming shows the points that arrived meanwhile at once and
        // not at the next refresh.
        QCOMPARE(monitor()->chart()->shownPoints().size(), size_t(4));
        QCOMPARE(monitor()->chart()->shownPoints().back().current, std::optional(33.0));

        auto *count = monitor()->findChild<QComboBox *>(QStringLiteral("showncount"));
        QCOMPARE(count->count(), 3);
        QCOMPARE(count->itemText(0), QStringLiteral("100 points"));
        QCOMPARE(count->itemText(2), QStringLiteral("10,000 points"));
        QStringList many;
        // With the four from before this makes 304 measurements, more than the smallest choice of
        // 100. The chart then shows samples 205 to 304, so the last one has the number 304.
        for (int i = 0; i < 300; ++i)
            many << QStringLiteral("35.0");
        receive(many);
        count->setCurrentIndex(0);
        QCOMPARE(monitor()->chart()->shownPoints().size(), size_t(100));
        QCOMPARE(monitor()->chart()->shownPoints().back().sample, qint64(304));
    }

    // Without a value there is nothing where the value and its shape would be: no dash, no
    // bar, no pill.
    void noGlyphsWithoutAValue_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("verdict");
        QTest::newRow("no port open") << "none"
                                      << "NO PORT OPEN";
        QTest::newRow("waiting for a measurement") << "waiting"
                                                   << "WAITING";
        QTest::newRow("port lost") << "lost"
                                   << "PORT LOST";
    }
    void noGlyphsWithoutAValue()
    {
        QFETCH(QString, state);
        makeWindow();
        // The row "none" is the only one without a port. "waiting" opens it and sends nothing.
        if (state != u"none")
            openPort();
        // A value is shown first and then lost, because only then is there something that could be
        // left standing.
        if (state == u"lost") {
            receive({ "12.5" });
            m_rs232->closeport();
            emit m_rs232->portlost(QStringLiteral("COM3: the device is gone (gone)"));
        }
        m_window->monitor().open();
        QVERIFY(QTest::qWaitForWindowExposed(monitor()));
        QFETCH(QString, verdict);
        QTRY_COMPARE(shown("verdict"), verdict);
        QCOMPARE(shown("lastcurrent"), QString());
        for (const char *name : { "lastcurrent", "verdictmark" }) {
            auto *widget = monitor()->findChild<QWidget *>(QString::fromLatin1(name));
            const QImage image = widget->grab().toImage();
            // The ink: every pixel much darker than the readout's light tint.
            int ink = 0;
            // The threshold of 160 is higher than the 96 used to measure the digits elsewhere, so
            // a faint grey stroke counts as ink too. The comparison adds 1 or 0 for each pixel.
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    ink += qGray(image.pixel(x, y)) < 160;
            QVERIFY2(ink == 0,
                qPrintable(
                    QStringLiteral("%1: %2 dark pixels").arg(QString::fromLatin1(name)).arg(ink)));
        }
    }

    // The large readout grows with the window, and shrinks with it again.
    void readoutGrowsWithTheWindow()
    {
        makeWindow();
        openPort();
        receive({ "12.5" });
        m_window->monitor().open();
        QVERIFY(QTest::qWaitForWindowExposed(monitor()));
        auto *big = monitor()->findChild<uac::BigText *>(QStringLiteral("lastcurrent"));
        // The size at first opening is the reference for both directions. It has to be at least
        // digitPixels already, so growing starts from a readable size.
        const int first = big->font().pixelSize();
        QVERIFY2(first >= uac::BigText::digitPixels, qPrintable(QString::number(first)));
        // The text has to be more than a quarter larger: from 48 px it would have to pass 60. A
        // change of a pixel or two from rounding does not count as growth.
        monitor()->resize(1800, 1040);
        QTRY_VERIFY2(big->font().pixelSize() > first * 5 / 4,
            qPrintable(QString::number(big->font().pixelSize())));
        // Back at the preferred size the font has to return exactly to where it began, so growing
        // must leave no larger minimum behind that keeps the window or the text big.
        monitor()->resize(uac::MonitorWindow::preferredSize);
        QTRY_COMPARE(big->font().pixelSize(), first);
    }

    // A limit change is an event the moment it is entered, read or confirmed, with the value
    // before and after it; two changes are two events.
    void limitChangesAreListedWhenMade()
    {
        makeWindow();
        showMonitor();
        // No port is open and no measurement has come, so the event can only stem from the limit
        // being entered. The old value in the text, 40.000, is the limit at the start.
        enterLimit(QStringLiteral("30"));
        QTRY_COMPARE(newestEvents(1),
            QStringList { QStringLiteral("Limit changed from 40.000 to 30.000 µA (entered)") });
        enterLimit(QStringLiteral("35.5"));
        QTRY_COMPARE(newestEvents(2),
            (QStringList { QStringLiteral("Limit changed from 30.000 to 35.500 µA (entered)"),
                QStringLiteral("Limit changed from 40.000 to 30.000 µA (entered)") }));
        // Two limit changes were listed and still no sample counted, so the events do not wait for
        // a measurement.
        QCOMPARE(m_window->monitor().model().statistics().samples(), qint64(0));
        // The device reports another: 0x88B8 thousandths.
        openPort();
        // 0x88B8 is 35000, which is 35.000 µA.
        m_rs232->deliver(QStringLiteral("!0150000088B8\r"));
        QTRY_COMPARE(newestEvents(1),
            QStringList { QStringLiteral("Test limit read from device (35.000 µA)") });
        // The device's frame makes two events. The change from 35.500 is listed before the reading
        // itself, so it is the second newest. value() keeps a short list from asserting.
        QCOMPARE(newestEvents(3).value(1),
            QStringLiteral("Limit changed from 35.500 to 35.000 µA (read from the device)"));
    }

    // A limit half typed judges no part: the measurements that come while the box holds it
    // are judged against the limit in force, and the monitor says which that is.
    void halfTypedLimitJudgesNoPart()
    {
        makeWindow();
        openPort();
        showMonitor();
        // Return rewrites the entry with three decimals, so the box holds 35.000. The next digit,
        // typed at the front, makes 335.000 of it.
        enterLimit(QStringLiteral("35"));
        QLineEdit *limit = box("tlimit");
        QTest::keyClick(limit, Qt::Key_Home);
        QTest::keyClick(limit, '3');
        QCOMPARE(limit->text(), QStringLiteral("335.000"));
        // 100 lies between the two limits. It fails against 35 and would pass against 335, so the
        // fail count tells which limit was used.
        receive({ "100" });
        QCOMPARE(box("countbox(2)")->text(), QStringLiteral("1"));
        QTRY_COMPARE(shown("limittyped"),
            QStringLiteral("Test Limit holds \"335.000\", not yet in force: parts are judged "
                           "against 35.000 µA until Enter or leaving the box"));
        QVERIFY(monitor()->findChild<QWidget *>(QStringLiteral("limittyped"))->isVisible());

        // The same value is sent again once Return has put 335 in force, and now it passes. The
        // two measurements differ in nothing but the limit.
        QTest::keyClick(limit, Qt::Key_Return);
        receive({ "100" });
        QCOMPARE(box("countbox(1)")->text(), QStringLiteral("1"));
        const uac::RunHistory &history = m_window->monitor().model().history();
        // newestPoints(2) has the older of the two first. Each point keeps the limit it was judged
        // against, so the later change does not touch the earlier point.
        QCOMPARE(history.newestPoints(2).front().limit, 35.0);
        QCOMPARE(history.newest().limit, 335.0);
        QTRY_VERIFY(!monitor()->findChild<QWidget *>(QStringLiteral("limittyped"))->isVisible());
    }

    // A run judged against two limits says so beside the last one, and its tooltip says
    // where to look.
    void limitChangedDuringTheRunIsMarked()
    {
        makeWindow();
        openPort();
        showMonitor();
        receive({ "12.5" });
        QTRY_COMPARE(shown("stat-limit"), QStringLiteral("40.000 µA"));
        // With one limit for the whole run there is nothing to explain and the tooltip is empty.
        QCOMPARE(tip("stat-limit"), QString());
        enterLimit(QStringLiteral("30"));
        // The mark is looked for after a measurement judged against the new limit, as only then
        // has the run really used two.
        receive({ "13.5" });
        QTRY_COMPARE(shown("stat-samples"), QStringLiteral("2"));
        QCOMPARE(shown("stat-limit"), QStringLiteral("30.000 µA (changed)"));
        QCOMPARE(tip("stat-limit"),
            QStringLiteral("The limit changed during the run: the event list says when and how"));
    }

    void lastAnswerStays_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("answers"); // frames from the device after it
        QTest::addColumn<QString>("shown"); // %1: the time
        // The digits before "ok" are the limit in thousandths, in hexadecimal: 7530 is 30000, so
        // 30.000 µA. In the next row 7531 is 30001, an echo of 30.001 for the 30.000 that was
        // sent.
        QTest::newRow("limit sent ok")
            << "set" << QStringList { "!015100007530ok\r", "!0100\r" } << "Limit sent ok %1";
        QTest::newRow("controller reset after a wrong echo")
            << "set" << QStringList { "!015100007531ok\r", "!0100\r" }
            << "Controller reset %1 (echo 30.001, sent 30.000)";
        // Nothing comes from the device in this row or in the next two, since the command never
        // leaves. The answer shown is the reason why.
        QTest::newRow("Set Limit without the word")
            << "set without the word" << QStringList {}
            << "Set Limit not sent: the confirmation word is missing %1";
        QTest::newRow("Get Limit without a port")
            << "get without a port" << QStringList {} << "Get Limit not sent: no port is open %1";
        QTest::newRow("Get Limit refused by the port")
            << "get refused" << QStringList {} << "Not sent: the line is down %1";
        QTest::newRow("limit read") << "get" << QStringList { "!0150000088B8\r" }
                                    << "Test limit read from device %1 (35.000 µA)";
    }

    // The controller's last answer, or why a command was not sent, stays under the readout
    // with its time while the next measurement takes the main window's status line.
    void lastAnswerStays()
    {
        QFETCH(QString, action);
        QFETCH(QStringList, answers);
        // This local hides the method shown(), so the label texts below are read through
        // this->shown().
        QFETCH(QString, shown);
        makeWindow();
        if (action != u"get without a port")
            openPort();
        showMonitor();
        QCOMPARE(this->shown("lastanswer"), QStringLiteral("none yet"));
        uac::setMessageHandler([](const QString &, const QString &, int) { return true; });
        // Both kinds of "set" type the limit and press the button. Only the exact "set" fills in
        // the confirmation word, so the other row meets the refusal for its absence.
        if (action.startsWith(u"set")) {
            enterLimit(QStringLiteral("30"));
            if (action == u"set")
                box("oktowrite")->setText(QStringLiteral("WRITE"));
            m_window->findChild<QPushButton *>(QStringLiteral("Command1(1)"))->click();
        } else {
            if (action == u"get refused")
                m_rs232->writeRefusal = QStringLiteral("the line is down");
            m_window->findChild<QPushButton *>(QStringLiteral("Command1(0)"))->click();
        }
        if (action == u"get refused")
            QCOMPARE(box("statusbox")->text(), QStringLiteral("Not sent: the line is down"));
        for (const QString &frame : answers)
            m_rs232->deliver(frame);
        // A measurement takes over the status line, as the empty status box below shows. The
        // monitor's answer has to outlast it. This also counts as a sample in the row without a
        // port.
        receive({ "12.5" });
        QTRY_COMPARE(this->shown("stat-samples"), QStringLiteral("1"));
        if (action != u"get without a port")
            QCOMPARE(box("statusbox")->text(), QString());
        // The time is not known beforehand, so the text becomes a pattern. It is cut at %1, the
        // pieces are escaped because they contain parentheses and points, and they are joined
        // again with a pattern for hours, minutes and seconds.
        QStringList parts = shown.split(QStringLiteral("%1"));
        for (QString &part : parts)
            part = QRegularExpression::escape(part);
        const QString pattern = parts.join(QStringLiteral("\\d\\d:\\d\\d:\\d\\d"));
        QVERIFY2(
            QRegularExpression(u'^' + pattern + u'$').match(this->shown("lastanswer")).hasMatch(),
            qPrintable(this->shown("lastanswer")));
        // And an event.
        const QString event
            = shown.arg(QString()).replace(QStringLiteral("  "), QStringLiteral(" ")).trimmed();
        // The event has its time in another column, so its text is the same one without %1. Taking
        // the time out of the middle leaves two spaces, which become one, and at the end it leaves
        // one, which is trimmed: "Limit sent ok %1" becomes "Limit sent ok".
        QVERIFY2(newestEvents(10).contains(event), qPrintable(newestEvents(10).join(u'|')));
    }

    // A bar is hatched for the fails it holds as they were judged, whatever the limit is now.
    void histogramHatchesTheFailsAsJudged()
    {
        makeWindow();
        openPort();
        showMonitor();
        // These two fail against 40. After the limit is raised to 50 they would pass, so hatching
        // by the present limit would leave them plain. The 45.0 that follows passes, though it is
        // above the first limit.
        receive({ "41.0", "42.0" });
        enterLimit(QStringLiteral("50"));
        receive({ "45.0", "30.0" });
        QTRY_COMPARE(shown("stat-samples"), QStringLiteral("4"));
        QCOMPARE(shown("stat-fails"), QStringLiteral("2"));
        uac::HistogramView *histogram = monitor()->histogram();
        const uac::HistogramGeometry g = histogram->plotGeometry();
        QVERIFY(g.fits);
        const QImage image = histogram->grab().toImage();
        int hatchedBars = 0;
        for (const uac::HistogramColumn &column : g.bulk) {
            const bool failing = column.bar.fails > 0;
            // A bar holds its lower edge but not its upper one, so a value on the border between
            // two bars belongs to just one of them.
            const auto holds = [&column](double value) {
                return column.bar.low <= value && value < column.bar.high;
            };
            QCOMPARE(failing, holds(41.0) || holds(42.0));
            if (failing) {
                // The failing part of the bar is searched for the mark's colour. A bar with passes
                // only must not have a single pixel of it, and an empty bar is not looked at.
                QVERIFY(pixelsLike(image, uac::monitorcolours::failMark, column.fails) > 0);
                ++hatchedBars;
            } else if (column.bar.total() > 0) {
                QCOMPARE(pixelsLike(image, uac::monitorcolours::failMark, column.passes), 0);
            }
        }
        // 41 and 42 may share a bar, so one is enough. Without this check the loop would also
        // succeed on a histogram with no failing bar at all.
        QVERIFY(hatchedBars >= 1);
        // The limit's value is written above the bars, clear of every one.
        QVERIFY(g.limit);
        QCOMPARE(g.limit->label.text, QStringLiteral("limit 50.000"));
        for (const uac::HistogramColumn &column : g.bulk)
            QVERIFY(!g.limit->label.rect.intersects(column.passes.united(column.fails)));
    }

    // The chart's scale follows the currents shown: a limit far from them is an arrow at the
    // edge with its value, not a squeeze of every point, and the scale stays with the points
    // when the limit comes back.
    void chartKeepsToThePoints()
    {
        makeWindow();
        openPort();
        showMonitor();
        // One current on each side of the limit of 40, so the limit lies within the scale of the
        // points at first.
        receive({ "39.5", "40.5" });
        enterLimit(QStringLiteral("9999999"));
        receive({ "39.6", "39.7" });
        QTRY_COMPARE(shown("stat-samples"), QStringLiteral("4"));
        uac::StripGeometry g = monitor()->chart()->plotGeometry();
        // The points run from 39.5 to 40.5. If the limit of 9999999 took part in the scale, they
        // would all fall on one line at the bottom.
        QVERIFY2(g.yTicks.low >= 39.0 && g.yTicks.high <= 41.0,
            qPrintable(QStringLiteral("%1 to %2").arg(g.yTicks.low).arg(g.yTicks.high)));
        // One mark for each limit the shown points were judged against, in the order in which they
        // came into force.
        QCOMPARE(g.limits.size(), size_t(2));
        QVERIFY(g.limits[0].onScale);
        // y.value() turns a height in the chart back into a current, so this checks that the line
        // is drawn at 40 and not only that it exists.
        QCOMPARE(g.y.value(g.limits[0].line.y1()), 40.0);
        const uac::LimitMark &far = g.limits[1];
        QVERIFY(!far.onScale);
        QCOMPARE(far.edge, Qt::TopEdge);
        QVERIFY(far.line.isNull()); // no line on the frame
        QCOMPARE(far.label.text, QStringLiteral("limit 9999999.000"));
        QVERIFY(g.plot.contains(far.label.rect));
        // The searched area starts at the arrow's tip and reaches 3 px to either side and 6 px
        // down. The arrow points up at the top edge, so its body lies below the tip.
        QVERIFY(pixelsLike(monitor()->chart()->grab().toImage(), uac::monitorcolours::limitLine,
                    QRectF(far.arrowTip, QSizeF(1, 1)).adjusted(-3, 0, 3, 6))
            > 0);

        enterLimit(QStringLiteral("40"));
        receive({ "39.8" });
        QTRY_COMPARE(shown("stat-samples"), QStringLiteral("5"));
        // This replaces the geometry that `far` refers into, so that reference must not be used
        // from here on.
        g = monitor()->chart()->plotGeometry();
        QVERIFY(g.yTicks.low >= 39.0 && g.yTicks.high <= 41.0);
        // Three marks though there were only two different values: going back to 40 starts a new
        // stretch with a mark of its own.
        QCOMPARE(g.limits.size(), size_t(3));
        QVERIFY(g.limits.back().onScale);
        QVERIFY(g.plot.contains(g.limits.back().line.p2()));
    }

    // An unreadable measurement is marked in a band of its own, labelled "unreadable", not
    // at a value.
    void unreadableMarkedInItsBand()
    {
        makeWindow();
        openPort();
        showMonitor();
        receive({ "12.5", "12.6", "abc", "12.4" });
        QTRY_COMPARE(shown("stat-samples"), QStringLiteral("4"));
        const uac::StripGeometry g = monitor()->chart()->plotGeometry();
        QCOMPARE(g.bandLabel.text, QStringLiteral("unreadable"));
        // The band ends above the plot, so a mark in it cannot be mistaken for a very high
        // current.
        QVERIFY(g.band.bottom() < g.plot.top());
        const QImage image = monitor()->chart()->grab().toImage();
        // The band uses the same colour as the crosses of failed currents. The two areas are
        // therefore searched separately, and the plot has to be free of it as all three readable
        // currents are below 40.
        QVERIFY(pixelsLike(image, uac::monitorcolours::failMark, g.band) > 0);
        // Every current passed: no cross among them.
        QCOMPARE(pixelsLike(image, uac::monitorcolours::failMark, g.plot), 0);
    }

    // Paused, the chart says so.
    void pausedShowsOnTheChart()
    {
        makeWindow();
        openPort();
        showMonitor();
        receive({ "12.5" });
        auto *pause = monitor()->findChild<QPushButton *>(QStringLiteral("pause"));
        // The geometry is asked before the pause too, so that the text found later is known to
        // come from the click.
        QCOMPARE(monitor()->chart()->plotGeometry().paused.text, QString());
        pause->click();
        // A copy made while paused. Its rectangle is used again after resuming, when a new
        // geometry no longer says where the badge was.
        const uac::StripGeometry g = monitor()->chart()->plotGeometry();
        QCOMPARE(g.paused.text, QStringLiteral("PAUSED"));
        QVERIFY(pixelsLike(monitor()->chart()->grab().toImage(), uac::monitorcolours::pausedBadge,
                    g.paused.rect)
            > 0);
        QVERIFY(!g.paused.rect.intersects(g.passWord.rect));
        pause->click();
        QCOMPARE(monitor()->chart()->plotGeometry().paused.text, QString());
        // The place where the badge was is searched and has to hold none of its colour, so it
        // really is painted over and not only gone from the geometry.
        QCOMPARE(pixelsLike(monitor()->chart()->grab().toImage(), uac::monitorcolours::pausedBadge,
                     g.paused.rect),
            0);
    }

    void buttonsTakeReturnAndEnter_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        // Key and modifiers go through the table as int and are turned back where the key is sent.
        // A keypad Enter carries the keypad modifier, as it does from a real keyboard.
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Return on Pause view")
            << "pause" << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("keypad Enter on Pause view")
            << "pause" << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        QTest::newRow("Return on Save chart")
            << "savepng" << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("keypad Enter on Export points")
            << "savecsv" << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    }

    // Return and keypad Enter press the focused button, as Space does and as in the main
    // window.
    void buttonsTakeReturnAndEnter()
    {
        QFETCH(QString, button);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        makeWindow();
        showMonitor();
        auto *target = monitor()->findChild<QPushButton *>(button);
        target->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), target);
        bool asked = false;
        // Takes the place of the save dialog. It notes that it was asked and returns an empty
        // path, which cancels the export, so no dialog opens and no file is written. It refers to
        // a local variable, so it must not be called after this test.
        monitor()->setSavePathAsker(
            [&asked](QWidget *, const QString &, const QString &, const QString &) {
                asked = true;
                return QString();
            });
        QTest::keyClick(
            QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        if (button == u"pause") {
            // The pause button is checkable, so both its own state and the chart's are compared: a
            // button that only looked pressed would fail.
            QVERIFY(target->isChecked());
            QVERIFY(monitor()->chart()->isPaused());
        } else {
            QVERIFY(asked);
        }
    }

    void menusOpenFromTheKeyboard_data()
    {
        QTest::addColumn<QString>("focused");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QStringList>("entries");
        // The complete lists in their order. An added or moved entry has to be entered here, and
        // also in the tests that count Down presses to reach an entry.
        const QStringList statistics { "Copy statistics" };
        const QStringList events { "Copy events", "Export events as CSV…" };
        QTest::newRow("Menu key on the statistics")
            << "statistics" << int(Qt::Key_Menu) << int(Qt::NoModifier) << statistics;
        QTest::newRow("Shift+F10 on the statistics")
            << "statistics" << int(Qt::Key_F10) << int(Qt::ShiftModifier) << statistics;
        QTest::newRow("Menu key on the events")
            << "events" << int(Qt::Key_Menu) << int(Qt::NoModifier) << events;
        QTest::newRow("Shift+F10 on the events")
            << "events" << int(Qt::Key_F10) << int(Qt::ShiftModifier) << events;
    }

    // The context menus open with the Menu key and with Shift+F10 on the focused table.
    void menusOpenFromTheKeyboard()
    {
        QFETCH(QString, focused);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        makeWindow();
        openPort();
        showMonitor();
        // Focus goes to the table itself, because the key is sent to whatever has the focus and
        // the menu depends on which table that is.
        auto *target = monitor()->findChild<QWidget *>(focused);
        target->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), target);
        QStringList entries;
        whenShown<QMenu>(QApplication::activePopupWidget, [&entries](QMenu *menu) {
            // The texts are copied before the menu closes, and closing it is needed because an
            // open popup would keep the keyboard from the rest of the test.
            for (QAction *action : menu->actions())
                entries << action->text();
            menu->close();
        });
        QTest::keyClick(
            QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // The menu may come up some time after the key press, so the test waits until its entries
        // have been noted.
        QTRY_VERIFY(!entries.isEmpty());
        QTEST(entries, "entries");
    }

    void ctrlCCopiesTheFocusedTable_data()
    {
        QTest::addColumn<QString>("focused");
        QTest::addColumn<QString>("firstLine"); // \d: any digit
        QTest::newRow("statistics") << "statistics"
                                    << "Samples\t2";
        // The text ends with a tab because the last column is empty for an event that has not been
        // repeated. The first column is the time, matched by digits only.
        QTest::newRow("events") << "events"
                                << "\\d\\d:\\d\\d:\\d\\d\tPort COM3 opened\t";
    }
    void ctrlCCopiesTheFocusedTable()
    {
        QFETCH(QString, focused);
        QFETCH(QString, firstLine);
        makeWindow();
        openPort();
        receive({ "12.5", "13.5" });
        showMonitor();
        auto *target = monitor()->findChild<QWidget *>(focused);
        target->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), target);
        // Emptied first, so a Ctrl+C that does nothing leaves an empty line that does not match.
        QApplication::clipboard()->clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
        // Only the first line is compared: for the events it is the newest one, for the statistics
        // the number of samples.
        const QString first = QApplication::clipboard()->text().section(u'\n', 0, 0);
        QVERIFY2(
            QRegularExpression(u'^' + firstLine + u'$').match(first).hasMatch(), qPrintable(first));
    }

    // The events go to a CSV file from the list's context menu.
    void exportsTheEvents()
    {
        makeWindow();
        openPort();
        showMonitor();
        enterLimit(QStringLiteral("30"));
        QTRY_COMPARE(newestEvents(1).size(), 1);
        // The list needs both events before the export starts, the opening of the port and the
        // change of the limit, as two rows are expected in the file.
        QTRY_VERIFY(newestEvents(2).size() == 2);
        const QString path = m_dir->filePath(QStringLiteral("events.csv"));
        // Two answers are armed at the same time. The menu's choice opens the save dialog, and
        // each timer reacts only to its own type of window.
        answerSaveDialog(path);
        auto *events = monitor()->findChild<QTreeView *>(QStringLiteral("events"));
        events->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), events);
        // The export is the second entry, so Down is pressed twice: once to select the first and
        // once to go on.
        whenShown<QMenu>(QApplication::activePopupWidget, [](QMenu *menu) {
            QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QTest::keyClick(events, Qt::Key_Menu);
        QTRY_VERIFY(QFile::exists(path));
        const QList<QByteArray> lines = readFile(path).split('\n');
        QCOMPARE(lines[0], QByteArray("time,event,repeats,last_time\r"));
        // The file runs from the oldest event to the newest, the reverse of the list on the
        // screen. The time changes with every run, so only the event and its repeats are taken
        // from the row.
        QCOMPARE(lines[1].split(',').mid(1, 2), (QList<QByteArray> { "Port COM3 opened", "1" }));
        QCOMPARE(lines[2].split(',').mid(1, 2),
            (QList<QByteArray> { "Limit changed from 40.000 to 30.000 µA (entered)", "1" }));
    }

    void opensBesideTheMainWindow_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("atStart"); // --monitor; else Ctrl+M once the main window is up
        for (const char *screen : { "1366x768", "1600x1000", "1920x1080" }) {
            QTest::addRow("%s, --monitor", screen) << QString::fromLatin1(screen) << true;
            QTest::addRow("%s, Ctrl+M", screen) << QString::fromLatin1(screen) << false;
        }
    }

    // The monitor opens on the main window's screen, wholly on it, beside the main window and
    // never over it; opened with the program, the two stand side by side at the monitor's
    // full size where the screen has room.
    void opensBesideTheMainWindow()
    {
        QFETCH(QString, screen);
        QFETCH(bool, atStart);
        // Null also means that no window was made, so the row is skipped before anything uses
        // m_window.
        QScreen *target = showOnScreen(screen, atStart);
        if (!target)
            QSKIP("the screens of tests/app/screens.json are not configured");
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        if (!atStart) {
            // The shortcut reaches the main window only while that is active and has the focus.
            QApplication::setActiveWindow(m_window.get());
            QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_M, Qt::ControlModifier);
        }
        QVERIFY(monitor());
        QVERIFY(QTest::qWaitForWindowExposed(monitor()));
        const QRect available = target->availableGeometry();
        // The frame geometry includes title bar and borders. The inner geometry would let the two
        // frames overlap unnoticed.
        const QRect main = m_window->frameGeometry();
        const QRect shown = monitor()->frameGeometry();
        QCOMPARE(m_window->screen(), target);
        QCOMPARE(monitor()->screen(), target);
        QVERIFY2(available.contains(main),
            qPrintable(QStringLiteral("main %1,%2 %3x%4")
                           .arg(main.x())
                           .arg(main.y())
                           .arg(main.width())
                           .arg(main.height())));
        QVERIFY2(available.contains(shown),
            qPrintable(QStringLiteral("monitor %1,%2 %3x%4 on %5x%6")
                           .arg(shown.x())
                           .arg(shown.y())
                           .arg(shown.width())
                           .arg(shown.height())
                           .arg(available.width())
                           .arg(available.height())));
        // Not intersecting would also hold with the monitor above or below. The check after this
        // one requires it to be to the left or to the right.
        QVERIFY(!shown.intersects(main));
        // Beside it, level with it where the screen allows.
        QVERIFY(shown.left() > main.right() || shown.right() < main.left());
        // Opened with the program: at its full size, or as wide as the room beside allows.
        if (atStart) {
            // right() is the last column inside the rectangle, so the gap is one less than the
            // difference: with a main window ending at 599 and the monitor starting at 612 it is
            // 12. Two pixels either way are allowed for rounding.
            QVERIFY(qAbs(shown.left() - main.right() - 1 - 12) <= 2);
            // A screen too narrow for the full width makes the monitor end exactly at the edge of
            // the free area. Any other width would leave room unused.
            QVERIFY(monitor()->width() == uac::MonitorWindow::preferredSize.width()
                || shown.right() == available.right());
        }
    }

    void everythingInViewAtItsSize_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("portLost"); // the longest state the readout says
        for (const char *screen : { "1366x768", "1600x1000", "1920x1080" }) {
            QTest::addRow("%s, no port open", screen) << QString::fromLatin1(screen) << false;
            QTest::addRow("%s, port lost", screen) << QString::fromLatin1(screen) << true;
        }
    }

    // Opened with the program on each screen: the readout's state is never cut, the chart,
    // the statistics and the histogram are whole without scrolling, and the events, the runs
    // and the broker are tabs below them, each list with room for several rows.
    void everythingInViewAtItsSize()
    {
        QFETCH(QString, screen);
        QFETCH(bool, portLost);
        if (!showOnScreen(screen, true))
            QSKIP("the screens of tests/app/screens.json are not configured");
        QVERIFY(monitor());
        QVERIFY(QTest::qWaitForWindowExposed(monitor()));
        // The port is lost after the window has its size, so the longer text has to fit into a
        // layout made before it was known.
        if (portLost) {
            openPort();
            m_rs232->closeport();
            emit m_rs232->portlost(QStringLiteral("COM3: the device is gone (gone)"));
        }
        // Brings the labels up to date at once, so the comparisons below need no waiting.
        monitor()->refresh();

        auto *state = monitor()->findChild<uac::ElidedLabel *>(QStringLiteral("verdict"));
        QCOMPARE(
            state->text(), portLost ? QStringLiteral("PORT LOST") : QStringLiteral("NO PORT OPEN"));
        QVERIFY2(!state->isElided(), qPrintable(QString::number(state->width())));

        QTabWidget *tabs = monitor()->tabs();
        QCOMPARE(tabs->count(), 2);
        QCOMPARE(tabs->tabText(0), QStringLiteral("Events"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("Runs in the journal"));
        for (const char *list : { "events", "runlist" }) {
            auto *view = monitor()->findChild<QAbstractItemView *>(QString::fromLatin1(list));
            // A page that is not the current one is hidden, so each tab is selected before its
            // list is measured. The comparison with a QByteArray compares the characters, where
            // two plain pointers would be compared by address.
            tabs->setCurrentWidget(tabs->widget(list == QByteArray("events") ? 0 : 1));
            QVERIFY(view->isVisible());
            // The height of the font stands in for the height of a row, so this is an estimate
            // that leaves out padding, and it works for an empty list too.
            const int rows = view->viewport()->height() / view->fontMetrics().height();
            QVERIFY2(rows >= 4, qPrintable(QStringLiteral("%1: %2 rows").arg(list).arg(rows)));
        }

        const QWidget *viewport = monitor()->findChild<QScrollArea *>()->viewport();
        const QRect seen = viewport->rect();
        // A screen too small for the live view (1366 x 768 at a scale of 1.5 leaves 910 x 512,
        // the main window beside the monitor) scrolls to what does not fit, nothing squeezed.
        auto *live = monitor()->findChild<QWidget *>(QStringLiteral("runs"));
        const QSize least = live->minimumSizeHint();
        // Only the smallest screen with a scale above 1 may end up here. The two checks inside
        // keep a larger screen from passing the test by this way out, which leaves the parts
        // unmeasured.
        if (viewport->width() < least.width() || viewport->height() < least.height()) {
            QCOMPARE(screen, QStringLiteral("1366x768"));
            QVERIFY(QGuiApplication::primaryScreen()->devicePixelRatio() > 1);
            auto *scroll = monitor()->findChild<QScrollArea *>();
            QVERIFY(scroll->verticalScrollBar()->isVisible());
            QVERIFY(scroll->horizontalScrollBar()->isVisible());
            return;
        }
        // At its first size nothing is below the fold either: the tabs end where the window
        // does. A window shorter than that scrolls to the tabs, never to the parts above.
        if (monitor()->height() >= MonitorWindow::preferredSize.height())
            QVERIFY(!monitor()->findChild<QScrollArea *>()->verticalScrollBar()->isVisible());
        // The list names its type because the four pointers have different classes and no common
        // one could be deduced.
        for (QWidget *part :
            std::initializer_list<QWidget *> { monitor()->chart(), monitor()->histogram(),
                monitor()->findChild<QWidget *>(QStringLiteral("statistics")),
                monitor()->findChild<QWidget *>(QStringLiteral("readout")) }) {
            QVERIFY(part);
            // The position is mapped into the viewport, where a part that is scrolled away or cut
            // off reaches beyond the visible rectangle.
            const QRect at(part->mapTo(viewport, QPoint(0, 0)), part->size());
            QVERIFY2(seen.contains(at),
                qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 in a view of %6x%7")
                               .arg(part->objectName())
                               .arg(at.x())
                               .arg(at.y())
                               .arg(at.width())
                               .arg(at.height())
                               .arg(seen.width())
                               .arg(seen.height())));
        }
    }

    void rememberedPlaceUsedOnlyWhereItFits_data()
    {
        QTest::addColumn<QString>("where"); // relative to the main window
        QTest::addColumn<bool>("used");
        QTest::newRow("beside the main window") << "beside" << true;
        QTest::newRow("over the main window") << "over" << false;
        QTest::newRow("partly off the screen") << "off" << false;
    }

    // A place the operator left the monitor at is taken again only while it keeps the rules:
    // on the screen, clear of the main window.
    void rememberedPlaceUsedOnlyWhereItFits()
    {
        QFETCH(QString, where);
        QFETCH(bool, used);
        makeWindow();
        // Shown without the monitor, because the place to remember is calculated from where the
        // main window really stands.
        uac::showWindows(*m_window, uac::CommandLine {});
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        const QRect main = m_window->frameGeometry();
        const QRect available = m_window->screen()->availableGeometry();
        // 40 px to the right of the main window and clear of it. In the row "over" it moves 20 px
        // into the main window. In the row "off" it starts 100 px from the right edge and, being
        // 420 px wide, reaches past the edge.
        QRect place(main.right() + 40, main.top() + 10, 420, 300);
        if (where == u"over")
            place.moveTopLeft(main.topLeft() + QPoint(20, 20));
        else if (where == u"off")
            place.moveTopLeft(QPoint(available.right() - 100, main.top()));
        // Written as if an earlier session had left it, and before open(), which is when the place
        // is used.
        QSettings(QStringLiteral("uacurrent"), QStringLiteral("monitor"))
            .setValue(QStringLiteral("place"), place);
        m_window->monitor().open();
        QVERIFY(QTest::qWaitForWindowExposed(monitor()));
        // The place has to be taken exactly or not at all. A place that is moved a little to fit
        // counts as not used.
        QCOMPARE(monitor()->geometry() == place, used);
        // These two rules hold in every row, so a refused place has to be replaced by one that
        // keeps them.
        QVERIFY(available.contains(monitor()->frameGeometry()));
        QVERIFY(!monitor()->frameGeometry().intersects(m_window->frameGeometry()));
        // Closing remembers where it is now.
        monitor()->move(monitor()->pos() + QPoint(0, 4));
        // Read after the move and before closing, so it differs from the stored place by 4 px and
        // an old value left in the settings would be noticed.
        const QRect now = monitor()->geometry();
        monitor()->close();
        QCOMPARE(QSettings(QStringLiteral("uacurrent"), QStringLiteral("monitor"))
                     .value(QStringLiteral("place"))
                     .toRect(),
            now);
    }
};

// Supplies main() with a QApplication, which the widgets need. The include after it is required
// because the Q_OBJECT class is declared in a source file, whose generated code has to be compiled
// together with it.
QTEST_MAIN(TestMonitorWindow)
#include "tst_monitorwindow.moc"
