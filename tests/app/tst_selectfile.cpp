/*
 * Drives a SelectFile window with simulated mouse clicks and keystrokes and compares what it then
 * lists, collects, reports and shows. Each test row works on its own temporary folder and its own
 * window, both made before the row and destroyed after it. A test fills the folder, hands it to
 * the window with setPath(), shows the window where input needs it, acts through the click helpers
 * and reads the results back through the window's accessors and its named child widgets. Error
 * beeps go to a counter instead of a speaker, so a test can demand one or none.
 */
#include "app/dialogs/selectfile.h"
#include "util/controlchars.h"
#include "util/messages.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using uac::SelectFile;

namespace {

enum class Gesture { EnterFolder, ChooseDrive, Cancel, CloseFromTitleBar, Escape, Ok };
enum class Obstacle { FolderVanished, FolderLocked, DriveVanished };

// Creates empty files. Each one is closed at the end of its loop pass. A file that cannot be
// opened fails the test, but QVERIFY2 returns only from this helper, not from the calling test.
void touch(const QString &folder, const QStringList &names)
{
    for (const QString &name : names) {
        QFile file(QDir(folder).filePath(name));
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.fileName()));
    }
}

// Keeps the row order, so comparing with a fixed list checks sorting as well as filtering.
QStringList entries(const QListWidget *list)
{
    QStringList names;
    for (int row = 0; row < list->count(); ++row)
        names << list->item(row)->text();
    return names;
}

} // namespace

// Test columns store these enums in a QVariant, which needs them known as meta-types. The macro
// has to stand at global scope, after the unnamed namespace has closed.
Q_DECLARE_METATYPE(Gesture)
Q_DECLARE_METATYPE(Obstacle)

class TestSelectFile : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test recognises these three names: the first runs once before all tests, the other two
    // run around every test function and again around every data row.
    void initTestCase();
    void init();
    void cleanup();

    // Every private slot is run as a test, except that a slot ending in _data supplies the rows
    // for the slot of the same name without that ending.
    void layout_data();
    void layout();
    void windowSettings();
    void tabOrder();

    void doubleClick_data();
    void doubleClick();
    void afterCollection_data();
    void afterCollection();
    void modalCaller();
    void modalKeys_data();
    void modalKeys();

    void patternOnActivation_data();
    void patternOnActivation();
    void typingFilters_data();
    void typingFilters();
    void everyKeystrokeRefilters();

    void enterAndLeaveFolders();
    void enterKey_data();
    void enterKey();
    void unreadable_data();
    void unreadable();

private:
    // Finds a child by type and object name, so the object names in the window are part of what
    // these tests depend on. A wrong name or type gives a null pointer. Usable only between init()
    // and cleanup(), while m_window exists.
    template <typename W> W *control(const char *name) const
    {
        return m_window->findChild<W *>(QString::fromLatin1(name));
    }
    QListWidget *filelist() const { return control<QListWidget>("filelist"); }
    QTreeWidget *dirlist() const { return control<QTreeWidget>("dirlist"); }
    QComboBox *drivelist() const { return control<QComboBox>("drivelist"); }
    QLineEdit *filemask() const { return control<QLineEdit>("filemask"); }

    // The helpers stay out of the slots section, or Qt Test would run showWindow() as a test of
    // its own.
    void showWindow();
    void clickFile(const QString &name, Qt::KeyboardModifiers modifiers = {});
    void doubleClickFile(const QString &name, Qt::KeyboardModifiers modifiers = {});
    void enterFolder(const QString &caption);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<SelectFile> m_window;
    // Beeps since the last init(). The handler that counts them captures this object.
    int m_beeps = 0;
};

void TestSelectFile::initTestCase()
{
    // Runs once, before the first window is built. The one beep handler serves all tests, so
    // init() only has to reset the counter.
    uac::initchars();
    uac::setBeepHandler([this] { ++m_beeps; });
}

void TestSelectFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // A failure here keeps Qt Test from running the test function, so no test body meets the null
    // m_window that cleanup() left behind.
    QVERIFY(m_dir->isValid());
    m_window = std::make_unique<SelectFile>();
    // Reset last, so a beep during construction would not count against the test.
    m_beeps = 0;
}

void TestSelectFile::cleanup()
{
    // The window goes first, so it never outlives the folder it is showing.
    m_window.reset();
    m_dir.reset();
}

void TestSelectFile::showWindow()
{
    m_window->show();
    // Clicks are aimed with item rectangles, which are dependable only once the window is really
    // on screen and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

// A name of the file list, or "" for the empty space below the entries.
void TestSelectFile::clickFile(const QString &name, Qt::KeyboardModifiers modifiers)
{
    QListWidget *list = filelist();
    // Four pixels above the bottom edge of the list. This is empty space only while the entries do
    // not reach that far down, so tests that click "" must keep the list short.
    QPoint at(list->viewport()->width() / 2, list->viewport()->height() - 4);
    if (!name.isEmpty()) {
        const QList<QListWidgetItem *> found = list->findItems(name, Qt::MatchExactly);
        // Demands exactly one match, so an ambiguous or filtered-out name fails here and does not
        // lead to a click on the wrong row.
        QCOMPARE(found.size(), 1);
        at = list->visualItemRect(found.first()).center();
    }
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, at);
}

// Like the operator's double-click: a click, then the second click that makes it double.
void TestSelectFile::doubleClickFile(const QString &name, Qt::KeyboardModifiers modifiers)
{
    // The first click carries the same modifiers as the second, so with Shift it already extends
    // the selection from the entry clicked before.
    clickFile(name, modifiers);
    QListWidget *list = filelist();
    QPoint at(list->viewport()->width() / 2, list->viewport()->height() - 4);
    if (!name.isEmpty())
        at = list->visualItemRect(list->findItems(name, Qt::MatchExactly).first()).center();
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, modifiers, at);
}

// Searches the whole tree, including the chain of parent folders, so the caption must be unique at
// every level. This lets the same helper go down into a subfolder or up to a parent. The row must
// also be expanded into view, since an item under a collapsed parent has an empty rectangle to
// click.
void TestSelectFile::enterFolder(const QString &caption)
{
    QTreeWidget *tree = dirlist();
    const QList<QTreeWidgetItem *> found
        = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(found.size(), 1);
    const QPoint at = tree->visualItemRect(found.first()).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
}

void TestSelectFile::layout_data()
{
    // Places and sizes in twips, as the window was drawn.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips");
    // Compared only for labels, buttons, line edits and plain text boxes. For the file list,
    // directory tree and drive box the empty string is a mere filler.
    QTest::addColumn<QString>("caption");

    // clang-format off
    QTest::newRow("filename") << "filename" << QRect(45, 45, 2685, 780) << "";
    QTest::newRow("Label1") << "Label1" << QRect(45, 900, 1095, 255) << "Files: ";
    QTest::newRow("filecount") << "filecount" << QRect(495, 855, 945, 285) << "";
    QTest::newRow("filemask") << "filemask" << QRect(1500, 855, 1215, 285) << "";
    QTest::newRow("filelist") << "filelist" << QRect(45, 1170, 2715, 4770) << "";
    QTest::newRow("Label2") << "Label2" << QRect(2820, 45, 1335, 255) << "Directories:";
    QTest::newRow("dirlist") << "dirlist" << QRect(2820, 240, 2430, 4365) << "";
    QTest::newRow("Label3") << "Label3" << QRect(2805, 4635, 630, 255) << "Drives";
    QTest::newRow("drivelist") << "drivelist" << QRect(2805, 4860, 2445, 315) << "";
    QTest::newRow("okbutton") << "okbutton" << QRect(2820, 5220, 2430, 330) << "OK";
    QTest::newRow("cancelbutton") << "cancelbutton" << QRect(2820, 5640, 2430, 330) << "Cancel";
    // clang-format on
}

void TestSelectFile::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    QFETCH(QString, caption);

    const QWidget *widget = m_window->findChild<QWidget *>(name);
    QVERIFY(widget);
    // Fifteen twips make one pixel at 96 dpi. Every number in the table divides evenly:
    // cancelbutton's 2820, 5640, 2430, 330 becomes 188, 376, 162, 22 pixels. The window need not
    // be shown for this.
    QCOMPARE(widget->geometry(),
        QRect(twips.left() / 15, twips.top() / 15, twips.width() / 15, twips.height() / 15));
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        QCOMPARE(label->text(), caption);
    else if (const auto *button = qobject_cast<const QPushButton *>(widget))
        QCOMPARE(button->text(), caption);
    else if (const auto *box = qobject_cast<const QLineEdit *>(widget))
        QCOMPARE(box->text(), caption);
    else if (const auto *text = qobject_cast<const QPlainTextEdit *>(widget))
        QCOMPARE(text->toPlainText(), caption);
}

// Builds a second window with an owner, because the one from init() has none and centring over the
// owner could not be checked.
void TestSelectFile::windowSettings()
{
    QWidget owner;
    owner.setGeometry(100, 60, 600, 500); // well inside the screen, so nothing is clamped
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    SelectFile window(&owner);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(window.objectName(), QStringLiteral("selectfile"));
    QCOMPARE(window.windowTitle(), QStringLiteral(" "));
    // 356 by 416 pixels. Equal minimum and maximum sizes on the next line mean the operator cannot
    // resize it.
    QCOMPARE(window.size(), QSize(5340 / 15, 6240 / 15));
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QVERIFY(
        !(window.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(window.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!window.windowIcon().isNull());
    QCOMPARE(window.palette().color(QPalette::WindowText), QColor(64, 0, 64));
    const QPoint offCentre = window.frameGeometry().center() - owner.frameGeometry().center();
    // Halving odd sizes and frame widths may shift the centre a little, so the horizontal and
    // vertical offsets together may reach two pixels: 1,1 passes and 2,1 fails.
    QVERIFY2(offCentre.manhattanLength() <= 2,
        qPrintable(QStringLiteral("%1,%2").arg(offCentre.x()).arg(offCentre.y())));

    // `filecount` lies over the end of "Files: ".
    const QPoint overlap(1000 / 15, 930 / 15);
    // The integer division gives the point 66,62, which lies inside both Label1 (x 3 to 75, y 60
    // to 76) and filecount (x 33 to 95, y 57 to 75). childAt() returns the topmost child, so this
    // checks the stacking order.
    QCOMPARE(window.childAt(overlap)->objectName(), QStringLiteral("filecount"));
}

void TestSelectFile::tabOrder()
{
    // Eight controls, with the first repeated at the end to prove that Tab wraps around. Nine
    // names therefore take eight key presses.
    const QStringList expected { "dirlist", "filelist", "drivelist", "filename", "okbutton",
        "cancelbutton", "filemask", "filecount", "dirlist" };
    showWindow();
    // Focus arrives through the event loop after the window is exposed, so the check retries until
    // it is there.
    QTRY_COMPARE(QApplication::focusWidget(), dirlist());
    QStringList visited { QApplication::focusWidget()->objectName() };
    for (int step = 1; step < expected.size(); ++step) {
        // The key goes to whichever control has focus now, so a control that swallows Tab shows up
        // as a repeated name in visited.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, expected);
}

void TestSelectFile::doubleClick_data()
{
    // "click" gets a plain click, then "doubleClick" gets the double-click with the modifiers. In
    // the first row, c.txt followed by Shift on a.txt selects upwards, yet the names must come out
    // in list order, joined by CR LF.
    QTest::addColumn<QString>("click");
    QTest::addColumn<QString>("doubleClick");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("filename");
    QTest::addColumn<QString>("filecount");

    // clang-format off
    QTest::newRow("three entries, in list order")
        << "c.txt"
        << "a.txt" << Qt::KeyboardModifiers(Qt::ShiftModifier) << "a.txt\r\nb.txt\r\nc.txt"
        << "3";
    QTest::newRow("one entry") << "b.txt"
                               << "b.txt" << Qt::KeyboardModifiers() << "b.txt"
                               << "1";
    // Both clicks land below the entries, so the selection is empty. The d.txt collected
    // beforehand must give way to an empty name and a count of "0".
    QTest::newRow("no entry") << ""
                              << "" << Qt::KeyboardModifiers() << ""
                              << "0";
    // clang-format on
}

void TestSelectFile::doubleClick()
{
    QFETCH(QString, click);
    QFETCH(QString, doubleClick);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, filename);
    QFETCH(QString, filecount);

    touch(m_dir->path(), { "a.txt", "b.txt", "c.txt", "d.txt" });
    QVERIFY(m_window->setPath(m_dir->path()));
    showWindow();
    QCOMPARE(entries(filelist()), QStringList({ "a.txt", "b.txt", "c.txt", "d.txt" }));

    // An earlier collection is replaced, whatever the new one holds.
    doubleClickFile("d.txt");
    QCOMPARE(m_window->filename(), QStringLiteral("d.txt"));

    clickFile(click);
    doubleClickFile(doubleClick, modifiers);
    QCOMPARE(m_window->filename(), filename);
    QCOMPARE(m_window->filecount(), filecount);
    // The count must agree in the accessor and in the box the operator sees.
    QCOMPARE(control<QLineEdit>("filecount")->text(), filecount);
    QVERIFY2(m_window->isVisible(), "a double-click does not hide the window");
}

void TestSelectFile::afterCollection_data()
{
    // "filename" is what remains of the two collected names after the gesture. Only OK keeps them,
    // and only the folder and drive changes leave the window open.
    QTest::addColumn<Gesture>("gesture");
    QTest::addColumn<QString>("filename");
    QTest::addColumn<bool>("visible");

    // clang-format off
    QTest::newRow("change of folder") << Gesture::EnterFolder << "" << true;
    QTest::newRow("choice of drive") << Gesture::ChooseDrive << "" << true;
    QTest::newRow("Cancel") << Gesture::Cancel << "" << false;
    QTest::newRow("closed from the title bar") << Gesture::CloseFromTitleBar << "" << false;
    QTest::newRow("Escape") << Gesture::Escape << "" << false;
    QTest::newRow("OK") << Gesture::Ok << "a.txt\r\nb.txt" << false;
    // clang-format on
}

void TestSelectFile::afterCollection()
{
    QFETCH(Gesture, gesture);
    QFETCH(QString, filename);
    QFETCH(bool, visible);

    touch(m_dir->path(), { "a.txt", "b.txt" });
    QVERIFY(QDir(m_dir->path()).mkdir("sub"));
    QVERIFY(QDir(m_dir->path()).mkdir("volume"));
    QVERIFY(m_window->setPath(m_dir->path()));
    showWindow();
    clickFile("a.txt");
    doubleClickFile("b.txt", Qt::ShiftModifier);
    QCOMPARE(m_window->filename(), QStringLiteral("a.txt\r\nb.txt"));

    // Stays the starting folder unless the gesture is one of the two that move elsewhere.
    QString path = m_dir->path();
    switch (gesture) {
    case Gesture::EnterFolder:
        enterFolder("sub");
        path = m_dir->filePath("sub");
        break;
    case Gesture::ChooseDrive:
        // A folder stands in for a drive of its own, so the test needs no second medium.
        drivelist()->addItem("volume", m_dir->filePath("volume"));
        // The added entry is the last one, and selecting it fires the same change signal as a
        // choice by hand. Its item data holds the folder that path() must report afterwards.
        drivelist()->setCurrentIndex(drivelist()->count() - 1);
        path = m_dir->filePath("volume");
        break;
    case Gesture::Cancel:
        QTest::mouseClick(control<QPushButton>("cancelbutton"), Qt::LeftButton);
        break;
    case Gesture::CloseFromTitleBar:
        QVERIFY(m_window->close());
        break;
    case Gesture::Escape:
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        break;
    case Gesture::Ok:
        QTest::mouseClick(control<QPushButton>("okbutton"), Qt::LeftButton);
        break;
    }
    QCOMPARE(m_window->filename(), filename);
    // The count stays at 2 for every gesture, even where the names have been cleared, so it does
    // not tell whether anything is still chosen.
    QCOMPARE(m_window->filecount(), QStringLiteral("2"));
    QCOMPARE(m_window->isVisible(), visible);
    QCOMPARE(m_window->path(), path);
    QCOMPARE(m_beeps, 0);
}

void TestSelectFile::modalCaller()
{
    touch(m_dir->path(), { "report.csv", "notes.txt" });
    m_window->setPath(m_dir->path());
    m_window->setPattern("*.csv");
    // exec() blocks until the window is done, so the operator's actions are queued first. The zero
    // timer fires inside exec()'s own event loop, after the window has been shown, and the click
    // on OK ends the wait.
    QTimer::singleShot(0, this, [this] {
        doubleClickFile("report.csv");
        QTest::mouseClick(control<QPushButton>("okbutton"), Qt::LeftButton);
    });
    QCOMPARE(m_window->exec(), int(QDialog::Accepted));
    QCOMPARE(m_window->filename(), QStringLiteral("report.csv"));
    QCOMPARE(m_window->filecount(), QStringLiteral("1"));
    QCOMPARE(filemask()->text(), QStringLiteral("*.csv"));
}

void TestSelectFile::patternOnActivation_data()
{
    // A null pattern means setPattern() is not called at all, which is different from setting an
    // empty one. "shown" is then the default, "*". The rows with d.CSV also require matching to
    // ignore case.
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("files");

    // clang-format off
    QTest::newRow("pattern set by the caller") << "*.csv"
                                               << "*.csv" << QStringList { "b.csv", "d.CSV" };
    QTest::newRow("several patterns") << "*.txt;*.csv"
                                      << "*.txt;*.csv" << QStringList { "a.txt", "b.csv", "d.CSV" };
    QTest::newRow("no pattern set: every file")
        << QString() << "*" << QStringList { "a.txt", "b.csv", "c", "d.CSV" };
    // clang-format on
}

void TestSelectFile::patternOnActivation()
{
    QFETCH(QString, pattern);
    QFETCH(QString, shown);
    QFETCH(QStringList, files);

    touch(m_dir->path(), { "a.txt", "b.csv", "c", "d.CSV" });
    m_window->setPath(m_dir->path());
    if (!pattern.isNull())
        m_window->setPattern(pattern);
    // The pattern is known at once, but its box stays empty until the window is activated.
    QCOMPARE(m_window->pattern(), shown);
    QCOMPARE(filemask()->text(), QString());

    showWindow();
    // Activation is delivered through the event loop, hence the retry.
    QTRY_COMPARE(filemask()->text(), shown);
    QCOMPARE(m_window->pattern(), shown);
    QCOMPARE(entries(filelist()), files);
}

void TestSelectFile::typingFilters_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("files");

    // clang-format off
    QTest::newRow("one extension") << "*.txt" << QStringList { "a.txt", "e.txt" };
    QTest::newRow("two patterns") << "*.txt;*.cfg" << QStringList { "a.txt", "c.cfg", "e.txt" };
    // Blanks around each pattern are ignored when matching. The result follows the names, not the
    // order of the patterns: a.txt comes before c.cfg although *.cfg was typed first.
    QTest::newRow("blanks around patterns") << " *.cfg ; a* " << QStringList { "a.txt", "c.cfg" };
    QTest::newRow("one character wildcard") << "?.csv" << QStringList { "b.csv" };
    QTest::newRow("no match") << "*.xls" << QStringList {};
    QTest::newRow("empty pattern: every file")
        << "" << QStringList { "a.txt", "b.csv", "c.cfg", "e.txt", "readme" };
    // clang-format on
}

void TestSelectFile::typingFilters()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, files);

    touch(m_dir->path(), { "a.txt", "b.csv", "c.cfg", "e.txt", "readme" });
    // A folder whose name matches *.txt must never turn up among the files.
    QVERIFY(QDir(m_dir->path()).mkdir("folder.txt"));
    m_window->setPath(m_dir->path());
    showWindow();
    // Waits until activation has filled the box, since a later fill would overwrite the typed
    // text.
    QTRY_COMPARE(filemask()->text(), QStringLiteral("*"));

    filemask()->setFocus();
    filemask()->selectAll();
    // Empties the box by hand. In the row with nothing to type, this key press alone has to
    // trigger the refilter.
    QTest::keyClick(filemask(), Qt::Key_Backspace);
    QTest::keyClicks(filemask(), typed);
    QCOMPARE(filemask()->text(), typed);
    // The pattern is reported exactly as typed, blanks included.
    QCOMPARE(m_window->pattern(), typed);
    QCOMPARE(entries(filelist()), files);
}

void TestSelectFile::everyKeystrokeRefilters()
{
    touch(m_dir->path(), { "a.txt", "b.csv", "c.cfg", "readme" });
    m_window->setPath(m_dir->path());
    showWindow();
    filemask()->setFocus();
    filemask()->selectAll();

    const QStringList all { "a.txt", "b.csv", "c.cfg", "readme" };
    // The box grows to "*.c*" and shrinks back to "*", with the list checked after each key. "*."
    // and "*.c" match nothing, because no file name ends that way, while "*.c*" finds b.csv and
    // c.cfg.
    const QList<QPair<QChar, QStringList>> steps {
        { u'*', all },
        { u'.', {} },
        { u'c', {} },
        { u'*', { "b.csv", "c.cfg" } },
        { u'\b', {} },
        { u'\b', {} },
        { u'\b', all },
    };
    for (const auto &[key, files] : steps) {
        // The backspace character in the table only marks a key press; the other entries are typed
        // as characters.
        if (key == u'\b')
            QTest::keyClick(filemask(), Qt::Key_Backspace);
        else
            QTest::keyClick(filemask(), key.toLatin1());
        QCOMPARE(entries(filelist()), files);
    }
}

void TestSelectFile::enterAndLeaveFolders()
{
    const QString sub = m_dir->filePath("sub");
    QVERIFY(QDir(m_dir->path()).mkpath("sub/deeper"));
    touch(m_dir->path(), { "top.txt" });
    touch(sub, { "inner.txt" });
    m_window->setPath(m_dir->path());
    showWindow();

    enterFolder("sub");
    QCOMPARE(m_window->path(), sub);
    QCOMPARE(entries(filelist()), QStringList { "inner.txt" });
    // The folder chain from the root down to here, then the folders inside.
    QTreeWidgetItem *here = dirlist()->currentItem();
    QCOMPARE(here->text(0), QStringLiteral("sub"));
    // Only "deeper" is expected, since inner.txt belongs in the file list and not in the tree.
    QCOMPARE(here->childCount(), 1);
    QCOMPARE(here->child(0)->text(0), QStringLiteral("deeper"));
    QCOMPARE(here->parent()->text(0), QFileInfo(m_dir->path()).fileName());
    QTreeWidgetItem *root = here;
    while (root->parent())
        root = root->parent();
    // The topmost caption uses the platform's separators, so it is compared in native form.
    QCOMPARE(root->text(0), QDir::toNativeSeparators(QDir::rootPath()));

    // Going up means double-clicking the parent in the same tree.
    enterFolder(QFileInfo(m_dir->path()).fileName());
    QCOMPARE(m_window->path(), m_dir->path());
    QCOMPARE(entries(filelist()), QStringList { "top.txt" });
    QCOMPARE(m_beeps, 0);
}

void TestSelectFile::modalKeys_data()
{
    // "result" and "filename" are never fetched by name in the test, because QTEST looks up the
    // column itself.
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("filename");
    // clang-format off
    QTest::newRow("Return on OK") << "okbutton" << int(Qt::Key_Return) << int(QDialog::Accepted) << "report.csv";
    QTest::newRow("keypad Enter on OK") << "okbutton" << int(Qt::Key_Enter) << int(QDialog::Accepted) << "report.csv";
    QTest::newRow("Space on OK") << "okbutton" << int(Qt::Key_Space) << int(QDialog::Accepted) << "report.csv";
    QTest::newRow("Return on Cancel") << "cancelbutton" << int(Qt::Key_Return) << int(QDialog::Rejected) << "";
    // clang-format on
}

// The operator confirms from the keyboard while a caller waits in exec().
void TestSelectFile::modalKeys()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    touch(m_dir->path(), { "report.csv" });
    m_window->setPath(m_dir->path());
    // Capturing locals by reference works because the timer fires while exec() is still running
    // inside this function. The keypad modifier is added for Key_Enter, as it would come from a
    // real keypad.
    QTimer::singleShot(0, this, [&] {
        doubleClickFile("report.csv");
        auto *target = m_window->findChild<QPushButton *>(button);
        target->setFocus();
        // No early return from here: the caller waits in exec() until the window is done.
        if (QTest::qWaitFor([&] { return QApplication::focusWidget() == target; }))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key),
                key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        // -1 is neither Accepted (1) nor Rejected (0), so the result comparison is certain to
        // fail.
        if (m_window->isVisible()) // no focus, or the key was ignored: end the wait so the test can
                                   // fail
            m_window->done(-1);
    });
    QTEST(m_window->exec(), "result");
    QTEST(m_window->filename(), "filename");
}

void TestSelectFile::enterKey_data()
{
    QTest::addColumn<QString>("focus");
    // Relative to the temporary folder; an empty string means the window stays where it is.
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QString>("filename");

    // clang-format off
    QTest::newRow("in the pattern box: nothing") << "filemask"
                                                 << "" << true << "a.txt";
    QTest::newRow("in the directory list: enters the folder") << "dirlist"
                                                              << "sub" << true << "";
    QTest::newRow("on OK: hides") << "okbutton"
                                  << "" << false << "a.txt";
    QTest::newRow("on Cancel: nothing chosen") << "cancelbutton"
                                               << "" << false << "";
    // clang-format on
}

void TestSelectFile::enterKey()
{
    QFETCH(QString, focus);
    QFETCH(QString, path);
    QFETCH(bool, visible);
    QFETCH(QString, filename);

    QVERIFY(QDir(m_dir->path()).mkdir("sub"));
    touch(m_dir->path(), { "a.txt" });
    m_window->setPath(m_dir->path());
    showWindow();
    doubleClickFile("a.txt");
    // Makes "sub" current without entering it. Only Return in the directory list may go there; the
    // other rows require the path to stay unchanged with "sub" still current.
    dirlist()->setCurrentItem(dirlist()->findItems("sub", Qt::MatchRecursive).first());
    QWidget *box = m_window->findChild<QWidget *>(focus);
    box->setFocus();
    // A default OK button would take the Return pressed in the pattern box and hide the window,
    // which the first row forbids.
    QVERIFY(!control<QPushButton>("okbutton")->isDefault());

    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(m_window->isVisible(), visible);
    // cleanPath() drops a trailing slash, so an empty column compares equal to the folder itself.
    QCOMPARE(m_window->path(), QDir::cleanPath(m_dir->filePath(path)));
    QCOMPARE(m_window->filename(), filename);
}

void TestSelectFile::unreadable_data()
{
    QTest::addColumn<Obstacle>("obstacle");

    // clang-format off
    QTest::newRow("folder vanished after listing") << Obstacle::FolderVanished;
    QTest::newRow("folder without permission") << Obstacle::FolderLocked;
    QTest::newRow("drive that cannot be read") << Obstacle::DriveVanished;
    // clang-format on
}

void TestSelectFile::unreadable()
{
    QFETCH(Obstacle, obstacle);

    const QString sub = m_dir->filePath("sub");
    QVERIFY(QDir(m_dir->path()).mkdir("sub"));
    touch(m_dir->path(), { "a.txt" });
    touch(sub, { "inner.txt" });
    m_window->setPath(m_dir->path());
    showWindow();
    doubleClickFile("a.txt");
    // Remembered so the test can tell that the drive box returns to it after a failed choice.
    const QString drive = drivelist()->currentText();
    // Restores access on every way out, including a failed check or a skip, so that cleanup() can
    // delete the temporary folder. If the folder has vanished, the call merely fails.
    const auto unlock = qScopeGuard([&] {
        QFile::setPermissions(sub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });

    switch (obstacle) {
    case Obstacle::FolderVanished:
        // Removed behind the window's back: the tree still offers "sub", so enterFolder() finds it
        // and the window meets the failure only on entering.
        QVERIFY(QDir(sub).removeRecursively());
        enterFolder("sub");
        QVERIFY2(dirlist()->findItems("sub", Qt::MatchRecursive).isEmpty(),
            "the vanished folder is no longer offered");
        break;
    case Obstacle::FolderLocked:
        QVERIFY(QFile::setPermissions(sub, {}));
        // A privileged account ignores permission bits, so the obstacle would not exist and the
        // checks below would mean nothing.
        if (QFileInfo(sub).isReadable() && QFileInfo(sub).isExecutable())
            QSKIP("this account reads every folder whatever its permissions");
        enterFolder("sub");
        break;
    case Obstacle::DriveVanished:
        // No folder named "gone" is ever created, so choosing this entry has to fail.
        drivelist()->addItem("gone", m_dir->filePath("gone"));
        drivelist()->setCurrentIndex(drivelist()->count() - 1);
        break;
    }

    // Exactly one beep per failure. Putting the drive box or the tree back must not trigger a
    // second attempt that beeps again.
    QCOMPARE(m_beeps, 1);
    QCOMPARE(m_window->path(), m_dir->path());
    // Each tree item keeps its full path under UserRole, and the current one must again be the
    // folder being shown.
    QCOMPARE(dirlist()->currentItem()->data(0, Qt::UserRole).toString(), m_dir->path());
    QCOMPARE(drivelist()->currentText(), drive);
    QCOMPARE(entries(filelist()), QStringList { "a.txt" });
    // A successful change of folder clears the collected names; a failed one must leave them
    // alone.
    QCOMPARE(m_window->filename(), QStringLiteral("a.txt"));
    QVERIFY(m_window->isVisible());

    // Still usable afterwards.
    doubleClickFile("a.txt");
    QCOMPARE(m_window->filecount(), QStringLiteral("1"));
}

// Supplies main() with an application object and runs the slots. The include after it brings in
// the meta-object code for a Q_OBJECT class defined in a .cpp file, and has to follow the class.
QTEST_MAIN(TestSelectFile)
#include "tst_selectfile.moc"
