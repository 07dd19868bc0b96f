#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QToolButton;

// The volumes a folder can be chosen on: the file system's roots, then the
// mounted volumes that are ready, each root path once.
QStringList FolderPickerVolumes();

// The folder picker window. The folder list shows the current folder's path
// from its volume root down, one row per folder, then the current folder's
// subfolders; activating a row opens that folder.
class TDirOpenForm : public QDialog {
    Q_OBJECT
public:
    explicit TDirOpenForm(QWidget* parent = nullptr);

    // Opens `folder` in the list (and its volume in the drive list); the
    // current row becomes the folder's own row.
    void SetDirectory(const QString& folder);
    QString Directory() const { return m_directory; }
    // The full path of a row of the folder list.
    QString ItemPath(int row) const;
    // The folder text as shown in the edit.
    QString DirectoryText() const;

    void FormShow();
    void DriveComboBoxChange(int index);
    void DirectoryListBoxChange();
    void DirectoryListBoxClick();
    void DirectoryListBoxActivate(QListWidgetItem* item);
    void UpButtonClick();
    void ButtonOKClick();
    void ButtonCancelClick();

    QGroupBox* GroupBoxSearch;
    QComboBox* DriveComboBox;
    QListWidget* DirectoryListBox;
    QToolButton* UpButton;
    QGroupBox* GroupBoxName;
    QLineEdit* EditDirectory;
    QPushButton* ButtonOK;
    QPushButton* ButtonCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FillList();
    void ShowCurrentPath();

    QString m_directory;
};
