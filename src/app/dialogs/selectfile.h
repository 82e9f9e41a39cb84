#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace uac {

// A ready file chooser: the operator picks a drive, a folder and one or more files. A caller
// may set the path and pattern, shows the window modally and, once it has hidden itself, reads
// the chosen names from filename() (empty when nothing was chosen) and their number from
// filecount(). The window only hides, so its controls keep their contents for the caller.
class SelectFile : public QDialog
{
    Q_OBJECT

public:
    explicit SelectFile(QWidget *owner = nullptr);

    // The file list's folder, which always follows the directory list. A folder that cannot
    // be read leaves the window where it was, beeps and returns false.
    bool setPath(const QString &folder);
    QString path() const { return m_path; }

    // File name patterns separated by ";" (for example "*.txt;*.csv"); shown in `filemask`
    // when the window is next activated.
    void setPattern(const QString &pattern);
    QString pattern() const { return m_pattern; }

    // The chosen names in file list order joined by CR LF, without folder.
    QString filename() const;
    QString filecount() const;

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void fillDriveList();
    void showDriveOf(const QString &folder);
    void fillDirList();
    void fillFileList();
    void copyPatternToMask();
    void collectSelection();
    void driveChosen(int index);
    void folderActivated(QTreeWidgetItem *item);

    QString m_path;
    QString m_pattern;

    QPlainTextEdit *m_filename = nullptr;
    QLineEdit *m_filecount = nullptr;
    QLineEdit *m_filemask = nullptr;
    QListWidget *m_filelist = nullptr;
    QTreeWidget *m_dirlist = nullptr;
    QComboBox *m_drivelist = nullptr;
    QPushButton *m_okbutton = nullptr;
    QPushButton *m_cancelbutton = nullptr;
};

} // namespace uac
