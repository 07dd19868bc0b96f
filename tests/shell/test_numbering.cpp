/*
 * Checks the settings window that switches automatic numbering, backup and date order on or off.
 * Settings and run context are seeded first, the window is shown, and its check boxes, the rows of
 * SYS_ID_TABLE and the recorded prompts are then compared. Confirming carries the boxes back to
 * the table, and the date order to the run context as well.
 */
#include "ShellTestSupport.h"

#include "core/RunContext.h"
#include "core/SettingTablesUnit.h"
#include "shell/SetAutoIDFormUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>

namespace {

class Numbering : public ShellTest {
protected:
    QString Value(const char* key) { return GetSettingValue(QString::fromUtf8(key)); }
};

TEST_F(Numbering, ShowsTheSwitchesAndTheCurrentTitles) {
    SetSetting(kClientNumberingKey, "是");
    SetSetting(kEmployeeNumberingKey, "Y");  // only "是" is on
    SetSetting(kGiftNumberingKey, "是");
    SetSetting(kNoAutoBackupKey, "是");
    SetSetting(kDateAscendingKey, "是");  // the window reads the run context instead
    RunContext.DateDescending = true;
    RunContext.FirstKindTitle = "上门回访";
    RunContext.SecondKindTitle = "客户意见";
    TSetAutoIDForm f;
    f.show();
    // CheckBox6 is the inverse of its key: "是" under kNoAutoBackupKey leaves it unchecked.
    // CheckBox10 is unchecked because DateDescending is true, although the stored key says "是".
    // CheckBox2 and CheckBox3 have no stored value and so start off.
    const std::pair<QCheckBox*, bool> expected[] = {
        {f.CheckBox1, true}, {f.CheckBox2, false}, {f.CheckBox3, false}, {f.CheckBox4, false},
        {f.CheckBox5, true}, {f.CheckBox6, false}, {f.CheckBox10, false},
    };
    for (const auto& [box, checked] : expected) EXPECT_EQ(box->isChecked(), checked) << box->objectName().toStdString();
    // The titles cross over: the first kind belongs to CheckBox3, the second to CheckBox2.
    EXPECT_EQ(f.CheckBox3->text(), "系统自动填写上门回访编号");
    EXPECT_EQ(f.CheckBox2->text(), "系统自动填写客户意见编号");
    EXPECT_TRUE(f.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(Numbering, ConfirmingWritesAllSevenAndEscConfirmsToo) {
    RunContext.DateDescending = false;
    TSetAutoIDForm f;
    f.show();
    f.Button_ok->click();
    EXPECT_FALSE(f.isVisible());
    // Nothing was stored before: every switch is written with what showed.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SYS_ID_TABLE"), 7);
    // With no stored row CheckBox6 shows checked, and its inverted key is therefore written as
    // "否".
    EXPECT_EQ(Value(kNoAutoBackupKey), "否");
    EXPECT_EQ(Value(kDateAscendingKey), "是");
    for (const char* key : {kClientNumberingKey, kSecondKindNumberingKey, kFirstKindNumberingKey, kEmployeeNumberingKey,
                            kGiftNumberingKey})
        EXPECT_EQ(Value(key), "否") << key;

    TSetAutoIDForm again;
    again.show();
    QApplication::setActiveWindow(&again);
    // Each of these three boxes is moved away from the value just saved, so the checks below can't
    // pass on leftovers from the first window.
    again.CheckBox6->setChecked(false);
    again.CheckBox4->setChecked(true);
    again.CheckBox10->setChecked(false);
    QTest::keyClick(&again, Qt::Key_Escape);
    EXPECT_FALSE(again.isVisible());
    EXPECT_EQ(Value(kNoAutoBackupKey), "是");
    EXPECT_EQ(Value(kEmployeeNumberingKey), "是");
    EXPECT_EQ(Value(kDateAscendingKey), "否");
    EXPECT_TRUE(RunContext.DateDescending);
    // Still seven: a second save replaces the existing rows instead of adding more.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SYS_ID_TABLE"), 7);
}

TEST_F(Numbering, ASwitchThatCannotBeWrittenIsSaidAndTheOthersAreStillWritten) {
    // The trigger aborts the insert for one name only, which leaves six of the seven rows to be
    // written.
    Exec("CREATE TRIGGER FAIL BEFORE INSERT ON SYS_ID_TABLE WHEN NEW.NAME_ID = '员工编号' BEGIN "
         "SELECT RAISE(ABORT, 'no'); END");
    TSetAutoIDForm f;
    f.show();
    f.CheckBox5->setChecked(true);
    f.Button_ok->click();
    EXPECT_EQ(rec->Texts(), QStringList{"参数保存过程发生错误"});
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SYS_ID_TABLE"), 6);
    EXPECT_EQ(Value(kGiftNumberingKey), "是");
    EXPECT_FALSE(f.isVisible());
}

}  // namespace
