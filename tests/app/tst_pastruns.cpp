// The monitor's runs from the journal as the operator meets them: the list, a past run's view
// read-only, the way back to the live run, and the report and measurements of the run shown,
// through the real save dialog, on a real journal file.
#include "../support/knownjournal.h"
#include "../support/pdftext.h"
#include "../support/savedialog.h"
#include "../support/testfiles.h"
#include "app/monitor/monitorruns.h"
#include "app/monitor/monitorwindow.h"
#include "app/monitor/pastrunview.h"
#include "app/monitor/runplotview.h"
#include "journal/journalreader.h"
#include "stats/runmodel.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace uac;

class TestPastRuns : public QObject
{
    Q_OBJECT

    QTemporaryDir m_journal;
    QString m_liveKey; // the known journal's run 3, the live run unless a test says otherwise
    std::unique_ptr<QTemporaryDir> m_dir;
    MeasurementStream m_stream;
    LiveRun m_live { m_stream };
    std::unique_ptr<RunModel> m_model;
    std::unique_ptr<MonitorWindow> m_window;

    MonitorRuns *runs() const { return m_window->runs(); }

    // Chooses run `id` in the list as the operator does: arrow keys on the focused list, then
    // Return.
    void choose(qint64 id)
    {
        QTreeWidget *list = runs()->runList();
        list->setFocus();
        QTRY_VERIFY(list->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            if (list->currentItem()->text(0) == QString::number(id))
                break;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        }
        QCOMPARE(list->currentItem()->text(0), QString::number(id));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The run is read on the journal's reader thread and shown when it is there.
        QTRY_VERIFY(runs()->isShowingPastRun());
        QCOMPARE(runs()->pastRunView()->run()->run.id, id);
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        qputenv("TZ", "UTC");
        QVERIFY(test::writeKnownJournal(m_journal.path(), 3));
        JournalReader reader;
        QVERIFY(reader.open(m_journal.filePath(QStringLiteral("journal.sqlite"))));
        m_liveKey = reader.runs().value().at(0).key;
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // The live run is the journal's run 3, as though this program had written it.
        m_live.countsReset(RunBegun { m_liveKey, 0 });
        m_model = std::make_unique<RunModel>(m_live);
        m_window = std::make_unique<MonitorWindow>(*m_model);
        runs()->setJournalPath(m_journal.filePath(QStringLiteral("journal.sqlite")));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QTRY_COMPARE(runs()->runList()->topLevelItemCount(), 3);
    }

    void cleanup()
    {
        m_window.reset();
        m_model.reset();
    }

    void listHoldsTheRunsNewestFirst()
    {
        QTreeWidget *list = runs()->runList();
        QCOMPARE(list->topLevelItemCount(), 3);
        QStringList ids;
        for (int row = 0; row < 3; ++row)
            ids << list->topLevelItem(row)->text(0);
        QCOMPARE(ids, QStringList({ "3", "2", "1" }));
        QStringList first;
        for (int column = 0; column < list->columnCount(); ++column)
            first << list->topLevelItem(2)->text(column);
        QCOMPARE(first,
            QStringList({ "1", "L-2025-117", "Grace Hopper", "COM3", "2025-12-17 08:30:00 +00:00",
                "2025-12-17 08:30:08 +00:00", "7", "71.43 %", "6", "1.88 (≥ 0.88)",
                "0.22 (≥ -0.03)", "" }));
    }

    // A past run's chart zooms as the live one does: a drag across it shows those samples
    // alone, the scale spanning their currents; the arrow keys move them within the run, and a
    // double-click shows it whole again.
    void pastChartZooms()
    {
        choose(1);
        auto *chart
            = runs()->pastRunView()->findChild<RunPlotView *>(QStringLiteral("pastrun-chart"));
        QVERIFY(chart && chart->isVisible());
        QCOMPARE(chart->shownSamples(), (XRange { 1.0, 7.0 }));
        const StripGeometry whole = *chart->plotGeometry();
        QVERIFY(whole.y.value(whole.plot.top()) >= 50.0);
        const int y = int(whole.plot.center().y());
        const QPoint from(int(std::lround(whole.x.pixel(2.0))), y);
        const QPoint to(int(std::lround(whole.x.pixel(4.0))), y);
        QTest::mousePress(chart, Qt::LeftButton, {}, from);
        QTest::mouseMove(chart, (from + to) / 2);
        QTest::mouseMove(chart, to);
        QTest::mouseRelease(chart, Qt::LeftButton, {}, to);
        QVERIFY(chart->isZoomed());
        const XRange zoomed = chart->shownSamples();
        QVERIFY2(qAbs(zoomed.low - 2.0) < 0.2 && qAbs(zoomed.high - 4.0) < 0.2,
            qPrintable(QStringLiteral("%1 to %2").arg(zoomed.low).arg(zoomed.high)));
        // Samples 2 to 4 are 12 to 16 µA: the 50 µA of sample 7 no longer sets the scale.
        const StripGeometry near = *chart->plotGeometry();
        QVERIFY2(near.y.value(near.plot.top()) < 50.0,
            qPrintable(QString::number(near.y.value(near.plot.top()))));

        chart->setFocus();
        QTRY_VERIFY(chart->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QVERIFY(chart->shownSamples().low > zoomed.low);
        QTest::mouseDClick(chart, Qt::LeftButton, {}, to);
        QVERIFY(!chart->isZoomed());
        QCOMPARE(chart->shownSamples(), (XRange { 1.0, 7.0 }));
    }

    void pastRunShowsItsStatistics_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::newRow("samples") << "Samples\t7";
        QTest::newRow("passes") << "Pass\t5";
        QTest::newRow("fails") << "Fail\t2";
        QTest::newRow("yield") << "Yield\t71.43 %";
        QTest::newRow("mean") << "Mean\t20.000 µA";
        QTest::newRow("sigma") << "σ (n−1)\t14.9666 µA";
        QTest::newRow("minimum") << "Minimum\t10.000 µA";
        QTest::newRow("maximum") << "Maximum\t50.000 µA";
        QTest::newRow("limit that changed") << "Limit\t30.000 µA (changed)";
        QTest::newRow("n") << "n\t6";
        QTest::newRow("Cpu") << "Cpu\t1.88 (≥ 0.88)";
        QTest::newRow("Ppu") << "Ppu\t0.22 (≥ -0.03)";
    }
    void pastRunShowsItsStatistics()
    {
        QFETCH(QString, shown);
        choose(1);
        QVERIFY(runs()->isShowingPastRun());
        PastRunView *view = runs()->pastRunView();
        QVERIFY(view->isVisible());
        QVERIFY2(view->statisticsText().split(u'\n').contains(shown),
            qPrintable(view->statisticsText()));
    }

    // Who, when and what happened, read-only; "Current run" brings the live view back.
    void pastRunShowsItsRecordUntilTheCurrentRunIsChosen()
    {
        choose(1);
        PastRunView *view = runs()->pastRunView();
        const QLabel *title = view->findChild<QLabel *>(QStringLiteral("pastrun-title"));
        QVERIFY2(
            title->text().startsWith(
                u"Run 1 · lot L-2025-117 · operator Grace Hopper · COM3 · 2025-12-17 08:30:00"),
            qPrintable(title->text()));
        QStringList events;
        for (int row = 0; row < view->eventList()->topLevelItemCount(); ++row)
            events << view->eventList()->topLevelItem(row)->text(1);
        QCOMPARE(events,
            QStringList(
                { "Port COM3 opened", "Limit sent ok", "Limit changed from 40.000 to 30.000 µA" }));
        QVERIFY(!m_window->findChild<QWidget *>(QStringLiteral("statistics"))->isVisible());

        auto *current = m_window->findChild<QPushButton *>(QStringLiteral("currentrun"));
        current->setFocus();
        QTRY_VERIFY(current->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(!runs()->isShowingPastRun());
        QVERIFY(!view->isVisible());
        QVERIFY(m_window->findChild<QWidget *>(QStringLiteral("statistics"))->isVisible());
    }

    // "Save report…" and "Export measurements…" save the run shown: a past one, or the
    // journal's newest while the live run is shown.
    void filesOfTheRunShown_data()
    {
        QTest::addColumn<qint64>("past"); // 0 for the live view
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("report of a past run") << qint64(1) << "savereport"
                                              << "past.pdf"
                                              << "report of run 1 Lot L-2025-117";
        QTest::newRow("report of the live run") << qint64(0) << "savereport"
                                                << "live.pdf"
                                                << "report of run 3 Lot L-2025-119";
        QTest::newRow("measurements of a past run") << qint64(1) << "exportmeasurements"
                                                    << "past.csv"
                                                    << "5,18.000,0x1A05,30.000,PASS";
        QTest::newRow("measurements of the live run") << qint64(0) << "exportmeasurements"
                                                      << "live.csv"
                                                      << "3,20.000,0x1A03,40.000,PASS";
    }
    void filesOfTheRunShown()
    {
        QFETCH(qint64, past);
        QFETCH(QString, button);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        if (past > 0)
            choose(past);
        const QString path = m_dir->filePath(name);
        test::answerSaveDialog(this, path);
        m_window->findChild<QPushButton *>(button)->click();
        QTRY_VERIFY(QFile::exists(path));
        const QString text = name.endsWith(u".pdf") ? test::pdfFileText(path).simplified()
                                                    : QString::fromUtf8(test::readFile(path));
        QVERIFY2(text.contains(expected), qPrintable(text));
        QTRY_COMPARE(runs()->note()->text(), QStringLiteral("Saved %1").arg(path));
    }

    // A live run the journal does not hold yet (it writes a moment later, or cannot write) is
    // not mistaken for the journal's newest: nothing is saved, and the note says why.
    void liveRunNotInTheJournalIsNotAnother()
    {
        m_live.countsReset(RunBegun { newRunKey(), 0 });
        const QString path = m_dir->filePath(QStringLiteral("live.pdf"));
        // Should a dialog ask after all, it is answered, and goes with this test.
        QObject answerer;
        test::answerSaveDialog(&answerer, path);
        auto *report = m_window->findChild<QPushButton *>(QStringLiteral("savereport"));
        report->setFocus();
        QTRY_VERIFY(report->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTRY_VERIFY2(runs()->note()->text().contains(u"the current run is not in the journal"),
            qPrintable(runs()->note()->text()));
        QVERIFY(!QFile::exists(path));
    }

    void refusesToWriteOverTheJournal_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("name");
        QTest::newRow("report over the journal") << "savereport"
                                                 << "journal.sqlite";
        QTest::newRow("measurements over its write-ahead log") << "exportmeasurements"
                                                               << "journal.sqlite-wal";
    }
    // The journal read and the files SQLite keeps beside it are never a report's or an
    // export's target: the note says why, and the journal stays as it was.
    void refusesToWriteOverTheJournal()
    {
        QFETCH(QString, button);
        QFETCH(QString, name);
        const QString journal = m_journal.filePath(QStringLiteral("journal.sqlite"));
        const QByteArray before = test::readFile(journal);
        const bool walBefore = QFile::exists(journal + QStringLiteral("-wal"));
        const QString path = m_journal.filePath(name);
        test::answerSaveDialog(this, path);
        auto *pressed = m_window->findChild<QPushButton *>(button);
        pressed->setFocus();
        QTRY_VERIFY(pressed->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(runs()->note()->text(),
            QStringLiteral("Not saved: %1: it is the journal %2 or one of its files, which are "
                           "never overwritten")
                .arg(path, journal));
        QVERIFY(test::readFile(journal) == before);
        QCOMPARE(QFile::exists(journal + QStringLiteral("-wal")), walBefore);
        QCOMPARE(QDir(m_journal.path()).entryList(QDir::Files | QDir::Hidden).filter(u".tmp"),
            QStringList());
    }
};

QTEST_MAIN(TestPastRuns)
#include "tst_pastruns.moc"
