/*
 * Drives the main window from the outside and checks what an operator, the serial device and the
 * file system would see. A test builds its window on a fake port controller, feeds frames or keys
 * into it, then compares widgets, bytes written to the port, recorded calls and files on disk.
 * Message and beep handlers installed once for the run collect what would otherwise reach the
 * operator. Each test gets a new temporary folder that holds both the settings file and the HOME
 * folder, so the default log starts absent. The window has to exist before the fake controller or
 * a control can be used.
 */
#include "../fakes/fakeportcontroller.h"
#include "../support/testfiles.h"
#include "app/commandline.h"
#include "app/entryrules.h"
#include "app/mainwindow.h"
#include "app/startwindows.h"
#include "util/controlchars.h"
#include "util/messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <optional>

using uac::MainWindow;
using uac::test::FakePortController;
using uac::test::FullBeyond;
using uac::test::readFile;
using uac::test::writeFile;

// Qt Test runs the private slots as tests, except initTestCase, init and cleanup, which it calls
// around them. A slot whose name ends in _data fills the table for the slot of the same name,
// which then runs once per row. The helpers above the slots section are not run by themselves.
class TestMainWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Owns the window, which in turn owns the fake controller. It is declared after m_dir, so it
    // is also destroyed before the folder if the test object goes away with both still set.
    std::unique_ptr<MainWindow> m_window;
    // Borrowed pointer into the controller that the current window owns. It dangles once cleanup()
    // resets the window, until the next makeWindow().
    FakePortController *m_rs232 = nullptr;
    // One entry per message in the form "title: text", in the order they were raised; init()
    // empties it.
    QStringList m_messages;
    int m_beeps = 0;

    QString home() const { return m_dir->filePath(QStringLiteral("home")); }
    // The path as the window shows and saves it, without an extension; the file on disk has ".csv"
    // added, so tests append that themselves.
    QString defaultLog() const { return home() + QStringLiteral("/CurrentData"); }

    // A window on a fake port control with COM3 and COM10, settings in a folder of its own.
    MainWindow &makeWindow(bool load = true)
    {
        // The raw pointer has to be taken before the controller is moved into the window, as the
        // unique_ptr here is empty afterwards.
        auto rs232 = std::make_unique<FakePortController>();
        m_rs232 = rs232.get();
        m_rs232->available = { QStringLiteral("COM3"), QStringLiteral("COM10") };
        // On a second call in one test the new window is built first, and the assignment then
        // destroys the old one. References to the earlier window or its controls are invalid from
        // here on.
        m_window = std::make_unique<MainWindow>(std::move(rs232));
        // Has to come before load(), which reads 5290.ini from this folder. Passing load = false
        // lets a test change folders or hook the controller before start-up runs.
        m_window->setSettingsFolder(m_dir->path());
        if (load)
            m_window->load();
        return *m_window;
    }

    // Finds a control by object name and type, so a right name with the wrong type fails as well.
    // QLineEdit is the default because the text boxes are looked up most often.
    template <typename T = QLineEdit> T *control(const char *name)
    {
        auto *widget = m_window->findChild<T *>(QString::fromLatin1(name));
        // qFatal ends the whole run instead of failing one test; callers can therefore use the
        // result without a null check.
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }

    // Entry 0 is the "Select" placeholder, so 1 means COM3 and 2 means COM10. Selecting an entry
    // opens that port, as if the operator had picked it.
    void choosePort(int index) { control<QComboBox>("portselect")->setCurrentIndex(index); }

private slots:
    void initTestCase()
    {
        // Installed once for the whole run. The handler captures this and writes to members that
        // init() clears, so messages from one test do not leak into the next.
        uac::setMessageHandler([this](const QString &title, const QString &text, int) {
            m_messages << title + QStringLiteral(": ") + text;
            return true;
        });
        uac::setBeepHandler([this] { ++m_beeps; });
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // The home folder has to exist before a window loads, or the default log could not be
        // created there. A failed check here makes Qt Test skip the test function.
        QVERIFY(QDir().mkpath(home()));
        // HOME belongs to the whole process. Setting it again before every test also undoes the
        // change made by closingRescuesWaitingLines(), which can point it at a plain file.
        qputenv("HOME", QFile::encodeName(home()));
        m_messages.clear();
        m_beeps = 0;
    }

    void cleanup()
    {
        // The window goes first, so that its destruction does not run against a folder that has
        // already been deleted.
        m_window.reset();
        m_dir.reset();
    }

    // Where the operator finds each control, in logical pixels (the layout was drawn in
    // twips, 15 to a pixel).
    void layout_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        // clang-format off
        QTest::newRow("adc(1)") << "adc(1)" << QRect(100, 8, 65, 21);
        QTest::newRow("adc(0)") << "adc(0)" << QRect(100, 32, 65, 21);
        QTest::newRow("tlimit") << "tlimit" << QRect(100, 68, 65, 21);
        QTest::newRow("countbox(0)") << "countbox(0)" << QRect(100, 92, 65, 21);
        QTest::newRow("countbox(1)") << "countbox(1)" << QRect(100, 116, 65, 21);
        QTest::newRow("countbox(2)") << "countbox(2)" << QRect(100, 140, 65, 21);
        QTest::newRow("Command1(0)") << "Command1(0)" << QRect(8, 176, 69, 25);
        QTest::newRow("Command1(1)") << "Command1(1)" << QRect(80, 176, 69, 25);
        QTest::newRow("oktowrite") << "oktowrite" << QRect(152, 176, 57, 25);
        QTest::newRow("destfile") << "destfile" << QRect(8, 208, 201, 21);
        QTest::newRow("statusbox") << "statusbox" << QRect(8, 236, 201, 21);
        QTest::newRow("portselect") << "portselect" << QRect(8, 272, 69, 21);
        QTest::newRow("beepenable") << "beepenable" << QRect(164, 272, 49, 17);
        // clang-format on
        // A caption wider than its place may widen its label, within the window.
        // clang-format off
        QTest::newRow("Label1(2)") << "Label1(2)" << QRect(8, 12, 85, 21);
        QTest::newRow("Label1(3)") << "Label1(3)" << QRect(168, 12, 41, 21);
        QTest::newRow("portrefresh(10)") << "portrefresh(10)" << QRect(80, 276, 65, 17);
        // clang-format on
    }
    void layout()
    {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        makeWindow();
        // Looked up as a plain QWidget instead of through control(), since the rows mix text
        // boxes, buttons, labels, a list and a check box.
        auto *widget = m_window->findChild<QWidget *>(name);
        QVERIFY(widget);
        // Labels have to match in position and height but may be wider than the table says; the
        // other controls have to match exactly.
        if (qobject_cast<QLabel *>(widget)) {
            QCOMPARE(widget->pos(), place.topLeft());
            QCOMPARE(widget->height(), place.height());
            QVERIFY(widget->width() >= place.width());
            // QRect::right() is x + width - 1, the last column covered. With the window 218 pixels
            // wide, a label may therefore reach column 217 at most.
            QVERIFY(widget->geometry().right() < m_window->width());
        } else {
            QCOMPARE(widget->geometry(), place);
        }
    }

    void startState()
    {
        makeWindow();
        // The rest of the test describes a first start: no settings file, no port chosen and no
        // measurement received.
        QCOMPARE(m_window->size(), QSize(218, 308));
        QCOMPARE(m_window->windowTitle(), QStringLiteral("uA Current 1.00.01"));
        QCOMPARE(control("tlimit")->text(), QStringLiteral("40.000"));
        // Three dashes stand for "no reading yet"; resetting the counts brings the same text back,
        // as countReset() checks.
        QCOMPARE(control("adc(0)")->text(), QStringLiteral("---"));
        QCOMPARE(control("countbox(2)")->text(), QStringLiteral("0"));
        QCOMPARE(control("destfile")->text(), defaultLog());
        // An empty status line also means that creating the default log raised no complaint.
        QCOMPARE(control("statusbox")->text(), QString());
        QVERIFY(control("adc(1)")->isReadOnly());
        QVERIFY(!control("tlimit")->isReadOnly());
        QCOMPARE(control("oktowrite")->maxLength(), 5);
        // The pass and fail boxes carry their green and red from the start, while both counts are
        // still zero.
        QCOMPARE(control("countbox(1)")->palette().color(QPalette::Base), QColor(0, 255, 0));
        QCOMPARE(control("countbox(2)")->palette().color(QPalette::Base), QColor(255, 0, 0));
        QCOMPARE(control("countbox(0)")->toolTip(),
            QStringLiteral("Double clic to reset counts (Does not affect log file)"));
        QCOMPARE(control<QLabel>("portrefresh(10)")->toolTip(),
            QStringLiteral("Double click \"Port\" to refresh list"));
        QCOMPARE(control<QLabel>("Label1(5)")->font().pointSizeF(), 9.75);
        QCOMPARE(control<QCheckBox>("beepenable")->font().pointSizeF(), 8.25);
        QVERIFY(!control<QCheckBox>("beepenable")->isChecked());
        QVERIFY(!control<QPushButton>("Command1(0)")->isDefault());
    }

    void focusOrder()
    {
        makeWindow();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // Focus arrives through the event loop some time after show(), so the check is retried
        // instead of made once.
        QTRY_COMPARE(QApplication::focusWidget(), control<QComboBox>("portselect"));
        const QStringList expected { "portselect", "adc(0)", "Command1(0)", "statusbox", "destfile",
            "adc(1)", "countbox(0)", "tlimit", "countbox(1)", "countbox(2)", "Command1(1)",
            "beepenable", "oktowrite" };
        QWidget *widget = control<QComboBox>("portselect");
        QStringList order;
        // Walks the focus chain from the port list, noting one name per step. The chain is
        // circular, so the extra step after the last name simply wraps round.
        for (qsizetype i = 0; i < expected.size(); ++i) {
            order << widget->objectName();
            widget = widget->nextInFocusChain();
            // Labels take no focus, and helper widgets inside a control have no object name; both
            // sit in the chain but are not stops the operator would notice.
            while (widget->focusPolicy() == Qt::NoFocus || widget->objectName().isEmpty())
                widget = widget->nextInFocusChain();
        }
        QCOMPARE(order, expected);
    }

    void startupOrder()
    {
        // A saved path that differs from the default shows whether the settings are read before or
        // after the port scan.
        QVERIFY(writeFile(m_dir->filePath(QStringLiteral("5290.ini")), "saved\r\n"));
        MainWindow &window = makeWindow(false);
        QString duringScan;
        // Records the window's state from inside the scan. The hook holds references to locals of
        // this test, so no port may be opened after the function returns.
        m_rs232->onOpen = [&](const QString &name) {
            // COM1 is not among the fake's available ports, yet the scan still tries to open it,
            // which gives one fixed moment to look at.
            if (name == u"COM1")
                duringScan = QStringLiteral("%1|%2|%3")
                                 .arg(uac::ctl().crlf == u"\r\n" ? "chars" : "no chars",
                                     window.destfile(), window.windowTitle());
        };
        window.load();
        // During the scan the line-end characters are already set up, the path is still the
        // default and the title lacks its version. The saved path and the full title appear once
        // load() has finished.
        QCOMPARE(duringScan, QStringLiteral("chars|%1|uA Current ").arg(defaultLog()));
        QVERIFY(window.formwidth() > 0 && window.formheight() > 0);
        QCOMPARE(window.destfile(), QStringLiteral("saved"));
        // "saved" is a relative path, so the log lands in the current directory and not in the
        // temporary folder; it has to be removed by hand.
        QVERIFY(QFile::exists(QDir::current().filePath(QStringLiteral("saved.csv"))));
        QFile::remove(QDir::current().filePath(QStringLiteral("saved.csv")));
        QCOMPARE(window.windowTitle(), QStringLiteral("uA Current 1.00.01"));
        QCOMPARE(control<QComboBox>("portselect")->currentText(), QStringLiteral("Select"));
        QVERIFY(!window.ports().portopen());
    }

    void settingsRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("content"); // null: no settings file
        QTest::addColumn<QString>(
            "path"); // relative to the test folder; "<default>" for the default
        // clang-format off
        QTest::newRow("missing file") << QByteArray() << "<default>";
        // QByteArray("") is empty but not null, so this row writes a settings file of zero bytes,
        // whereas the row above writes none.
        QTest::newRow("empty file") << QByteArray("") << "<default>";
        // The backslash has to come back unchanged. It is not turned into a folder separator, so
        // the expected log is a single file whose name contains it.
        QTest::newRow("one line") << QByteArray("logs\\run1\r\n") << "logs\\run1";
        QTest::newRow("several lines") << QByteArray("first\r\nsecond\r\n") << "first";
        QTest::newRow("no final line break") << QByteArray("whole") << "whole";
        QTest::newRow("line ended by LF alone") << QByteArray("posix\nother\n") << "posix";
        // clang-format on
    }

    void settingsRoundTrip()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, path);
        const QString ini = m_dir->filePath(QStringLiteral("5290.ini"));
        // isNull() and not isEmpty(): an empty file and a missing file are separate cases.
        if (!content.isNull())
            QVERIFY(writeFile(ini, content));
        const QString expected = path == u"<default>" ? defaultLog() : path;

        MainWindow &window = makeWindow();
        QCOMPARE(window.destfile(), expected);
        QVERIFY(QFile::exists(expected + QStringLiteral(".csv")));
        window.close();
        // Closing rewrites the file as one line ending in CRLF, whatever it held before. For
        // "first\r\nsecond\r\n" the second line is gone, and "posix\n" becomes "posix\r\n".
        QCOMPARE(readFile(ini), expected.toLatin1() + "\r\n");
        // Closing the window also closes the port, and that is the last thing asked of the
        // controller.
        QCOMPARE(m_rs232->calls.last(), QStringLiteral("close"));
        // Rows with a relative path leave their log in the current directory, which cleanup() does
        // not touch.
        QFile::remove(expected + QStringLiteral(".csv"));
    }

    // As for a program installed in /usr/bin: its folder takes no settings file.
    void settingsInTheUserFolderWhenTheProgramFolderRefuses()
    {
        // With this variable unset, the user's settings folder falls back to .config under HOME,
        // which points into the test folder.
        qunsetenv("XDG_CONFIG_HOME");
        const QString programFolder = m_dir->filePath(QStringLiteral("no-such-folder"));
        // The name mixes characters inside and outside Latin-1, so the path survives only if the
        // file is both written and read as UTF-8.
        const QString path = home() + QStringLiteral("/Müller-Ω測");
        MainWindow &first = makeWindow(false);
        first.setSettingsFolder(programFolder);
        first.load();
        // setText() goes round the key filter, which would drop these letters; confirmPath() then
        // makes the text the path that closing saves.
        control("destfile")->setText(path);
        first.confirmPath();
        first.close();
        QCOMPARE(readFile(home() + QStringLiteral("/.config/uacurrent/5290.ini")),
            path.toUtf8() + "\r\n");

        // Destroys the first window, so what the second one shows can come only from the file. The
        // program folder has to be set again because makeWindow() points it at the test folder.
        MainWindow &second = makeWindow(false);
        second.setSettingsFolder(programFolder);
        second.load();
        QCOMPARE(second.destfile(), path);
    }

    void settingsNotSavedNamesTheFile()
    {
        // A plain file called config makes it impossible to create the folder config/uacurrent
        // below it.
        QVERIFY(writeFile(m_dir->filePath(QStringLiteral("config")), "a file, not a folder"));
        // The window loads from a working folder first; both settings places are switched to
        // unusable ones afterwards, so only the save on closing fails.
        MainWindow &window = makeWindow();
        window.setSettingsFolder(m_dir->filePath(QStringLiteral("no-such-folder")));
        window.setUserSettingsFolder(m_dir->filePath(QStringLiteral("config/uacurrent")));
        // The operator closing the window is told, not only standard error.
        QVERIFY(window.close());
        // The window closes although the save failed, and the operator sees one message that names
        // the file.
        QCOMPARE(m_messages.size(), 1);
        const QString &message = m_messages.first();
        QVERIFY2(message.startsWith(
                     QStringLiteral("Not everything was saved: The log path was not saved: ")),
            qPrintable(message));
        QVERIFY2(message.contains(m_dir->filePath(QStringLiteral("config/uacurrent/5290.ini: "))),
            qPrintable(message));
    }

    void existingLogKeepsItsLines()
    {
        // A log from an earlier run has to be opened without cutting it; starting with no
        // measurements leaves its bytes as they were.
        QVERIFY(writeFile(defaultLog() + QStringLiteral(".csv"), "0x1,1\r\n"));
        makeWindow();
        QCOMPARE(readFile(defaultLog() + QStringLiteral(".csv")), QByteArray("0x1,1\r\n"));
    }

    void unreadableSettingsAndLogAreReported()
    {
        // Creates a folder named 5290.ini with another inside it, so the settings exist under that
        // name but cannot be read as a file.
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("5290.ini/inside")));
        QVERIFY(writeFile(m_dir->filePath(QStringLiteral("other.ini")), ""));
        MainWindow &window = makeWindow(false);
        window.setSettingsFolder(m_dir->path());
        QFile::remove(defaultLog());
        // rmdir() removes only an empty folder; it succeeds because load() has not created a log
        // yet. With the folder gone, the default log cannot be created either, and that is the
        // message left in the status box.
        QVERIFY(QDir().rmdir(home()));
        window.load();
        QVERIFY2(control("statusbox")->text().startsWith(QStringLiteral("Log file not created: ")),
            qPrintable(control("statusbox")->text()));
    }

    void resizeLock()
    {
        MainWindow &window = makeWindow();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QSize size = window.size();
        // Asking for twice the size has to have no effect at all.
        window.resize(size * 2);
        QCOMPARE(window.size(), size);
        // The window system may grant the maximised state briefly before the window takes it back,
        // hence the retried check below. Minimising, by contrast, is allowed.
        window.showMaximized();
        QTRY_VERIFY(!(window.windowState() & Qt::WindowMaximized));
        QCOMPARE(window.size(), size);
        window.showMinimized();
        QTRY_VERIFY(window.windowState() & Qt::WindowMinimized);
        window.showNormal();
        QCOMPARE(window.size(), size);
    }

    void limitKeys_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        // clang-format off
        QTest::newRow("digits and point") << "12.5" << "12.5";
        // Of the six characters typed only 1 and 2 are taken; the minus is dropped too, so a
        // negative limit cannot be typed.
        QTest::newRow("letters, minus, comma, space dropped") << "1a-, 2" << "12";
        // clang-format on
    }
    void limitKeys()
    {
        QFETCH(QString, typed);
        makeWindow();
        QLineEdit *box = control("tlimit");
        box->clear();
        QTest::keyClicks(box, typed);
        QTEST(box->text(), "text");
        const QString typedText = box->text();
        // The key filter has to let editing keys through: "12.5" becomes "12.".
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(box->text(), typedText.chopped(1));
    }

    void shortcutsDoNothing()
    {
        makeWindow();
        // Digits are accepted by both boxes, so if paste worked the text would change; the
        // character filter could not hide it.
        QApplication::clipboard()->setText(QStringLiteral("999"));
        for (const char *name : { "tlimit", "destfile" }) {
            QLineEdit *box = control(name);
            const QString before = box->text();
            // Select all comes first so that a working paste would replace the text with 999 and a
            // working cut would empty the box.
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
            QCOMPARE(box->text(), before);
        }
    }

    void limitNormalisation_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("normalised");
        // clang-format off
        QTest::newRow("one decimal") << "12.5" << "12.500";
        QTest::newRow("leading zeros") << "007" << "7.000";
        QTest::newRow("rounded") << "12.3456" << "12.346";
        // Reading stops at the second point, so "1.2.3" counts as 1.2.
        QTest::newRow("second point ends the number") << "1.2.3" << "1.200";
        QTest::newRow("empty") << "" << "40.000";
        QTest::newRow("point") << "." << "40.000";
        QTest::newRow("zero") << "0" << "40.000";
        // The test for zero comes after rounding to three decimals: 0.0004 becomes 0.000 and is
        // replaced by the default limit.
        QTest::newRow("rounds to zero") << "0.0004" << "40.000";
        // A minus cannot be typed, but a limit can reach the box in other ways and then has to be
        // kept.
        QTest::newRow("negative from the device") << "-1.5" << "-1.500";
        // Four hundred nines exceed the largest double, about 1.8e308; such text falls back to the
        // default like an empty box.
        QTest::newRow("beyond a double") << QString(400, u'9') << "40.000";
        // clang-format on
    }
    void limitNormalisation()
    {
        QFETCH(QString, text);
        makeWindow();
        QLineEdit *box = control("tlimit");
        // setText() skips the key filter, so texts that could not be typed still reach the
        // normalising code.
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
        QTEST(box->text(), "normalised");
        // The Return above has already rewritten the box, so the raw text is put back before the
        // direct call is checked.
        box->setText(text);
        m_window->confirmLimit();
        QTEST(box->text(), "normalised");
    }

    void leavingTheLimitNormalisesBeforeTheClick()
    {
        makeWindow();
        choosePort(1);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QLineEdit *box = control("tlimit");
        // The limit box needs real focus, because it is losing focus to the clicked button that
        // triggers the normalising.
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        box->setText(QStringLiteral("12.5"));
        control("oktowrite")->setText(QStringLiteral("WRITE"));
        QTest::mouseClick(control<QPushButton>("Command1(1)"), Qt::LeftButton);
        QCOMPARE(box->text(), QStringLiteral("12.500"));
        // The command carries the limit in thousandths as eight hex digits: 12.500 gives 12500,
        // which is 30D4.
        QCOMPARE(m_rs232->written, QByteArray("$0051000030D4\r\n"));
    }

    void pathKeys_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        // clang-format off
        QTest::newRow("letters digits separators") << "C:\\logs/Run1" << "C:\\logs/Run1";
        QTest::newRow("point space underscore dash dropped") << "a. _-b" << "ab";
        QTest::newRow("letters outside ASCII dropped") << QString::fromLatin1("r\xE9sum\xE9") << "rsum";
        // clang-format on
    }
    void pathKeys()
    {
        QFETCH(QString, typed);
        makeWindow();
        QLineEdit *box = control("destfile");
        box->clear();
        for (const QChar c : typed) {
            // QTest::keyClick() takes a plain char, which suits ASCII only. Characters from 0x80
            // up, such as 0xE9, are sent as a key event that carries the text itself.
            if (c.unicode() < 0x80) {
                QTest::keyClick(box, char(c.unicode()));
            } else {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(box, &press);
            }
        }
        QTEST(box->text(), "text");
    }

    // Measurements that arrive while the operator types a new path go to the path last
    // confirmed; no half-typed name ever receives a line.
    void typingAPathWhileFramesArrive()
    {
        makeWindow();
        choosePort(1);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        // A folder whose name the path box lets the operator type (no "_" or "-").
        QTemporaryDir typeable(QDir::tempPath() + QStringLiteral("/uacXXXXXX"));
        const QString logs = typeable.path();
        // The folder has to be typed key by key, so every character of it must pass the same rule
        // the path box uses. Where the system's temporary path does not, the test is skipped and
        // not failed.
        if (!std::all_of(logs.begin(), logs.end(),
                [](QChar c) { return uac::pathKeyAction(c.unicode()) == uac::KeyAction::Pass; }))
            QSKIP("the temporary folder's path holds characters the path box does not take");
        QLineEdit *box = control("destfile");
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        box->clear();
        int sample = 0;
        const auto frame = [&] {
            // Builds frames with a rising four-digit field: the first is "!0110,0001,1.5\r". The
            // number lets the last frame be told apart from the earlier ones.
            m_rs232->deliver(
                QStringLiteral("!0110,%1,1.5\r").arg(++sample, 4, 10, QLatin1Char('0')));
        };
        // One frame follows each key, so every partial path has been in the box at a moment when a
        // line had to be written.
        for (const QChar c : logs + QStringLiteral("/Run")) {
            QTest::keyClick(box, c.toLatin1());
            frame();
        }
        QCOMPARE(box->text(), logs + QStringLiteral("/Run"));
        QCOMPARE(QDir(logs).entryList(QDir::Files), QStringList());
        // One CRLF per frame in the default log shows that no line was lost or sent elsewhere
        // during the typing.
        QCOMPARE(readFile(defaultLog() + QStringLiteral(".csv")).count("\r\n"), sample);

        QTest::keyClick(box, Qt::Key_Return);
        frame();
        QCOMPARE(QDir(logs).entryList(QDir::Files), QStringList { QStringLiteral("Run.csv") });
        // The new log holds just the frame sent after Return; lines already written to the old log
        // are not copied over.
        QCOMPARE(readFile(logs + QStringLiteral("/Run.csv")),
            QStringLiteral("0x%1,1.5\r\n").arg(sample, 4, 10, QLatin1Char('0')).toLatin1());
    }

    // Lines that wait for an unwritable log are written only to a path the operator confirmed.
    void waitingLinesGoToTheConfirmedPath()
    {
        makeWindow();
        choosePort(1);
        QLineEdit *box = control("destfile");
        // The folder "missing" does not exist, so the log cannot be opened and arriving lines have
        // to wait in memory.
        box->setText(m_dir->filePath(QStringLiteral("missing/log")));
        m_window->confirmPath();
        for (const char *frame : { "!0110,0001,1.0\r", "!0110,0002,2.0\r" })
            m_rs232->deliver(QString::fromLatin1(frame));
        QCOMPARE(m_window->dataLog().waitingCount(), 2);
        QVERIFY(
            control("statusbox")->text().startsWith(QStringLiteral("Log not written (2 waiting)")));
        QCOMPARE(control("statusbox")->toolTip(), control("statusbox")->text());

        const QString good = m_dir->filePath(QStringLiteral("good"));
        box->setText(good); // typed, not yet confirmed
        // Another frame gives the window a chance to write. It has to keep trying the confirmed
        // path, so the third line joins the queue even though the path in the box would work.
        m_rs232->deliver(QStringLiteral("!0110,0003,3.0\r"));
        QVERIFY(!QFile::exists(good + QStringLiteral(".csv")));
        QCOMPARE(m_window->dataLog().waitingCount(), 3);

        m_window->confirmPath();
        // Confirming writes out the queue without waiting for another frame, in order of arrival.
        QCOMPARE(readFile(good + QStringLiteral(".csv")),
            QByteArray("0x0001,1.0\r\n0x0002,2.0\r\n0x0003,3.0\r\n"));
        QCOMPARE(control("statusbox")->text(),
            QStringLiteral("Log written again: 3 waiting lines saved to %1.csv").arg(good));
    }

    // Closing with lines the log never took: they go whole to a rescue file, in the first
    // place that takes it, and the operator is told where; when none does, they are printed
    // on standard error and nothing claims they were saved. The settings file is never left
    // cut short.
    void closingRescuesWaitingLines_data()
    {
        QTest::addColumn<QString>("log"); // in the test's folder: "missing/log" or "logs/log"
        QTest::addColumn<bool>("dataFolderBlocked"); // ~/.local/share is a file
        QTest::addColumn<bool>("homeIsAFile");
        QTest::addColumn<int>("diskRoom"); // bytes a file may take; -1: no limit
        QTest::addColumn<QString>("place"); // "data", "log", "home", or "" for standard error
        // clang-format off
        QTest::newRow("the program's data folder")
            << "missing/log" << false << false << -1 << "data";
        // logs/log.csv is a folder, so the log itself cannot be written, but the folder logs takes
        // a rescue file.
        QTest::newRow("beside the log when the data folder refuses")
            << "logs/log" << true << false << -1 << "log";
        // The folder "missing" does not exist, so the place beside the log fails as well and the
        // home folder is next.
        QTest::newRow("home folder when neither takes them")
            << "missing/log" << true << false << -1 << "home";
        // With HOME naming a plain file, neither the data folder nor the home folder below it can
        // take anything.
        QTest::newRow("standard error when no place takes them")
            << "missing/log" << true << true << -1 << "";
        // The waiting line "0x0001,1.0\r\n" is 12 bytes long, so with room for 4 no place can hold
        // it whole, although none of the folders is blocked.
        QTest::newRow("full disk") << "logs/log" << false << false << 4 << "";
        // clang-format on
    }
    void closingRescuesWaitingLines()
    {
        QFETCH(QString, log);
        QFETCH(bool, dataFolderBlocked);
        QFETCH(bool, homeIsAFile);
        QFETCH(int, diskRoom);
        QFETCH(QString, place);
        // With this variable unset, the data folder is found under HOME, where the row can block
        // it.
        qunsetenv("XDG_DATA_HOME");
        const QString logPath = m_dir->filePath(log);
        // A folder where the log file should be: the log refuses, its folder takes files.
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("logs/log.csv")));
        if (dataFolderBlocked) {
            QVERIFY(QDir(home()).mkpath(QStringLiteral(".local")));
            QVERIFY(writeFile(home() + QStringLiteral("/.local/share"), "a file, not a folder"));
        }
        // HOME is moved to a file, while home() still names the real folder. That folder is
        // searched below too and has to hold no rescue file.
        if (homeIsAFile) {
            const QString file = m_dir->filePath(QStringLiteral("home-file"));
            QVERIFY(writeFile(file, ""));
            qputenv("HOME", QFile::encodeName(file));
        }
        const QString ini = m_dir->filePath(QStringLiteral("5290.ini"));
        // The log path comes from the settings, so it counts as confirmed without any typing, and
        // closing should write the same line back.
        QVERIFY(writeFile(ini, logPath.toUtf8() + "\r\n"));
        makeWindow();
        choosePort(1);
        m_rs232->deliver(QStringLiteral("!0110,0001,1.0\r"));
        QCOMPARE(m_window->dataLog().waitingCount(), 1);
        {
            // The limit exists only while close() runs, so setting up the test and checking its
            // results are not subject to it.
            std::optional<FullBeyond> full;
            if (diskRoom >= 0)
                full.emplace(rlim_t(diskRoom));
            QVERIFY(m_window->close());
        }
        // Holds for the full disk row too: a save that fails has to leave the earlier file
        // complete, not cut to 4 bytes.
        QCOMPARE(readFile(ini), logPath.toUtf8() + "\r\n");
        QCOMPARE(m_messages.size(), 1);
        const QString message = m_messages.first();
        QVERIFY2(message.startsWith(QStringLiteral("Not everything was saved: 1 measurement lines "
                                                   "could not be written to the log %1.csv")
                                        .arg(logPath)),
            qPrintable(message));
        const QMap<QString, QString> folders {
            { QStringLiteral("data"), home() + QStringLiteral("/.local/share/uacurrent") },
            { QStringLiteral("log"), m_dir->filePath(QStringLiteral("logs")) },
            { QStringLiteral("home"), home() }
        };
        // Looks in all three places for every row: one file where the row expects it and none in
        // the others. An empty place matches no key, so all three counts have to be 0.
        for (auto folder = folders.begin(); folder != folders.end(); ++folder) {
            // The hidden .tmp pattern also catches a half-written temporary file left behind by a
            // place that failed.
            const QStringList rescued
                = QDir(folder.value())
                      .entryList({ QStringLiteral("unwritten-*"), QStringLiteral(".*.tmp") },
                          QDir::Files | QDir::Hidden);
            QCOMPARE(rescued.size(), folder.key() == place ? 1 : 0);
            if (folder.key() == place) {
                const QString file = folder.value() + u'/' + rescued.first();
                QCOMPARE(readFile(file), QByteArray("0x0001,1.0\r\n"));
                QVERIFY2(message.contains(QStringLiteral("They were saved to %1.").arg(file)),
                    qPrintable(message));
            }
        }
        if (place.isEmpty()) {
            QVERIFY2(!message.contains(QStringLiteral("saved to")), qPrintable(message));
            QVERIFY2(message.contains(QStringLiteral("They are printed on standard error.")),
                qPrintable(message));
            // Lines that were merely printed still count as waiting; the count drops to 0 only
            // when a file has taken them.
            QCOMPARE(m_window->dataLog().waitingCount(), 1);
        } else {
            QCOMPARE(m_window->dataLog().waitingCount(), 0);
        }
        // The settings file meets the same limit as the rescue file, so the one message has to
        // report both failures.
        if (diskRoom >= 0)
            QVERIFY2(message.contains(
                         QStringLiteral("The log path was not saved: %1: File too large").arg(ini)),
                qPrintable(message));
    }

    // Closing saves the path last confirmed, never one half typed or emptied in the box:
    // that would be the next start's log.
    void closingSavesTheConfirmedPath_data()
    {
        QTest::addColumn<int>("erased"); // characters taken back with Backspace; -1: all
        QTest::addColumn<bool>("bySignal"); // SIGTERM rather than the operator
        // clang-format off
        QTest::newRow("half typed, closed by the operator") << 3 << false;
        QTest::newRow("half typed, SIGTERM") << 3 << true;
        QTest::newRow("emptied, closed by the operator") << -1 << false;
        QTest::newRow("emptied, SIGTERM") << -1 << true;
        // clang-format on
    }
    void closingSavesTheConfirmedPath()
    {
        QFETCH(int, erased);
        QFETCH(bool, bySignal);
        const QString confirmed = m_dir->filePath(QStringLiteral("halves"));
        const QString ini = m_dir->filePath(QStringLiteral("5290.ini"));
        // The saved path becomes the confirmed one on load, before any key is pressed.
        QVERIFY(writeFile(ini, confirmed.toUtf8() + "\r\n"));
        makeWindow();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QLineEdit *box = control("destfile");
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        // Puts the cursor at the end, so Backspace takes characters off the file name: three of
        // them turn "halves" into "hal".
        QTest::keyClick(box, Qt::Key_End);
        for (int i = 0; i < (erased < 0 ? confirmed.size() : erased); ++i)
            QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(box->text(), erased < 0 ? QString() : confirmed.chopped(erased));

        // Both ways out have to save the same path. The box still has the focus here, so closing
        // must not count as leaving the box and confirming its text.
        if (bySignal)
            m_window->closeOnSignal();
        else
            QVERIFY(m_window->close());
        QCOMPARE(readFile(ini), confirmed.toUtf8() + "\r\n");
        // A stray hal.csv would show up in this list.
        QCOMPARE(QDir(m_dir->path()).entryList({ QStringLiteral("*.csv") }, QDir::Files),
            QStringList { QStringLiteral("halves.csv") });
        // Confirming an empty box selects the default path, as pathConfirmation() shows, so a
        // default log here would mean that the emptied box had been confirmed.
        QVERIFY(!QFile::exists(defaultLog() + QStringLiteral(".csv")));
    }

    // A saved line that cannot be a log path (a hand-edited settings file, a path cut short)
    // gives the default path, and the status line says why; closing saves that default.
    void savedPathRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        // clang-format off
        QTest::newRow("empty first line") << QByteArray("\r\nsecond\r\n") << "the path is empty";
        // The length is given because the text contains a NUL; without it the array would end
        // after "cut". The 10 bytes are 3 + 1 + 4 + 2.
        QTest::newRow("NUL") << QByteArray("cut\0rest\r\n", 10)
                             << "the path holds a control character";
        QTest::newRow("escape") << QByteArray("logs\x1bx\r\n")
                                << "the path holds a control character";
        // A QLineEdit holds 32767 characters by default, so 32768 is the first length that the box
        // would cut.
        QTest::newRow("longer than the text box holds")
            << QByteArray(32768, 'a') + "\r\n"
            << "the path is longer than the system allows";
        // clang-format on
    }
    void savedPathRefused()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        const QString ini = m_dir->filePath(QStringLiteral("5290.ini"));
        QVERIFY(writeFile(ini, content));
        makeWindow();
        QCOMPARE(control("destfile")->text(), defaultLog());
        QCOMPARE(m_window->destfile(), defaultLog());
        // The status names the settings file and the reason, so the operator can tell why the log
        // is not where it was expected.
        QCOMPARE(control("statusbox")->text(),
            QStringLiteral("Default log path used: %1: %2").arg(ini, reason));
        choosePort(1);
        m_rs232->deliver(QStringLiteral("!0110,0001,1.0\r"));
        // The default is in full use after the refusal and takes measurements; it is not just
        // shown in the box.
        QCOMPARE(readFile(defaultLog() + QStringLiteral(".csv")), QByteArray("0x0001,1.0\r\n"));
        QVERIFY(m_window->close());
        QCOMPARE(readFile(ini), defaultLog().toUtf8() + "\r\n");
    }

    void pathConfirmation()
    {
        makeWindow();
        QLineEdit *box = control("destfile");
        const QString run = m_dir->filePath(QStringLiteral("run1"));
        box->setText(run);
        // Return creates the log at once, before any measurement arrives, so a bad path is noticed
        // early.
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(QFile::exists(run + QStringLiteral(".csv")));
        QCOMPARE(box->text(), run);

        // The log created at start-up is removed, so finding it again below proves that confirming
        // the empty box made a new one.
        QFile::remove(defaultLog() + QStringLiteral(".csv"));
        box->clear();
        m_window->confirmPath();
        QCOMPARE(box->text(), defaultLog());
        QVERIFY(QFile::exists(defaultLog() + QStringLiteral(".csv")));

        // A path that fails stays in the box for the operator to correct, unlike an empty one,
        // which is replaced by the default.
        box->setText(m_dir->filePath(QStringLiteral("missing/run2")));
        m_window->confirmPath();
        QVERIFY(control("statusbox")->text().startsWith(QStringLiteral("Log file not created: ")));
        QCOMPARE(box->text(), m_dir->filePath(QStringLiteral("missing/run2")));
    }

    void countReset_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("resets");
        // clang-format off
        QTest::newRow("samples box resets") << 0 << true;
        QTest::newRow("pass box does nothing") << 1 << false;
        QTest::newRow("fail box does nothing") << 2 << false;
        // clang-format on
    }
    void countReset()
    {
        QFETCH(int, index);
        QFETCH(bool, resets);
        makeWindow();
        choosePort(1);
        // A marker that the next good frame should clear: the status is expected to be empty in
        // all three rows, including the two where the double click does nothing.
        m_window->setStatus(QStringLiteral("kept"));
        // 50.0 is above the default limit of 40.000, so this sample counts as a failure and turns
        // the reading red.
        m_rs232->deliver(QStringLiteral("!0110,00FF,50.0\r"));
        QCOMPARE(control("countbox(2)")->text(), QStringLiteral("1"));
        QCOMPARE(control("adc(0)")->palette().color(QPalette::Base), QColor(255, 0, 0));

        QTest::mouseDClick(control(index == 0   ? "countbox(0)"
                                   : index == 1 ? "countbox(1)"
                                                : "countbox(2)"),
            Qt::LeftButton);
        QCOMPARE(
            control("countbox(0)")->text(), resets ? QStringLiteral("0") : QStringLiteral("1"));
        QCOMPARE(
            control("countbox(2)")->text(), resets ? QStringLiteral("0") : QStringLiteral("1"));
        QCOMPARE(
            control("adc(1)")->text(), resets ? QStringLiteral("---") : QStringLiteral("0x00FF"));
        // A reset returns the reading to plain white along with its dashes; without one it keeps
        // the red of the failed sample.
        QCOMPARE(control("adc(1)")->palette().color(QPalette::Base),
            resets ? QColor(255, 255, 255) : QColor(255, 0, 0));
        // The red of the fail box is fixed and does not depend on the count, so it stays after a
        // reset.
        QCOMPARE(control("countbox(2)")->palette().color(QPalette::Base), QColor(255, 0, 0));
        QCOMPARE(control("statusbox")->text(), QString());
        // The reset affects the display alone; the line already logged stays.
        QCOMPARE(readFile(defaultLog() + QStringLiteral(".csv")), QByteArray("0x00FF,50.0\r\n"));
    }

    void commands_data()
    {
        QTest::addColumn<bool>("portOpen");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("beeps");
        QTest::addColumn<QString>("wordAfter");

        const QString noPort
            = QStringLiteral("Serial port error: Please select an active serial port before "
                             "attepmting to comunicate with your peripheral device!");
        // clang-format off
        QTest::newRow("get limit") << true << 0 << "WRITE" << "40.000" << QByteArray("$0050\r\n") << "" << 0 << "WRITE";
        // Reading the limit needs no confirmation word, so the empty word causes no beep; the
        // missing port is what gets reported.
        QTest::newRow("get limit without port") << false << 0 << "" << "40.000" << QByteArray() << noPort << 0 << "";
        // 40.000 is sent as 40000 thousandths, 9C40 in hex. The word is cleared after use, so each
        // change of the limit needs it typed again.
        QTest::newRow("set limit") << true << 1 << "WRITE" << "40.000" << QByteArray("$005100009C40\r\n") << "" << 0 << "";
        // 1.001 has no exact binary form, so the product with 1000 has to be rounded, not cut, to
        // give 1001, which is 3E9.
        QTest::newRow("set limit 1.001") << true << 1 << "WRITE" << "1.001" << QByteArray("$0051000003E9\r\n") << "" << 0 << "";
        // The word has to match in case as well as in length; a wrong one gives a beep, sends
        // nothing and is cleared.
        QTest::newRow("word in lower case") << true << 1 << "write" << "40.000" << QByteArray() << "" << 1 << "";
        QTest::newRow("word too short") << true << 1 << "WRIT" << "40.000" << QByteArray() << "" << 1 << "";
        QTest::newRow("no word") << true << 1 << "" << "40.000" << QByteArray() << "" << 1 << "";
        QTest::newRow("set limit without port") << false << 1 << "WRITE" << "40.000" << QByteArray() << noPort << 0 << "";
        // 2147484.000 is 2147484000 thousandths, above the 2147483647 a signed 32-bit number can
        // hold. Nothing is sent and the word is used up.
        QTest::newRow("limit out of range") << true << 1 << "WRITE" << "2147484.000" << QByteArray()
                                            << "Limit out of range: The test limit 2147484.000 uA cannot be sent: the device holds limits from -2147483.648 to 2147483.647 uA."
                                            << 0 << "";
        // clang-format on
    }
    void commands()
    {
        QFETCH(bool, portOpen);
        QFETCH(int, button);
        QFETCH(QString, word);
        QFETCH(QString, limit);
        makeWindow();
        if (portOpen)
            choosePort(1);
        QCOMPARE(m_window->ports().portopen(), portOpen);
        control("oktowrite")->setText(word);
        control("tlimit")->setText(limit);
        // Called directly, so no focus change comes before it and the limit text is used just as
        // the row gives it.
        m_window->commandClicked(button);
        QTEST(m_rs232->written, "sent");
        // value(0) gives an empty string when no message was raised, which matches the rows that
        // expect none.
        QTEST(m_messages.value(0), "message");
        QTEST(m_beeps, "beeps");
        QTEST(control("oktowrite")->text(), "wordAfter");
    }

    // A focused button answers Return, keypad Enter and Space; Return anywhere else clicks
    // no button, as none is the default one.
    void buttonKeys_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::addColumn<QByteArray>("sent");
        // clang-format off
        QTest::newRow("Return on Get Limit") << "Command1(0)" << int(Qt::Key_Return) << QByteArray("$0050\r\n");
        QTest::newRow("Enter on Get Limit") << "Command1(0)" << int(Qt::Key_Enter) << QByteArray("$0050\r\n");
        QTest::newRow("Space on Get Limit") << "Command1(0)" << int(Qt::Key_Space) << QByteArray("$0050\r\n");
        QTest::newRow("Return on Set Limit") << "Command1(1)" << int(Qt::Key_Return) << QByteArray("$005100009C40\r\n");
        QTest::newRow("Enter on Set Limit") << "Command1(1)" << int(Qt::Key_Enter) << QByteArray("$005100009C40\r\n");
        // Return here should tidy the limit and nothing more; no bytes may reach the port.
        QTest::newRow("Return in the limit box") << "tlimit" << int(Qt::Key_Return) << QByteArray();
        QTest::newRow("Return in the confirmation box") << "oktowrite" << int(Qt::Key_Return) << QByteArray();
        // clang-format on
    }
    void buttonKeys()
    {
        QFETCH(QString, button);
        QFETCH(int, key);
        makeWindow();
        choosePort(1);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QLineEdit *word = control("oktowrite");
        word->setFocus();
        QTRY_VERIFY(word->hasFocus());
        // The word is typed in every row. Without it, a stray click on Set Limit would only beep
        // and leave the port untouched, and the last two rows would miss it.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("WRITE"));
        QWidget *target = m_window->findChild<QWidget *>(button);
        target->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), target);
        // The keypad Enter key arrives with its own modifier on a real keyboard, so the test sends
        // it the same way.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key),
            key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QTEST(m_rs232->written, "sent");
        QVERIFY(m_messages.isEmpty());
    }

    void portList()
    {
        makeWindow();
        auto *list = control<QComboBox>("portselect");
        // The placeholder plus the two ports the fake offers.
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->itemText(1), QStringLiteral("COM3"));
        QCOMPARE(list->itemText(2), QStringLiteral("COM10"));
        QCOMPARE(list->itemData(2, Qt::ToolTipRole).toString(), QStringLiteral("/dev/fake/COM10"));

        // The result tells whether the name is a port in the list. "Select" is an entry too, but
        // it is refused because it stands for no port.
        QVERIFY(!m_window->choosePort(QStringLiteral("COM7")));
        QVERIFY(!m_window->choosePort(QStringLiteral("Select")));
        QVERIFY(m_window->choosePort(QStringLiteral("COM10")));
        QCOMPARE(list->currentIndex(), 2);
        QCOMPARE(m_rs232->calls.last(), QStringLiteral("open COM10 115200,n,8,1"));
        QVERIFY(m_window->ports().portopen());

        // Typed characters never reach the list.
        QTest::keyClicks(list, QStringLiteral("CS1"));
        // An ordinary combo box jumps to the entry that starts with a typed letter, which would
        // close one port and open another.
        QCOMPARE(list->currentIndex(), 2);

        // One press on "Port" is one scan; so is a double click.
        auto *refresh = control<QLabel>("portrefresh(10)");
        // Forgets the opens made by the first scan and by choosing COM10, so the count below
        // covers the clicks alone.
        m_rs232->calls.clear();
        // A real double click arrives as press, release, double click, release.
        QTest::mouseClick(refresh, Qt::LeftButton);
        QTest::mouseDClick(refresh, Qt::LeftButton);
        QTest::mouseRelease(refresh, Qt::LeftButton);
        // One scan makes 99 open attempts; a second one started by the double click would make it
        // 198.
        QCOMPARE(m_rs232->opens().size(), 99);
        // Scanning drops the current choice and closes the port that was open, so the operator has
        // to choose again.
        QCOMPARE(list->currentIndex(), 0);
        QCOMPARE(refresh->text(), QStringLiteral("Port"));
        QVERIFY(!m_window->ports().portopen());
    }

    // --port with a port the scan did not find: said where the operator looks.
    void portOptionNotListed()
    {
        makeWindow();
        uac::CommandLine options;
        options.port = QStringLiteral("COM7");
        uac::showWindows(*m_window, options);
        QCOMPARE(control("statusbox")->text(), QStringLiteral("COM7 is not in the port list"));
        QCOMPARE(control<QComboBox>("portselect")->currentIndex(), 0);
    }

    void openFailureShowsTheMessage()
    {
        makeWindow();
        // Removed after the scan, so COM10 is still listed but can no longer be opened, like a
        // device unplugged in between.
        m_rs232->available.remove(QStringLiteral("COM10"));
        choosePort(2);
        QCOMPARE(m_messages, QStringList { "Com port open error: COM10: no such port" });
        // The list returns to "Select", so it does not show a port that is not open.
        QCOMPARE(control<QComboBox>("portselect")->currentIndex(), 0);
        QVERIFY(!m_window->ports().portopen());
    }

    void lostPortIsReported()
    {
        makeWindow();
        choosePort(1);
        // Plays the part of a vanished device: the port is closed first, then the signal brings
        // the reason.
        m_rs232->closeport();
        emit m_rs232->portlost(QStringLiteral("COM3: device vanished"));
        QCOMPARE(
            control("statusbox")->text(), QStringLiteral("Port closed: COM3: device vanished"));
        QCOMPARE(control<QComboBox>("portselect")->currentIndex(), 0);
        QVERIFY(!m_window->ports().portopen());
        m_window->commandClicked(0);
        // This single message comes from the command that found no port; the loss itself was
        // reported in the status line, without a message.
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_rs232->written.isEmpty());
    }

    void measurementsReachTheWindow()
    {
        makeWindow();
        choosePort(1);
        control<QCheckBox>("beepenable")->setChecked(true);
        // Two frames arrive in one delivery with stray characters in front. Anything before the
        // "!" has to be skipped, and the first signal handles one frame only.
        m_rs232->deliver(QStringLiteral("zz!0110,1A2B,12.3456\r!0110,00FF,40.0006\r"));
        QCOMPARE(control("adc(0)")->text(), QStringLiteral("12.346"));
        QCOMPARE(control("adc(0)")->palette().color(QPalette::Base), QColor(0, 255, 0));
        // Signals again without new bytes, so the second frame has to come from what was kept
        // after the first.
        emit m_rs232->dataarrived();
        // 40.0006 is above the limit of 40.000 and is shown rounded as 40.001; it counts as a
        // failure.
        QCOMPARE(control("adc(0)")->text(), QStringLiteral("40.001"));
        QCOMPARE(control("adc(1)")->text(), QStringLiteral("0x00FF"));
        QCOMPARE(control("adc(1)")->palette().color(QPalette::Base), QColor(255, 0, 0));
        QCOMPARE(control("countbox(0)")->text(), QStringLiteral("2"));
        QCOMPARE(control("countbox(1)")->text(), QStringLiteral("1"));
        QCOMPARE(control("countbox(2)")->text(), QStringLiteral("1"));
        // One beep per measurement: the passing sample and the failing one each give one.
        QCOMPARE(m_beeps, 2);
        // The log keeps the digits as the device sent them, 12.3456, while the window shows
        // 12.346.
        QCOMPARE(readFile(defaultLog() + QStringLiteral(".csv")),
            QByteArray("0x1A2B,12.3456\r\n0x00FF,40.0006\r\n"));
    }
};

// Supplies main() with a QApplication, which widgets need. The .moc file has to be included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
