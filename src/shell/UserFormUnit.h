#pragma once

#include "UserFormRules.h"

#include "framework/forms/QXDFormUnit.h"

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QPushButton;
class TFindSimpleFormDialog;
class TQXComboBox;
class TQXDBComboBox;
class TQXDBEdit;
class TQXDBListBox;
class TQXNDBGrid;
class TQXPageControl;

namespace db {
class DataSet;
class DataSource;
}

// The users window "用户管理": the users list with its edits on the first
// page, the rights of one user in one program on the second. Only an
// administrator changes anything; every write checks that where it runs.
// Closing purges the rows of users who are gone.
class TUserForm : public TQXDForm {
    Q_OBJECT
public:
    explicit TUserForm(QWidget* owner = nullptr);
    ~TUserForm() override;

    TQXPageControl* PageControl1;
    QWidget* SheetUser;
    QWidget* SheetUserRight;

    // ---- the users page ---------------------------------------------------------
    TQXNDBGrid* DBGrid1;
    TQXDBEdit* Edit_USE_ID;
    TQXDBEdit* Edit_USE_NAME;
    TQXDBComboBox* ComboBox_STOP_RIGHT;
    TQXDBEdit* Edit_NOTE;
    TFindSimpleFormDialog* FindSimpleFormDialog;

    // ---- the rights page --------------------------------------------------------
    db::DataSet* SYS_COMPOSE_TABLEQuery;
    db::DataSet* SYS_PROGRAM_TABLEQuery;
    db::DataSource* DSProgram;
    TQXDBListBox* QXDBListBoxUser;
    TQXComboBox* QXDBComboBoxCompose;
    TQXDBListBox* QXDBListBoxProgram;
    QFrame* Panel2;  // the boxes and their two buttons
    QPushButton* SpeedButton3;  // "全选"
    QPushButton* SpeedButton4;  // "反选"
    std::array<QCheckBox*, UserFormRules::kBoxCount> CB;

    UserFormRules::TUserRecords& Records() { return *m_records; }
    const UserFormRules::TUserRightsPage& RightsPage() const { return m_rights; }

    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;
    void FormClose(TCloseAction& action) override;

    void button_addClick() override;
    void button_editClick() override;
    void button_deleteClick() override;
    void button_saveClick() override;
    void button_cancelClick() override;
    void button_findClick() override;
    void button_printClick() override;

    void PageControl1Change();
    void QXDBComboBoxComposeClick();
    void QXDBListBoxUserClick();
    void QXDBListBoxProgramClick();
    void CBClick(int box, bool checked);
    void SpeedButton3Click();
    void SpeedButton4Click();

private:
    void BuildUserPage();
    void BuildRightsPage();
    void DSStateChange();
    void ApplyRowColor(db::Field* field, QPainter* canvas);
    // What the rights page's lists show now.
    UserFormRules::TRightsSelection Selection() const;
    // The boxes show what the rights page holds.
    void ShowBoxes();
    // Runs a step of the rights page; the boxes follow it, also when the
    // step was refused.
    void RightsStep(const std::function<void()>& step);

    std::unique_ptr<UserFormRules::TUserRecords> m_records;
    UserFormRules::TUserRightsPage m_rights;
};
