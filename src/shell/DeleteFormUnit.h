#pragma once

#include "framework/forms/QXBaseFormUnit.h"

#include <QString>
#include <QStringList>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;
class TQXPackTable;
class TQXThread;
class TYearForm;

namespace db {
class Database;
}

// The rules of the old-data deletion, without its window. Each option
// deletes its rows in one transaction; the attachment files of the rows it
// deleted go only after the commit, named by their record identifiers, so
// a failure leaves rows and files as they were. Tables the database does
// not hold are skipped.
namespace OldData {

enum TOption { SecondKindAll = 0, FirstKindAll = 1, RemindersOfYear = 2, AllClientData = 3 };

// The tables an option empties, in the order it empties them (none for the
// reminders of a year, which are deleted by date).
QStringList OptionTables(int option);
// The reminders dated in the year.
int RemindersInYear(db::Database& database, int year);
// Deletes what the option names (the year for the reminders) and then the
// files of its deleted attachment rows in the attachment folder. Raises
// the engine's error, with nothing deleted, when a statement fails.
void DeleteOption(db::Database& database, int option, int year, const QString& attachmentFolder);

}  // namespace OldData

// "数据删除选择窗口": deletes whole kinds of old records and compacts the
// tables afterwards. Its rights are those of ("系统管理", "过时数据删除");
// the options and OK need the adding right.
class TDeleteDataForm : public TQXBaseForm {
    Q_OBJECT
public:
    explicit TDeleteDataForm(QWidget* owner = nullptr);
    ~TDeleteDataForm() override;

    QGroupBox* RadioGroup1;
    QButtonGroup* RadioItems;
    QPushButton* Button_ok;
    QPushButton* Button_Close;
    TQXThread* QXThread;
    TQXPackTable* QXPackTable;

    // The chosen option, -1 when none is.
    int ItemIndex() const;
    void setItemIndex(int index);
    TYearForm* YearForm() const { return m_yearForm; }

    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;
    void FormDestroy() override;
    void Button_okClick();
    void Button_CloseClick();

private:
    // Runs the deletion with its progress window and prompts.
    void RunOption(int option, int year);

    TYearForm* m_yearForm = nullptr;
};
