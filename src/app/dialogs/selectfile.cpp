#include "app/dialogs/selectfile.h"

#include "app/enterbutton.h"
#include "app/layoutfont.h"
#include "app/layouttable.h"
#include "util/controlchars.h"
#include "util/messages.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStorageInfo>
#include <QStyle>
#include <QTreeWidget>
#include <array>
#include <type_traits>

namespace uac {

namespace {

using K = ControlKind;

constexpr int clientWidth = 5340; // twips
constexpr int clientHeight = 6240;

constexpr std::array<ControlSpec, 11> controls { {
    { "filename", -1, K::TextBox, "", 45, 45, 2685, 780 },
    { "Label1", -1, K::Label, "Files: ", 45, 900, 1095, 255 },
    { "filecount", -1, K::TextBox, "", 495, 855, 945, 285 },
    { "filemask", -1, K::TextBox, "", 1500, 855, 1215, 285 },
    { "filelist", -1, K::FileList, "", 45, 1170, 2715, 4770 },
    { "Label2", -1, K::Label, "Directories:", 2820, 45, 1335, 255 },
    { "dirlist", -1, K::DirList, "", 2820, 240, 2430, 4365 },
    { "Label3", -1, K::Label, "Drives", 2805, 4635, 630, 255 },
    { "drivelist", -1, K::DriveList, "", 2805, 4860, 2445, 315 },
    { "okbutton", -1, K::Button, "OK", 2820, 5220, 2430, 330 },
    { "cancelbutton", -1, K::Button, "Cancel", 2820, 5640, 2430, 330 },
} };

constexpr std::array<const char *, 8> focusOrder { "dirlist", "filelist", "drivelist", "filename",
    "okbutton", "cancelbutton", "filemask", "filecount" };

// Without a pattern from the caller the file list shows every file.
constexpr char16_t defaultPattern[] = u"*";

const QColor textColour(64, 0, 64);

// Gives a widget its name, place, size and caption from the layout table.
template <typename W> W *place(W *widget, const char *name)
{
    const ControlSpec &control = findControl(controls, name);
    widget->setObjectName(controlName(control));
    widget->setGeometry(pixelRect(control));
    if constexpr (std::is_base_of_v<QAbstractButton, W> || std::is_base_of_v<QLabel, W>)
        widget->setText(QString::fromLatin1(control.caption));
    return widget;
}

// A folder with a sheet of paper, so the chooser is told apart from the main window.
QIcon chooserIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(textColour, 1.5));
    p.setBrush(QColor(232, 192, 72));
    p.drawRoundedRect(QRectF(2.5, 6.5, 12, 6), 2, 2);
    p.drawRect(QRectF(2.5, 9.5, 27, 19));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9.5, 3.5, 15, 19));
    for (int y = 8; y <= 16; y += 4)
        p.drawLine(QPointF(12, y + 0.5), QPointF(22, y + 0.5));
    p.setBrush(QColor(240, 208, 96));
    p.drawRect(QRectF(2.5, 14.5, 27, 14));
    return QIcon(pixmap);
}

// The folder chain is always open and cannot be folded, so no branch marks are drawn.
class FolderTree : public QTreeWidget
{
public:
    using QTreeWidget::QTreeWidget;

protected:
    void drawBranches(QPainter *, const QRect &, const QModelIndex &) const override { }
};

QStringList patternList(const QString &pattern)
{
    QStringList patterns;
    for (const QString &part : pattern.split(u';')) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            patterns << trimmed;
    }
    return patterns;
}

// A folder can be shown only when it can be listed and entered.
bool readableFolder(const QString &folder)
{
    const QFileInfo info(folder);
    return info.isDir() && info.isReadable() && info.isExecutable();
}

QString folderCaption(const QString &folder)
{
    const QString name = QFileInfo(folder).fileName();
    return name.isEmpty() ? QDir::toNativeSeparators(folder) : name;
}

} // namespace

SelectFile::SelectFile(QWidget *owner)
    : QDialog(owner,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
            | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_pattern(QString::fromUtf16(defaultPattern))
{
    setObjectName(QStringLiteral("selectfile"));
    setWindowTitle(QStringLiteral(" "));
    setWindowIcon(chooserIcon());
    setFixedSize(twipsToPixels(clientWidth), twipsToPixels(clientHeight));

    setFont(layoutFont(8.25));
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, textColour);
    setPalette(colours);

    buildControls();
    fillDriveList();

    m_path = QDir::cleanPath(QDir::currentPath());
    fillDirList();
    fillFileList();
    showDriveOf(m_path);
}

void SelectFile::buildControls()
{
    m_filename = place(new QPlainTextEdit(this), "filename");
    m_filename->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_filename->setTabChangesFocus(true);

    m_filecount = place(new QLineEdit(this), "filecount");
    m_filemask = place(new QLineEdit(this), "filemask");

    m_filelist = place(new QListWidget(this), "filelist");
    m_filelist->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_filelist->viewport()->installEventFilter(this);

    m_dirlist = place(new FolderTree(this), "dirlist");
    m_dirlist->setHeaderHidden(true);
    m_dirlist->setRootIsDecorated(false);
    m_dirlist->setItemsExpandable(false);
    m_dirlist->setIndentation(12);

    m_drivelist = place(new QComboBox(this), "drivelist");
    // Neither button is the default one: Enter acts only on a button that has the focus.
    m_okbutton = place(new EnterButton(this), "okbutton");
    m_cancelbutton = place(new EnterButton(this), "cancelbutton");

    for (const ControlSpec &control : controls) {
        if (control.kind != K::Label)
            continue;
        QLabel *label = place(new QLabel(this), control.name);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Labels lie beneath the boxes: `filecount` covers the end of "Files: ".
        label->lower();
    }

    QWidget *previous = nullptr;
    for (const char *name : focusOrder) {
        QWidget *next = findChild<QWidget *>(QString::fromLatin1(name));
        if (previous)
            setTabOrder(previous, next);
        previous = next;
    }
    m_dirlist->setFocus();

    connect(m_filemask, &QLineEdit::textChanged, this, &SelectFile::setPattern);
    connect(m_dirlist, &QTreeWidget::itemActivated, this, &SelectFile::folderActivated);
    connect(m_drivelist, &QComboBox::currentIndexChanged, this, &SelectFile::driveChosen);
    connect(m_okbutton, &QPushButton::clicked, this, &SelectFile::accept);
    connect(m_cancelbutton, &QPushButton::clicked, this, &SelectFile::reject);
}

bool SelectFile::setPath(const QString &folder)
{
    const QString target = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (!readableFolder(target)) {
        // Stay where we were; the refill also drops an entry whose folder has vanished.
        fillDirList();
        showDriveOf(m_path);
        beep();
        return false;
    }
    if (target == m_path)
        return true;
    m_path = target;
    fillDirList();
    fillFileList();
    m_filename->clear();
    showDriveOf(m_path);
    return true;
}

void SelectFile::setPattern(const QString &pattern)
{
    m_pattern = pattern;
    fillFileList();
}

QString SelectFile::filename() const
{
    // The box keeps its lines apart with LF; callers get the lines joined by CR LF.
    return m_filename->toPlainText().replace(u'\n', ctl().crlf);
}

QString SelectFile::filecount() const
{
    return m_filecount->text();
}

void SelectFile::reject()
{
    // Cancel, Escape and the title bar's close button all read as nothing chosen.
    m_filename->clear();
    QDialog::reject();
}

void SelectFile::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    copyPatternToMask();
}

void SelectFile::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        copyPatternToMask();
}

void SelectFile::keyPressEvent(QKeyEvent *event)
{
    // The lists pass Enter on after acting on it, and it must not hide the window from
    // there; a focused button clicks on Enter by itself.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool SelectFile::eventFilter(QObject *watched, QEvent *event)
{
    // Collected before the list handles the double-click, from the selection the clicks made.
    if (watched == m_filelist->viewport() && event->type() == QEvent::MouseButtonDblClick)
        collectSelection();
    return QDialog::eventFilter(watched, event);
}

void SelectFile::fillDriveList()
{
    QStringList roots { QStorageInfo::root().rootPath(),
        QStorageInfo(QDir::homePath()).rootPath() };
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        // Single files bound into the tree (as in containers) are no drives.
        if (volume.isValid() && volume.isReady() && QFileInfo(volume.rootPath()).isDir())
            roots << volume.rootPath();
    }
    roots.removeAll(QString());
    roots.sort();
    roots.removeDuplicates();

    const QSignalBlocker quiet(m_drivelist);
    for (const QString &root : roots)
        m_drivelist->addItem(QDir::toNativeSeparators(root), root);
}

void SelectFile::showDriveOf(const QString &folder)
{
    const QString root = QStorageInfo(folder).rootPath();
    if (root.isEmpty())
        return;
    const QSignalBlocker quiet(m_drivelist);
    int index = m_drivelist->findData(root);
    if (index < 0) {
        m_drivelist->addItem(QDir::toNativeSeparators(root), root);
        index = m_drivelist->count() - 1;
    }
    m_drivelist->setCurrentIndex(index);
}

void SelectFile::fillDirList()
{
    QStringList chain;
    for (QString folder = m_path;;) {
        chain.prepend(folder);
        const QString up = QFileInfo(folder).path();
        if (up == folder)
            break;
        folder = up;
    }

    m_dirlist->clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    QTreeWidgetItem *here = nullptr;
    for (const QString &folder : chain) {
        auto *item = here ? new QTreeWidgetItem(here) : new QTreeWidgetItem(m_dirlist);
        item->setText(0, folderCaption(folder));
        item->setIcon(0, open);
        item->setData(0, Qt::UserRole, folder);
        here = item;
    }
    const QDir dir(m_path);
    for (const QString &name :
        dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        auto *item = new QTreeWidgetItem(here);
        item->setText(0, name);
        item->setIcon(0, closed);
        item->setData(0, Qt::UserRole, dir.filePath(name));
    }
    m_dirlist->expandAll();
    m_dirlist->setCurrentItem(here);
    m_dirlist->scrollToItem(here);
}

void SelectFile::fillFileList()
{
    QDir dir(m_path);
    dir.setNameFilters(patternList(m_pattern));
    m_filelist->clear();
    m_filelist->addItems(dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase));
}

void SelectFile::copyPatternToMask()
{
    // Setting the box writes the pattern back to the file list; an unchanged text is left
    // alone so that re-activating the window keeps the operator's selection.
    if (m_filemask->text() != m_pattern)
        m_filemask->setText(m_pattern);
}

void SelectFile::collectSelection()
{
    QStringList names;
    for (int row = 0; row < m_filelist->count(); ++row) {
        const QListWidgetItem *entry = m_filelist->item(row);
        if (entry->isSelected())
            names << entry->text();
    }
    m_filename->setPlainText(names.join(ctl().crlf));
    m_filecount->setText(QString::number(names.size()));
}

void SelectFile::driveChosen(int index)
{
    if (index >= 0)
        setPath(m_drivelist->itemData(index).toString());
}

void SelectFile::folderActivated(QTreeWidgetItem *item)
{
    if (item)
        setPath(item->data(0, Qt::UserRole).toString());
}

} // namespace uac
