#include "../fakes/fakeportcontroller.h"
#include "../support/testfiles.h"
#include "app/commandline.h"
#include "app/mainwindow.h"
#include "app/monitor/monitoraccess.h"
#include "app/monitor/monitorcolours.h"
#include "app/monitor/monitorwindow.h"
#include "app/monitor/stripchart.h"
#include "app/monitor/verdictmark.h"
#include "app/startwindows.h"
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
#include <QSettings>
#include <QStandardPaths>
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

class TestMonitorWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MainWindow> m_window;
    FakePortController *m_rs232 = nullptr;

    MainWindow &makeWindow()
    {
        auto rs232 = std::make_unique<FakePortController>();
        m_rs232 = rs232.get();
        m_rs232->available = { QStringLiteral("COM3") };
        m_window = std::make_unique<MainWindow>(std::move(rs232));
        m_window->setSettingsFolder(m_dir->path());
        m_window->findChild<QLineEdit *>(QStringLiteral("destfile"))
            ->setText(m_dir->filePath(QStringLiteral("log")));
        m_window->load();
        return *m_window;
    }

    void openPort() { m_window->choosePort(QStringLiteral("COM3")); }

    // Frames from the device, each handled as the port control delivers it.
    void receive(const QStringList &currents)
    {
        for (const QString &current : currents) {
            m_rs232->deliver(QStringLiteral("!0110,1A2B,") + current + u'\r');
        }
    }

    MonitorWindow *monitor() { return m_window->monitor().window(); }

    QString shown(const char *name)
    {
        auto *label = monitor()->findChild<QLabel *>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("<no %1>").arg(QString::fromLatin1(name));
    }

    // Runs `act` once a window of type T is up (a modal dialog or a popup menu).
    template<typename T>
    void whenShown(std::function<QWidget *()> find, std::function<void(T *)> act)
    {
        auto *timer = new QTimer(this);
        timer->setInterval(10);
        connect(timer, &QTimer::timeout, this, [timer, find, act] {
            if (auto *widget = qobject_cast<T *>(find())) {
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
        std::pair<int, int> found { 0, 0 };
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (QColor(image.pixel(x, y)) == uac::monitorcolours::offScale)
                    ++(y < image.height() / 2 ? found.first : found.second);
        return found;
    }

    void answerSaveDialog(const QString &path)
    {
        whenShown<QFileDialog>(QApplication::activeModalWidget, [path](QFileDialog *dialog) {
            // Typed into the name box, as an operator does.
            dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(path);
            static_cast<QDialog *>(dialog)->accept();
        });
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        uac::setMessageHandler([](const QString &, const QString &, int) { return true; });
        uac::setBeepHandler([] { });
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QSettings(QStringLiteral("uacurrent"), QStringLiteral("monitor")).clear();
    }

    void cleanup()
    {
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
        uac::showWindows(*m_window, std::get<uac::CommandLine>(parsed));
        QVERIFY(m_window->isVisible());
        QTEST(monitor() != nullptr && monitor()->isVisible(), "opened");
        if (monitor())
            QCOMPARE(monitor()->windowTitle(), QStringLiteral("uA Current Monitor"));
    }

    // The run so far is there when the monitor opens: the model listened from the start.
    void showsTheValuesOfTheRun()
    {
        makeWindow();
        openPort();
        receive({ "10.0000", "20.0000", "45.0004" });
        m_window->monitor().open();
        QVERIFY(QTest::qWaitForWindowExposed(monitor()));
        QCOMPARE(shown("lastcurrent"), QStringLiteral("45.000 µA"));
        QCOMPARE(shown("verdict"), QStringLiteral("FAIL"));
        QCOMPARE(monitor()->findChild<uac::VerdictMark *>()->shape(), uac::VerdictMark::Shape::Fail);
        QCOMPARE(shown("stat-samples"), QStringLiteral("3"));
        QCOMPARE(shown("stat-passes"), QStringLiteral("2"));
        QCOMPARE(shown("stat-fails"), QStringLiteral("1"));
        QCOMPARE(shown("stat-yield"), QStringLiteral("66.67 %"));
        // Mean 25, squares 650 over n - 1 = 2: sigma sqrt(325); Cpu (40 - 25) / (3 sigma).
        QCOMPARE(shown("stat-mean"), QStringLiteral("25.000 µA"));
        QCOMPARE(shown("stat-deviation"), QStringLiteral("18.0278 µA"));
        QCOMPARE(shown("stat-minimum"), QStringLiteral("10.000 µA"));
        QCOMPARE(shown("stat-maximum"), QStringLiteral("45.000 µA"));
        QCOMPARE(shown("stat-limit"), QStringLiteral("40.000 µA"));
        QCOMPARE(shown("stat-cpu"), QStringLiteral("0.28"));
        const QAbstractItemModel *events = monitor()->findChild<QTreeView *>(QStringLiteral("events"))->model();
        QCOMPARE(events->index(0, 1).data().toString(), QStringLiteral("Port COM3 opened"));
        // The main window shows what it always showed.
        QCOMPARE(m_window->findChild<QLineEdit *>(QStringLiteral("adc(0)"))->text(), QStringLiteral("45.000"));

        // Digits that can be read from two metres.
        const QFontMetrics digits(monitor()->findChild<QLabel *>(QStringLiteral("lastcurrent"))->font());
        QVERIFY(digits.tightBoundingRect(QStringLiteral("0123456789")).height() >= 48);

        receive({ "abc" });
        QTRY_COMPARE(shown("lastcurrent"), QStringLiteral("unreadable"));
        QCOMPARE(shown("verdict"), QStringLiteral("FAIL"));
        QCOMPARE(shown("stat-samples"), QStringLiteral("4"));
        QCOMPARE(shown("stat-mean"), QStringLiteral("25.000 µA"));

        // A count reset in the main window begins a new run.
        QTest::mouseDClick(m_window->findChild<QLineEdit *>(QStringLiteral("countbox(0)")), Qt::LeftButton);
        QTRY_COMPARE(shown("stat-samples"), QStringLiteral("0"));
        QCOMPARE(shown("stat-mean"), QStringLiteral("—"));
        QCOMPARE(shown("stat-cpu"), QStringLiteral("—"));
        QCOMPARE(shown("verdict"), QStringLiteral("WAITING"));
    }

    void noStaleVerdictWithoutAPort()
    {
        makeWindow();
        m_window->monitor().open();
        QCOMPARE(shown("verdict"), QStringLiteral("NO PORT OPEN"));
        openPort();
        receive({ "12.5" });
        QTRY_COMPARE(shown("verdict"), QStringLiteral("PASS"));
        m_rs232->closeport();
        emit m_rs232->portlost(QStringLiteral("COM3: the device is gone (gone)"));
        QTRY_COMPARE(shown("verdict"), QStringLiteral("PORT LOST"));
        QCOMPARE(shown("lastcurrent"), QStringLiteral("—"));
        QVERIFY(shown("readoutdetail").contains(QStringLiteral("COM3: the device is gone")));
        QCOMPARE(monitor()->findChild<uac::VerdictMark *>()->shape(), uac::VerdictMark::Shape::None);
    }

    // A value far longer than the ones before it is shown whole, in the big readout (drawn
    // character by character) as in the statistics.
    void longValuesShownWhole()
    {
        makeWindow();
        openPort();
        receive({ "5.0" });
        m_window->monitor().open();
        QVERIFY(QTest::qWaitForWindowExposed(monitor()));
        receive({ "-2147483.648" });
        const QString value = QStringLiteral("-2147483.648 µA");
        QTRY_COMPARE(shown("lastcurrent"), value);
        QTRY_COMPARE(shown("stat-minimum"), value);

        auto *big = monitor()->findChild<QLabel *>(QStringLiteral("lastcurrent"));
        const QImage image = big->grab().toImage();
        // The ink: every pixel much darker than the readout's light tint.
        QRect ink;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 96)
                    ink |= QRect(x, y, 1, 1);
        const qreal ratio = image.devicePixelRatio();
        const QRect expected = QFontMetrics(big->font()).tightBoundingRect(value);
        QVERIFY2(!ink.isEmpty(), "nothing drawn");
        // All of it drawn, none of it at the label's edges, where it would be cut.
        QVERIFY2(qAbs(ink.width() / ratio - expected.width()) <= 8,
            qPrintable(QStringLiteral("ink %1 px wide, text %2 px").arg(ink.width() / ratio).arg(expected.width())));
        QVERIFY(ink.left() > 0 && ink.right() < image.width() - 1);
        QVERIFY(ink.top() > 0 && ink.bottom() < image.height() - 1);

        auto *minimum = monitor()->findChild<QLabel *>(QStringLiteral("stat-minimum"));
        QVERIFY(minimum->width() >= minimum->fontMetrics().horizontalAdvance(value));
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
        QCOMPARE(offScalePixels(monitor()->chart()->grab().toImage()), (std::pair { 0, 0 }));

        const QString huge = u'1' + QString(308, u'0');
        receive({ huge, u'-' + huge });
        QTRY_COMPARE(shown("stat-samples"), QStringLiteral("3"));
        // The extremes as the main window shows the last one, the nearest double to -1e308.
        const QString last = m_window->findChild<QLineEdit *>(QStringLiteral("adc(0)"))->text();
        QVERIFY(last.startsWith(QStringLiteral("-100000000000000001")));
        QCOMPARE(shown("stat-minimum"), last + QStringLiteral(" µA"));
        QCOMPARE(shown("stat-maximum"), last.mid(1) + QStringLiteral(" µA"));
        for (const char *figure : { "stat-mean", "stat-deviation", "stat-cpu" })
            QVERIFY2(!shown(figure).contains(QStringLiteral("inf"))
                    && !shown(figure).contains(QStringLiteral("nan")),
                qPrintable(shown(figure)));
        const auto [above, below] = offScalePixels(monitor()->chart()->grab().toImage());
        QVERIFY2(above > 0 && below > 0,
            qPrintable(QStringLiteral("%1 above, %2 below").arg(above).arg(below)));
    }

    void longFieldsKeepTheWidth_data()
    {
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("heldReading");
        QTest::addColumn<QString>("readingTip");
        QTest::addColumn<QString>("newestEvent");
        QTest::newRow("10,000-character reading")
            << QStringLiteral("1A2B").repeated(2500) << QStringLiteral("12.5")
            << QStringLiteral("1A2B1A2B1A2B1A2B1A2B1A2B1A2B1A2B1A2B1A2…")
            << QStringLiteral("Reading 0x1A2B1A2B1A2B1A2B1A2B1A2B1A2B1A2B1A2B1A2…")
            << QStringLiteral("Port COM3 opened");
        QTest::newRow("10,000-character current in the unreadable status")
            << QStringLiteral("1A2B") << QString(10000, u'x') << QStringLiteral("1A2B") << QString()
            << QStringLiteral("Unreadable measurement: 0110,1A2B,xxxxxxxxxxxxxxxxxxxxxxxxxxxxx…");
    }

    // A field of any length costs the monitor a few dozen characters: the window keeps its
    // width, the readout elides the reading and names it in a tooltip as far as it is kept.
    void longFieldsKeepTheWidth()
    {
        QFETCH(QString, reading);
        QFETCH(QString, current);
        makeWindow();
        openPort();
        receive({ "12.5" });
        m_window->monitor().open();
        QVERIFY(QTest::qWaitForWindowExposed(monitor()));
        const int width = monitor()->width();

        m_rs232->deliver(QStringLiteral("!0110,") + reading + u',' + current + u'\r');
        QTRY_COMPARE(shown("stat-samples"), QStringLiteral("2"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCOMPARE(monitor()->width(), width);
        QVERIFY(monitor()->minimumSizeHint().width() <= width);
        QTEST(m_window->monitor().model().history().newest().reading, "heldReading");
        QTEST(monitor()->findChild<QLabel *>(QStringLiteral("readoutdetail"))->toolTip(),
            "readingTip");
        const QAbstractItemModel *events
            = monitor()->findChild<QTreeView *>(QStringLiteral("events"))->model();
        QTEST(events->index(0, 1).data().toString(), "newestEvent");
    }

    // The statistics are copied as a table from the box's context menu.
    void copiesTheStatistics()
    {
        makeWindow();
        openPort();
        receive({ "10.0000", "20.0000", "45.0004" });
        m_window->monitor().open();
        QVERIFY(QTest::qWaitForWindowExposed(monitor()));
        QApplication::clipboard()->clear();
        QStringList entries;
        whenShown<QMenu>(QApplication::activePopupWidget, [&entries](QMenu *menu) {
            for (QAction *action : menu->actions())
                entries << action->text();
            QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        auto *box = monitor()->findChild<QWidget *>(QStringLiteral("statistics"));
        const QPoint at(10, 10);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, box->mapToGlobal(at));
        QApplication::sendEvent(box, &event);
        QCOMPARE(entries, QStringList { QStringLiteral("Copy statistics") });
        const QStringList rows = QApplication::clipboard()->text().split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(rows.size(), 11);
        QCOMPARE(rows[0], QStringLiteral("Samples\t3"));
        QCOMPARE(rows[3], QStringLiteral("Yield\t66.67 %"));
        QCOMPARE(rows[4], QStringLiteral("Mean\t25.000 µA"));
        QCOMPARE(rows[9], QStringLiteral("Cpu\t0.28"));
    }

    // Ten thousand measurements between two looks cost one redraw.
    void aBurstCostsOneRedraw()
    {
        makeWindow();
        openPort();
        m_window->monitor().open();
        QVERIFY(QTest::qWaitForWindowExposed(monitor()));
        const qint64 before = monitor()->refreshes();
        QStringList burst;
        for (int i = 0; i < 10000; ++i)
            burst << QStringLiteral("39.5");
        receive(burst);
        QTRY_COMPARE(shown("stat-samples"), QStringLiteral("10000"));
        QCOMPARE(monitor()->refreshes() - before, qint64(1));
    }

    void ctrlMOpensIt_data()
    {
        QTest::addColumn<QString>("focused");
        for (const char *name : { "tlimit", "destfile", "oktowrite", "portselect", "countbox(0)", "Command1(1)" })
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void ctrlMOpensIt()
    {
        QFETCH(QString, focused);
        makeWindow();
        m_window->show();
        QApplication::setActiveWindow(m_window.get());
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        auto *control = m_window->findChild<QWidget *>(focused);
        control->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), control);
        auto *limit = m_window->findChild<QLineEdit *>(QStringLiteral("tlimit"));
        const QString limitBefore = limit->text();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_M, Qt::ControlModifier);
        QVERIFY(monitor() && monitor()->isVisible());
        QCOMPARE(limit->text(), limitBefore);
        // The boxes' own keys are filtered as before.
        limit->clear();
        QTest::keyClicks(limit, QStringLiteral("4x2.5"));
        QCOMPARE(limit->text(), QStringLiteral("42.5"));
        QTest::keyClick(limit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(limit->text(), QStringLiteral("42.5"));
    }

    void contextMenusOfferIt_data()
    {
        QTest::addColumn<QString>("clicked");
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
        QWidget *target = clicked == u"main" ? m_window.get() : m_window->findChild<QWidget *>(clicked);
        QStringList entries;
        whenShown<QMenu>(QApplication::activePopupWidget, [&entries](QMenu *menu) {
            QAction *monitorEntry = nullptr;
            for (QAction *action : menu->actions()) {
                entries << action->text();
                if (action->text() == u"Monitor…")
                    monitorEntry = action;
            }
            menu->close();
            if (monitorEntry)
                monitorEntry->trigger();
        });
        const QPoint at = clicked == u"main" ? QPoint(4, 4) : QPoint(5, 5);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &event);
        QTRY_VERIFY(monitor() && monitor()->isVisible());
        QCOMPARE(entries.contains(u"Monitor…"), true);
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
        QApplication::setQuitOnLastWindowClosed(true);
        bool mainClosedByTest = false;
        QTimer::singleShot(0, this, [&] {
            monitor()->close();
            QTimer::singleShot(0, this, [&] {
                mainClosedByTest = m_window->isVisible();
                m_window->close();
            });
        });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, qApp, &QCoreApplication::quit);
        watchdog.start(30000);
        QApplication::exec();
        QVERIFY(watchdog.isActive()); // the program ended by itself
        QVERIFY(mainClosedByTest); // ... once the main window closed, not before
        QVERIFY(!monitor()->isVisible());
        QVERIFY(!m_window->isVisible());
    }

    void exportsThroughTheSaveDialog()
    {
        makeWindow();
        openPort();
        receive({ "39.8710", "40.0020", "abc", "12.3456" });
        m_window->monitor().open();
        QVERIFY(QTest::qWaitForWindowExposed(monitor()));

        const QString csvPath = m_dir->filePath(QStringLiteral("points.csv"));
        answerSaveDialog(csvPath);
        monitor()->findChild<QPushButton *>(QStringLiteral("savecsv"))->click();
        QFile csv(csvPath);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = csv.readAll().split('\n');
        QCOMPARE(lines.first(), QByteArray("time,sample,current_uA,reading,limit_uA,verdict\r"));
        const std::vector<uac::RunPoint> points = monitor()->chart()->shownPoints();
        QCOMPARE(qsizetype(points.size()), lines.size() - 2);
        const QStringList currents { "39.871", "40.002", "", "12.346" };
        const QStringList verdicts { "PASS", "FAIL", "FAIL", "PASS" };
        for (int i = 0; i < 4; ++i) {
            const QList<QByteArray> fields = lines[i + 1].chopped(1).split(',');
            QCOMPARE(fields.size(), 6);
            const QDateTime time = QDateTime::fromString(QString::fromLatin1(fields[0]), Qt::ISODateWithMs);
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
        QCOMPARE(image.size(), monitor()->chart()->size() * monitor()->chart()->devicePixelRatioF());

        // Cancelled: nothing written.
        whenShown<QFileDialog>(QApplication::activeModalWidget, [](QFileDialog *dialog) { dialog->reject(); });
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
        const QByteArray before("the export of an earlier run\r\n");
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write(before) == before.size());
        old.close();

        answerSaveDialog(path);
        // The dialog asks before it lets a file be replaced; the operator says yes.
        whenShown<QMessageBox>(QApplication::activeModalWidget,
            [](QMessageBox *box) { box->button(QMessageBox::Yes)->click(); });
        {
            const FullBeyond full(before.size() + 1);
            monitor()->findChild<QPushButton *>(button)->click();
        }
        QCOMPARE(readFile(path), before);
        QCOMPARE(
            QDir(m_dir->path()).entryList({ QStringLiteral(".*.tmp") }, QDir::Files | QDir::Hidden),
            QStringList());
        QCOMPARE(shown("note"), QStringLiteral("Not saved: %1: File too large").arg(path));
    }

    void pauseHoldsTheView()
    {
        makeWindow();
        openPort();
        receive({ "30.0", "31.0" });
        m_window->monitor().open();
        auto *pause = monitor()->findChild<QPushButton *>(QStringLiteral("pause"));
        pause->click();
        receive({ "32.0", "33.0" });
        QTRY_COMPARE(shown("stat-samples"), QStringLiteral("4"));
        QCOMPARE(monitor()->chart()->shownPoints().size(), size_t(2));
        pause->click();
        QCOMPARE(monitor()->chart()->shownPoints().size(), size_t(4));
        QCOMPARE(monitor()->chart()->shownPoints().back().current, 33.0);

        auto *count = monitor()->findChild<QComboBox *>(QStringLiteral("showncount"));
        QCOMPARE(count->count(), 3);
        QCOMPARE(count->itemText(0), QStringLiteral("100 points"));
        QCOMPARE(count->itemText(2), QStringLiteral("10,000 points"));
        QStringList many;
        for (int i = 0; i < 300; ++i)
            many << QStringLiteral("35.0");
        receive(many);
        count->setCurrentIndex(0);
        QCOMPARE(monitor()->chart()->shownPoints().size(), size_t(100));
        QCOMPARE(monitor()->chart()->shownPoints().back().sample, qint64(304));
    }
};

QTEST_MAIN(TestMonitorWindow)
#include "tst_monitorwindow.moc"
