// The control chart in the monitor as the operator meets it: "Set baseline…" through its
// dialog, the baseline shown and kept for the next start, the amber banner of an alarm, and
// its acknowledgement with the button or its key.
#include "../fakes/fakewindow.h"
#include "app/mainwindow.h"
#include "app/monitor/baselinedialog.h"
#include "app/monitor/elidedlabel.h"
#include "app/monitor/monitoraccess.h"
#include "app/monitor/monitorwindow.h"
#include "app/monitor/stripchart.h"
#include "journal/journaloptions.h"
#include "pastrun/pastrun.h"
#include "util/messages.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>

using uac::MainWindow;
using uac::MonitorWindow;
using uac::test::FakePortController;

namespace {

// A steady process: subgroups of five around these means, ±0.2 µA within each (centre
// 10 µA, control limits 10 ± 0.226 µA for k = 5).
const std::array<double, 5> steadyMeans { 10.0, 10.2, 9.9, 10.1, 9.8 };
const std::array<double, 5> within { -0.2, -0.1, 0.0, 0.1, 0.2 };

QStringList currents(const std::vector<double> &means)
{
    QStringList texts;
    for (const double mean : means)
        for (const double offset : within)
            texts << QString::number(mean + offset, 'f', 3);
    return texts;
}

std::vector<double> steady(int subgroups)
{
    std::vector<double> means;
    for (int i = 0; i < subgroups; ++i)
        means.push_back(steadyMeans[size_t(i) % steadyMeans.size()]);
    return means;
}

} // namespace

class TestControlAlarms : public QObject
{
    Q_OBJECT

    // A home of its own: the monitor's settings are no other test run's.
    QTemporaryDir m_home;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MainWindow> m_window;
    FakePortController *m_rs232 = nullptr;
    QStringList m_messages; // "title|text" of each message shown

    QString journalFolder() const { return m_dir->filePath(QStringLiteral("journal")); }

    MainWindow &makeWindow()
    {
        m_window = uac::test::windowOnFakePort(m_dir->path(), m_rs232);
        m_window->findChild<QLineEdit *>(QStringLiteral("destfile"))
            ->setText(m_dir->filePath(QStringLiteral("log")));
        m_window->startJournal(uac::JournalOptions { journalFolder() });
        m_window->load();
        m_window->choosePort(QStringLiteral("COM3"));
        uac::test::showMonitor(*m_window);
        return *m_window;
    }

    void receive(const QStringList &texts) { uac::test::receiveCurrents(*m_rs232, texts); }

    MonitorWindow *monitor() { return m_window->monitor().window(); }

    QString shown(const char *name)
    {
        if (auto *label = monitor()->findChild<uac::ElidedLabel *>(QString::fromLatin1(name)))
            return label->text();
        return QStringLiteral("<no %1>").arg(QString::fromLatin1(name));
    }

    QWidget *banner() { return monitor()->findChild<QWidget *>(QStringLiteral("alarmbanner")); }

    // The text of the event `back` rows below the newest.
    QString newestEvent(int back = 0)
    {
        const QAbstractItemModel *model
            = monitor()->findChild<QTreeView *>(QStringLiteral("events"))->model();
        return model->rowCount() > back ? model->index(back, 1).data().toString() : QString();
    }

    // The monitor the active window again, as the operator's click on it makes it: a dialog
    // closed leaves no window active on the test's screen.
    void activateMonitor()
    {
        QApplication::setActiveWindow(monitor());
        QVERIFY(QTest::qWaitForWindowActive(monitor()));
    }

    // Presses the focused control with Space, as the operator does.
    void press(const char *name)
    {
        activateMonitor();
        auto *button = monitor()->findChild<QPushButton *>(QString::fromLatin1(name));
        QVERIFY(button);
        button->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), button);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    }

    // "Set baseline…" with `reason` and subgroups of `k`, through the dialog's exec(); from
    // past run number `pastRun`, or from the next subgroups when it is 0.
    void setBaseline(const QString &reason, int k = 5, qint64 pastRun = 0)
    {
        auto *timer = new QTimer(this);
        timer->setInterval(10);
        connect(timer, &QTimer::timeout, this, [timer, reason, k, pastRun] {
            auto *dialog = qobject_cast<uac::BaselineDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isAncestorOf(QApplication::focusWidget()))
                return;
            timer->stop();
            timer->deleteLater();
            QTest::keyClicks(QApplication::focusWidget(), reason);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *size = QApplication::focusWidget();
            QTest::keyClick(size, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(size, QString::number(k));
            if (pastRun > 0) {
                // Past the run rules to the source.
                QTest::keyClick(size, Qt::Key_Tab);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QWidget *source = QApplication::focusWidget();
                QTest::keyClick(source, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(source, QString::number(pastRun));
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        timer->start();
        press("setbaseline");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("HOME", QFile::encodeName(m_home.path()));
        QStandardPaths::setTestModeEnabled(true);
        uac::setMessageHandler([this](const QString &title, const QString &text, int) {
            m_messages << title + u'|' + text;
            return true;
        });
        uac::setBeepHandler([] {});
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QSettings(QStringLiteral("uacurrent"), QStringLiteral("monitor")).clear();
    }

    void cleanup() { m_window.reset(); }

    // Without a baseline the readout says nothing is judged; "Set baseline…" asks why and
    // for k, the next 25 subgroups give the limits, and the next start judges by them.
    void baselineSetThroughItsDialogAndKept_data()
    {
        QTest::addColumn<int>("k");
        QTest::addColumn<QString>("inForce");
        QTest::newRow("X̄ and S, k = 5")
            << 5
            << "Baseline: centre 10.000 µA, control limits 9.774 to 10.226 µA, k = 5, Western "
               "Electric rules 1–4";
        // One current a subgroup: x̄ ± 2.660 MR̄ of the same currents.
        QTest::newRow("individuals, k = 1")
            << 1
            << "Baseline: centre 10.000 µA, control limits 9.579 to 10.421 µA, k = 1, Western "
               "Electric rules 1–4";
    }
    void baselineSetThroughItsDialogAndKept()
    {
        QFETCH(int, k);
        QFETCH(QString, inForce);
        makeWindow();
        QCOMPARE(
            shown("baseline"), QStringLiteral("No baseline: nothing is judged out of control"));
        setBaseline(QStringLiteral("new probe card"), k);
        QTRY_COMPARE(newestEvent(),
            QStringLiteral("Set baseline: new probe card (the next 25 subgroups of %1 currents "
                           "give it)")
                .arg(k));
        // k = 1 takes the first 25 currents, each subgroup one of them.
        receive(currents(steady(k == 1 ? 5 : 24)).mid(0, k == 1 ? 24 : -1));
        QTRY_COMPARE(shown("baseline"), QStringLiteral("Setting the baseline: 24 of 25 subgroups"));
        receive(currents(steady(25)).mid(k == 1 ? 24 : 120, k));
        QTRY_COMPARE(shown("baseline"), inForce);
        QTRY_VERIFY2(newestEvent().startsWith(QStringLiteral("Baseline set: centre 10.000 µA")),
            qPrintable(newestEvent()));

        m_window->close();
        makeWindow();
        QTRY_COMPARE(shown("baseline"), inForce);
    }

    void baselineTakenFromAPastRun_data()
    {
        QTest::addColumn<int>("subgroups");
        QTest::addColumn<QString>("refused");
        QTest::newRow("a run of 25 subgroups") << 25 << QString();
        QTest::newRow("a run too short")
            << 24 << "The run has only 24 subgroups of 5 readable currents; a baseline needs 25";
    }
    // "Set baseline…" from a run of the journal: its first 25 subgroups give the baseline at
    // once, the run its source and named in the events; a run that cannot give one is told
    // with why, and nothing changes.
    void baselineTakenFromAPastRun()
    {
        QFETCH(int, subgroups);
        QFETCH(QString, refused);
        makeWindow();
        receive(currents(steady(subgroups)));
        m_window->close();
        makeWindow();
        uac::PastRunReader reader;
        QVERIFY(reader.open(QDir(journalFolder()).filePath(QStringLiteral("journal.sqlite"))));
        const std::optional<std::vector<uac::JournalRun>> runs = reader.runs();
        QVERIFY(runs && !runs->empty());
        const uac::JournalRun past = runs->back(); // the first window's, ended as it closed
        QVERIFY(past.summary);
        QCOMPARE(past.summary->samples, qint64(subgroups) * 5);

        m_messages.clear();
        setBaseline(QStringLiteral("as before"), 5, past.id);
        if (!refused.isEmpty()) {
            QTRY_COMPARE(m_messages,
                QStringList { QStringLiteral("No baseline from run %1|").arg(past.id) + refused });
            QCOMPARE(
                shown("baseline"), QStringLiteral("No baseline: nothing is judged out of control"));
            QVERIFY(!m_window->control().chart().baseline());
            return;
        }
        QTRY_COMPARE(shown("baseline"),
            QStringLiteral("Baseline: centre 10.000 µA, control limits 9.774 to 10.226 µA, k = "
                           "5, Western Electric rules 1–4"));
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(m_window->control().chart().baseline()->sourceRun, past.key);
        QTRY_VERIFY2(newestEvent().startsWith(QStringLiteral("Baseline set: centre 10.000 µA")),
            qPrintable(newestEvent()));
        QCOMPARE(newestEvent(1),
            QStringLiteral("Set baseline: as before (from run %1: its first 25 subgroups of 5 "
                           "currents)")
                .arg(past.id));
        // It judges at once: the next subgroup beyond its limit is an alarm.
        receive(currents({ 10.5 }));
        QTRY_VERIFY(banner()->isVisible());
    }

    void alarmShownUntilAcknowledged_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("button") << false;
        QTest::newRow("Alt+A") << true;
    }
    // A drift raises an amber banner with the rules in words; the operator acknowledges it with
    // its button or its key, which the events list, and it goes until the next alarm.
    void alarmShownUntilAcknowledged()
    {
        QFETCH(bool, byKey);
        makeWindow();
        setBaseline(QStringLiteral("first lot"));
        receive(currents(steady(25)));
        QTRY_VERIFY(shown("baseline").startsWith(QStringLiteral("Baseline: centre 10.000")));
        QVERIFY(!banner()->isVisible());

        receive(currents({ 10.5 }));
        QTRY_VERIFY(banner()->isVisible());
        QTRY_COMPARE(shown("alarms"),
            QStringLiteral("Out of control: rule 1 (one point beyond a control limit)"));
        receive(currents({ 10.5, 10.5, 10.5 }));
        QTRY_COMPARE(shown("alarms"),
            QStringLiteral("Out of control: rule 1 (one point beyond a control limit) · Out of "
                           "control: rule 2 (two of three points beyond 2 σ on one side of the "
                           "centre line) · Out of control: rule 3 (four of five points beyond "
                           "1 σ on one side of the centre line)"));
        // The part's own verdict is the test limit's, as before.
        QCOMPARE(m_window->findChild<QLineEdit *>(QStringLiteral("countbox(1)"))->text(),
            QStringLiteral("145"));
        QCOMPARE(m_window->findChild<QLineEdit *>(QStringLiteral("countbox(2)"))->text(),
            QStringLiteral("0"));

        if (byKey) {
            activateMonitor();
            auto *events = monitor()->findChild<QTreeView *>(QStringLiteral("events"));
            events->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), events);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
        } else {
            press("acknowledge");
        }
        QTRY_VERIFY(!banner()->isVisible());
        QTRY_COMPARE(newestEvent(), QStringLiteral("Alarms acknowledged: rule 1, rule 2, rule 3"));

        receive(currents({ 10.5 }));
        QTRY_VERIFY(banner()->isVisible());
    }
};

QTEST_MAIN(TestControlAlarms)
#include "tst_controlalarms.moc"
