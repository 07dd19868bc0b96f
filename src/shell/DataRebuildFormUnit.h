#pragma once

#include <QDateTime>
#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace db {
class Database;
}

// Checks every table of the database and rebuilds what is damaged: the
// indexes first, then, where the check still fails, the readable rows are
// copied into a fresh table of the same definition that takes the damaged
// one's place in one transaction. Answers the lines for the message window
// (a table and its failure, then a dashed line); none when all went well.
// `progress` hears each table's position. A check the engine cannot run
// at all ends the repair with the engine's error.
QStringList RepairTables(db::Database& database, const std::function<void(int position, int count)>& progress = {});

// The copy the repair window makes first: the chosen folder, "dozarizi",
// "数据修复前", the time as "yyyy-mm-dd hh.mm" and "备份文件".
QString RepairCopyName(const QString& folder, const QDateTime& time);

// Asks for a folder; empty text when the user cancelled. Tests put their
// own in place of the folder picker.
using TRepairFolderPicker = std::function<QString()>;
TRepairFolderPicker SetRepairFolderPicker(TRepairFolderPicker picker);

// "数据修复管理窗口": copies the database folder where the user says, then
// repairs every table. Administrators only; the main window opens it
// modally while no module window is open.
class TDataRebuildForm : public QDialog {
    Q_OBJECT
public:
    explicit TDataRebuildForm(QWidget* parent = nullptr);

    QLabel* Label_Warning;
    QLabel* Label_Line;
    QLabel* Label_Progress;
    QProgressBar* PBProgressBar;
    QPushButton* Button_ok;
    QPushButton* Button_Close;

    void FormShow();
    void FormActivate();
    void Button_okClick();
    void Button_CloseClick();
    // True when the copy was made and the repair may follow.
    bool BackupBeforeRepair();
    void RepairTables();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
};
