/*
 * Drives the alert dialog through showmessage() and checks its answer, contents, focus and beeps.
 * Since showmessage() blocks while the dialog waits, a test that expects one first queues a
 * zero-delay timer; its callback runs in the dialog's nested event loop, notes what is shown and
 * presses a button or key. The beep handler and the dialog are installed once for all tests, so
 * the beep count is their shared state and is reset before each.
 */
#include "app/dialogs/alert.h"
#include "util/messages.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

class TestAlert : public QObject
{
    Q_OBJECT

    int m_beeps = 0;

    // Filled by the timer callback while the dialog is up and compared once showmessage() has
    // returned, so the caller's object must outlive that call.
    struct Seen
    {
        QString title;
        QString text;
        Qt::Alignment alignment;
        QString focus;
        // Starts as true so that the tests' check for false fails if the callback never filled it
        // in.
        bool respondBefore = true;
    };

    // While the dialog waits, note what it shows and press button `index` (after Escape and a
    // close, which it refuses, when `tryEscape`).
    static void answerNextDialog(int index, Seen *seen, bool tryEscape = false)
    {
        // Captured by value because the callback runs after this function has returned; only the
        // pointed-to Seen has to stay alive.
        QTimer::singleShot(0, [=] {
            auto *dialog = qobject_cast<uac::AlertDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            auto *message = dialog->findChild<QTextEdit *>(QStringLiteral("message"));
            seen->title = dialog->windowTitle();
            seen->text = message->toPlainText();
            seen->alignment = message->document()->firstBlock().blockFormat().alignment();
            seen->focus = dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString();
            // Read before any button is pressed: an answer left over from an earlier dialog would
            // show up here as true.
            seen->respondBefore = dialog->respond();
            if (tryEscape) {
                // Escape to the focused control, as the operator presses it, and the window
                // manager's close: the dialog still waits for a button.
                QTest::keyClick(
                    dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Escape);
                dialog->close();
                // Lets a close that was accepted take effect before the visibility check.
                QCoreApplication::processEvents();
                QVERIFY(dialog->isVisible());
            }
            // Index 0 is OK and 1 is Cancel, so index 1 looks up "Command1(1)".
            dialog->findChild<QPushButton *>(QStringLiteral("Command1(%1)").arg(index))->click();
        });
    }

    // A dialog that ignores the keys would wait for ever: Cancel ends the wait, so the test
    // fails instead of hanging.
    static void cancelIfStillWaiting(QTimer *watchdog)
    {
        watchdog->setSingleShot(true);
        QObject::connect(watchdog, &QTimer::timeout, [] {
            if (auto *dialog = qobject_cast<uac::AlertDialog *>(QApplication::activeModalWidget()))
                dialog->findChild<QPushButton *>(QStringLiteral("Command1(1)"))->click();
        });
        watchdog->start(5000);
    }

private slots:
    void initTestCase()
    {
        uac::setBeepHandler([this] { ++m_beeps; });
        auto *owner = new QWidget;
        owner->show();
        uac::installAlertDialog(owner);
    }
    // Runs before every data row too, so the beeps of one row of modes() do not add to the next.
    void init() { m_beeps = 0; }

    void modes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("beeps");
        QTest::addColumn<int>("alignment");
        // clang-format off
        QTest::newRow("mode 0, OK") << 0 << 0 << true << 1 << int(Qt::AlignHCenter);
        QTest::newRow("mode 0, Cancel") << 0 << 1 << false << 1 << int(Qt::AlignHCenter);
        QTest::newRow("mode 1, OK") << 1 << 0 << true << 0 << int(Qt::AlignLeft);
        QTest::newRow("mode 1, Cancel") << 1 << 1 << false << 0 << int(Qt::AlignLeft);
        // clang-format on
    }
    void modes()
    {
        QFETCH(int, mode);
        QFETCH(int, button);
        Seen seen;
        answerNextDialog(button, &seen, true);
        const bool answer
            = uac::showmessage(QStringLiteral("Title"), QStringLiteral("Some text"), mode);
        QTEST(answer, "answer");
        QTEST(m_beeps, "beeps");
        QCOMPARE(seen.title, QStringLiteral("Title"));
        QCOMPARE(seen.text, QStringLiteral("Some text"));
        // The mask drops the vertical flags, leaving just the horizontal part that the row names.
        QTEST(int(seen.alignment & Qt::AlignHorizontal_Mask), "alignment");
        QCOMPARE(seen.focus, QStringLiteral("Command1(0)"));
        QVERIFY(!seen.respondBefore);
        QVERIFY(!QApplication::activeModalWidget());
    }

    void otherModesShowNothing_data()
    {
        QTest::addColumn<int>("mode");
        // clang-format off
        QTest::newRow("2") << 2;
        QTest::newRow("negative") << -1;
        // clang-format on
    }
    void otherModesShowNothing()
    {
        QFETCH(int, mode);
        // No answer is queued here, because the call has to return false by itself without opening
        // a dialog.
        QVERIFY(!uac::showmessage(QStringLiteral("T"), QStringLiteral("x"), mode));
        QCOMPARE(m_beeps, 0);
    }

    // The operator answers from the keyboard: the key goes to whatever has the focus once
    // the dialog is up, which must be OK; Tab moves on to Cancel.
    void keysAnswer_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("tabToCancel");
        QTest::addColumn<bool>("answer");
        // clang-format off
        QTest::newRow("Return on OK") << int(Qt::Key_Return) << false << true;
        QTest::newRow("keypad Enter on OK") << int(Qt::Key_Enter) << false << true;
        QTest::newRow("Space on OK") << int(Qt::Key_Space) << false << true;
        QTest::newRow("Return on Cancel") << int(Qt::Key_Return) << true << false;
        QTest::newRow("keypad Enter on Cancel") << int(Qt::Key_Enter) << true << false;
        QTest::newRow("Space on Cancel") << int(Qt::Key_Space) << true << false;
        // clang-format on
    }
    void keysAnswer()
    {
        QFETCH(int, key);
        QFETCH(bool, tabToCancel);
        QString focusOnShow;
        QString focusOnKey;
        QTimer::singleShot(0, [&] {
            // The timer can fire before the window system has given the dialog its focus, so this
            // keeps handling events until both are there.
            QTRY_VERIFY(QApplication::activeModalWidget() && QApplication::focusWidget());
            focusOnShow = QApplication::focusWidget()->objectName();
            if (tabToCancel)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *focused = QApplication::focusWidget();
            focusOnKey = focused->objectName();
            // The keypad's Enter arrives with the keypad modifier set, unlike Return, so the
            // simulated key carries it as well.
            const Qt::KeyboardModifiers modifiers
                = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
            QTest::keyClick(focused, Qt::Key(key), modifiers);
        });
        QTimer watchdog;
        cancelIfStillWaiting(&watchdog);
        const bool answer = uac::showmessage(QStringLiteral("Title"), QStringLiteral("Text"), 0);
        // A single-shot timer is inactive once it has fired. Without this check the Cancel rows
        // would pass on the watchdog's own click, which also answers false.
        QVERIFY2(watchdog.isActive(), "the key did not close the dialog");
        QCOMPARE(focusOnShow, QStringLiteral("Command1(0)"));
        QCOMPARE(focusOnKey,
            tabToCancel ? QStringLiteral("Command1(1)") : QStringLiteral("Command1(0)"));
        QTEST(answer, "answer");
    }

    // The first dialog is answered with OK, the second differs in title, text, mode and button;
    // neither the earlier true answer nor the earlier title may carry over.
    void secondCallStandsAlone()
    {
        Seen first;
        answerNextDialog(0, &first);
        QVERIFY(uac::showmessage(QStringLiteral("First"), QStringLiteral("one"), 0));
        Seen second;
        answerNextDialog(1, &second);
        QVERIFY(!uac::showmessage(QString(), QStringLiteral("two"), 1));
        QCOMPARE(second.title, QString());
        QCOMPARE(second.text, QStringLiteral("two"));
        QVERIFY(!second.respondBefore);
    }
};

QTEST_MAIN(TestAlert)
#include "tst_alert.moc"
