#include "ClientTestSupport.h"

#include "clients/ClientQueryUnit.h"
#include "clients/EditClientFormUnit.h"
#include "core/QXQueryUnit.h"
#include "core/SelectDateUnit.h"
#include "framework/QX3DLABELUnit.h"
#include "framework/QXBaseFormUnit.h"
#include "framework/QXEditUnit.h"

#include "platform/db/DataSet.h"

#include <QLabel>
#include <QPushButton>

namespace {

// The client list as an opener: its client query and field dataset, the
// edit window made on them.
class EditWindow : public ClientTest {
protected:
    void SetUp() override {
        ClientTest::SetUp();
        RefreshToday();
        owner.resize(1000, 700);
        owner.show();
        SetupQueryFromRunContext(&clients, true);
        SetClientStatements(&clients, &update);
        clients.SetSQLText("SELECT * FROM QX_CLIENT_TABLE ORDER BY CLIENT_ID");
        fields.SetDatabaseName(t.Name());
        fields.SetSQLText("SELECT  *  FROM  SYS_CLIENT_FIELD_TABLE ORDER BY FIELD_ORDER");
    }
    void TearDown() override {
        if (clients.Editing()) clients.CancelRecord();
        form.reset();
    }
    TEditClientForm* Open(const std::function<void(TEditClientForm*)>& before = {}) {
        if (clients.Active()) clients.CloseQuery();
        clients.OpenQuery();
        fields.Close();
        fields.Open();
        form.reset(TForm::Create<TEditClientForm>(&owner));
        form->DataSet = &clients;
        form->FieldsQuery = &fields;
        form->Rights.Add = 1;
        form->Rights.Print = 1;
        if (before) before(form.get());
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return form.get();
    }
    QWidget* Control(const char* name) const { return form->FieldControl(QLatin1String(name)); }
    QRect At(const char* name) const { return Control(name)->geometry(); }
    bool Shown(QWidget* w) const { return w->isVisibleTo(form.get()); }
    // A label's text, whether it shows, its right edge and top.
    QString Caption(int slot) const {
        QLabel* l = form->SlotLabel(slot);
        return Shown(l) ? QStringLiteral("%1 %2 %3").arg(l->text()).arg(l->x() + l->width()).arg(l->y())
                        : QStringLiteral("hidden");
    }
    void AddRow(const char* column, const char* findType, int slot, const char* caption) {
        Exec("INSERT INTO SYS_CLIENT_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_FIND_TYPE, FIELD_ORDER) "
             "VALUES (?, ?, ?, ?)",
             {QLatin1String(column), QString::fromUtf8(caption), QLatin1String(findType), slot});
    }
    void Key(int key) { KeyTo(form.get(), key); }

    QWidget owner;
    TQXQuery clients{&owner};
    db::UpdateSql update;
    db::DataSet fields;
    std::unique_ptr<TEditClientForm> form;
};

}  // namespace

TEST_F(EditWindow, TheDefaultRowsLayOutAsTheWindowWasDrawn) {
    Exec("INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_ID, CLIENT_NAME, CLIENT_PHONE, CLIENT_REAL_MONEY) "
         "VALUES ('1', 'K1', '甲', '021-1', 15800)");
    TEditClientForm* f = Open();
    // Every control shows the client, the money row too.
    EXPECT_EQ(static_cast<QLineEdit*>(Control("QXDBEdit_CLIENT_PHONE"))->text(), "021-1");
    EXPECT_EQ(static_cast<QLineEdit*>(Control("QXDBEdit_CLIENT_REAL_MONEY"))->text(), "15800");
    EXPECT_EQ(f->size(), QSize(807, 293));
    EXPECT_EQ(f->Panel1->geometry(), QRect(0, 32, 807, 189));
    EXPECT_EQ(f->windowTitle(), "客户资料录入编辑窗口");
    EXPECT_EQ(f->pos().y(), 50);
    EXPECT_EQ(f->QXChild->RestoreTop, 160);
    EXPECT_EQ(At("QXDBEdit_CLIENT_ID"), QRect(63, 10, 135, 20));
    EXPECT_EQ(At("QXDBEdit_CLIENT_NAME"), QRect(264, 10, 336, 20));
    EXPECT_EQ(At("QXDBEdit_CLIENT_RELATION_NAME"), QRect(666, 10, 135, 20));
    EXPECT_EQ(At("QXDBEdit_CLIENT_PHONE"), QRect(63, 30, 135, 20));
    EXPECT_EQ(At("QXDBEdit_TEXT_FIELD4"), QRect(264, 30, 135, 20));
    EXPECT_EQ(At("QXDBComboEdit_TEXT_FIELD1"), QRect(465, 30, 135, 20));
    EXPECT_EQ(At("QXDBComboEdit_CLIENT_EMPLOYEE_NAME"), QRect(666, 30, 135, 20));
    EXPECT_EQ(At("QXDBEdit_CLIENT_ADD"), QRect(63, 50, 738, 20));
    EXPECT_EQ(At("QXDBEdit_TEXT_NOTE"), QRect(63, 70, 738, 20));
    for (const char* money : {"QXDBEdit_CLIENT_KICKBACK_MONEY", "QXDBEdit_CLIENT_OWE_MONEY"}) {
        EXPECT_EQ(At(money).top(), 159) << money;
        EXPECT_NE(Control(money)->focusPolicy() & Qt::TabFocus, Qt::TabFocus) << money;
    }
    EXPECT_EQ(Caption(1), "客户编号 61 14");
    EXPECT_EQ(Caption(2), "客户名称 262 14");
    EXPECT_EQ(Caption(3), "hidden");
    EXPECT_EQ(Caption(8), "主管员工 664 34");
    EXPECT_EQ(Caption(9), "客户地址 61 54");
    EXPECT_EQ(Caption(10), "hidden");
    EXPECT_EQ(Caption(21), "hidden");
    EXPECT_EQ(Caption(22), "客户备注 61 74");
    EXPECT_EQ(Caption(23), "优惠金额 61 163");
    EXPECT_EQ(Caption(26), "未付金额 663 163");
    // The pick-list column shows its button edit; its plain twin is parked.
    QWidget* twin = Control("QXDBEdit_TEXT_FIELD1");
    EXPECT_EQ(twin->y(), 1000);
    EXPECT_FALSE(Shown(twin));
    EXPECT_EQ(twin->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(f->SlotControl(7), Control("QXDBComboEdit_TEXT_FIELD1"));
    EXPECT_EQ(f->SlotControl(8), nullptr);  // the employee never widens
    // Browsing: the region button waits for an add or an edit.
    EXPECT_FALSE(f->Button_Print->isEnabled());
    EXPECT_EQ(f->Button_Print->text(), "客户区域");
    EXPECT_FALSE(Shown(f->button_Ok));
    EXPECT_EQ(f->Button_Print->geometry(), QRect(555, 9, 76, 27));
    EXPECT_EQ(f->button_close->geometry(), QRect(517, 36, 76, 27));
}

TEST_F(EditWindow, ATextColumnSwitchedToTypedShowsItsPlainEditInTheSameSlot) {
    Exec("UPDATE SYS_CLIENT_FIELD_TABLE SET FIELD_FIND_TYPE = 'T' WHERE FIELD_NAME = 'TEXT_FIELD1'");
    Open();
    EXPECT_EQ(At("QXDBEdit_TEXT_FIELD1"), QRect(465, 30, 135, 20));
    EXPECT_TRUE(Shown(Control("QXDBEdit_TEXT_FIELD1")));
    EXPECT_EQ(At("QXDBComboEdit_TEXT_FIELD1").top(), 1000);
    EXPECT_FALSE(Shown(Control("QXDBComboEdit_TEXT_FIELD1")));
}

TEST_F(EditWindow, EnterGoesThroughTheFieldsInSlotOrder) {
    AddRow("NUMBER_FIELD1", "T", 12, "数量");
    Open();
    Key(Qt::Key_F5);
    ASSERT_EQ(clients.State(), db::DataSetState::Insert);
    QStringList visited;
    Control("QXDBEdit_CLIENT_ID")->setFocus();
    for (int i = 0; i < 9; ++i) {
        visited << QApplication::focusWidget()->objectName();
        Key(Qt::Key_Return);
    }
    EXPECT_EQ(visited, QStringList({"QXDBEdit_CLIENT_ID", "QXDBEdit_CLIENT_NAME", "QXDBEdit_CLIENT_RELATION_NAME",
                                    "QXDBEdit_CLIENT_PHONE", "QXDBEdit_TEXT_FIELD4", "QXDBComboEdit_TEXT_FIELD1",
                                    "QXDBComboEdit_CLIENT_EMPLOYEE_NAME", "QXDBEdit_NUMBER_FIELD1",
                                    "QXDBEdit_CLIENT_ADD"}));
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "QXDBEdit_TEXT_NOTE");
}

TEST_F(EditWindow, EnterOnAnEmptyDateOpensThePickerAndStaysWhenItIsCancelled) {
    AddRow("DATE_FIELD1", "D", 10, "生日");
    Open();
    // Row 3 is used now: the address goes to row 4, the note to row 5.
    EXPECT_EQ(At("QXDBComboEdit_DATE_FIELD1"), QRect(264, 50, 135, 20));
    EXPECT_EQ(At("QXDBEdit_CLIENT_ADD").top(), 70);
    EXPECT_EQ(Caption(13), "客户地址 60 74");
    EXPECT_EQ(At("QXDBEdit_TEXT_NOTE").top(), 90);
    Key(Qt::Key_F5);
    QWidget* date = Control("QXDBComboEdit_DATE_FIELD1");
    date->setFocus();
    auto cancelled = WhenModal([](QWidget* w) {
        auto* picker = qobject_cast<TDateForm*>(w);
        ASSERT_TRUE(picker);
        EXPECT_EQ(picker->Date(), QDate(2024, 3, 10));  // today, for an empty control
        picker->button_close()->click();
    });
    Key(Qt::Key_Return);
    EXPECT_TRUE(*cancelled);
    EXPECT_EQ(form->focusWidget(), date);
    EXPECT_TRUE(clients.FieldByName("DATE_FIELD1")->IsNull());
    auto chosen = WhenModal([](QWidget* w) {
        auto* picker = qobject_cast<TDateForm*>(w);
        ASSERT_TRUE(picker);
        picker->SetDate(QDate(2024, 5, 1));
        picker->button_ok()->click();
    });
    Key(Qt::Key_Return);
    EXPECT_TRUE(*chosen);
    EXPECT_EQ(clients.FieldByName("DATE_FIELD1")->AsString(), "2024-05-01");
    EXPECT_EQ(form->focusWidget(), Control("QXDBEdit_CLIENT_ADD"));
    // A filled date lets Enter move on without a picker.
    date->setFocus();
    Key(Qt::Key_Return);
    EXPECT_EQ(form->focusWidget(), Control("QXDBEdit_CLIENT_ADD"));
    // The button opens the picker on the control's date.
    auto button = WhenModal([](QWidget* w) {
        auto* picker = qobject_cast<TDateForm*>(w);
        ASSERT_TRUE(picker);
        EXPECT_EQ(picker->Date(), QDate(2024, 5, 1));
        picker->SetDate(QDate(2024, 6, 2));
        picker->button_ok()->click();
    });
    static_cast<TQXDBComboEdit*>(date)->Button()->click();
    EXPECT_TRUE(*button);
    EXPECT_EQ(clients.FieldByName("DATE_FIELD1")->AsString(), "2024-06-02");
}

TEST_F(EditWindow, WhileBrowsingTheDateButtonOpensNothing) {
    AddRow("DATE_FIELD2", "D", 10, "生日");
    Exec("INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_ID, CLIENT_NAME) VALUES ('1', 'K1', '甲')");
    TEditClientForm* f = Open();
    f->DateFieldButtonClick(2);
    bool stayed = true;
    f->DateFieldSelect(2, stayed);
    EXPECT_TRUE(stayed);  // untouched: not editing
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(clients.FieldByName("DATE_FIELD2")->IsNull());
}

TEST_F(EditWindow, AClientIsAddedAndSavedWithTheRegionButtonFollowingTheSave) {
    TEditClientForm* f = Open();
    EXPECT_FALSE(f->Button_Print->isEnabled());
    Key(Qt::Key_F5);
    ASSERT_EQ(clients.State(), db::DataSetState::Insert);
    EXPECT_TRUE(f->Button_Print->isEnabled());
    auto* number = static_cast<QLineEdit*>(Control("QXDBEdit_CLIENT_ID"));
    number->setFocus();
    QTest::keyClicks(number, "K001");
    Control("QXDBEdit_CLIENT_NAME")->setFocus();
    TypeText(Control("QXDBEdit_CLIENT_NAME"), "新客户");
    Control("QXDBEdit_CLIENT_PHONE")->setFocus();
    QTest::keyClicks(Control("QXDBEdit_CLIENT_PHONE"), "021-555");
    // The money totals are the sales windows' to write.
    EXPECT_TRUE(static_cast<QLineEdit*>(Control("QXDBEdit_CLIENT_PAY_MONEY"))->isReadOnly());
    Key(Qt::Key_F8);
    EXPECT_EQ(clients.State(), db::DataSetState::Browse);
    EXPECT_FALSE(f->Button_Print->isEnabled());
    EXPECT_EQ(Get("SELECT CLIENT_ID || ' ' || CLIENT_NAME || ' ' || CLIENT_PHONE || ' ' || CREATE_NAME || ' ' || "
                  "CREATE_DATE || ' ' || length(CLIENT_RECORD_ID) FROM QX_CLIENT_TABLE"),
              "K001 新客户 021-555 张三 2024-03-10 12");
    EXPECT_TRUE(rec->entries.isEmpty());
    // Editing enables it again, cancelling disables it.
    Key(Qt::Key_F6);
    EXPECT_TRUE(f->Button_Print->isEnabled());
    Key(Qt::Key_F9);
    EXPECT_FALSE(f->Button_Print->isEnabled());
}

TEST_F(EditWindow, OpeningRequestsAndTheRegionBand) {
    Exec("INSERT INTO QX_CLIENT_REGION_TABLE (CLIENT_REGION_ID, PRIOR_ID, CLIENT_REGION_NAME, ORDER_ID) VALUES "
         "('R1', 'G001', '华东', 1), ('R11', 'R1', '上海', 1)");
    TEditClientForm* f = Open([](TEditClientForm* f) { f->DefaultRegionId = "R11"; });
    EXPECT_EQ(f->Label_Region->Caption(), "华东上海");
    EXPECT_EQ(f->Label_Region->width(), 777);
    f = Open([](TEditClientForm* f) { f->DefaultRegionId = "G001"; });
    EXPECT_EQ(f->Label_Region->Caption(), "");
    f = Open([](TEditClientForm* f) { f->AddOnShow = true; });
    EXPECT_EQ(clients.State(), db::DataSetState::Insert);
    EXPECT_EQ(QApplication::focusWidget(), Control("QXDBEdit_CLIENT_ID"));
    clients.CancelRecord();
    // Without the add button the first row of buttons closes up.
    f = Open([](TEditClientForm* f) { f->Button_add->hide(); });
    EXPECT_EQ(f->button_edit->x(), 213);
    EXPECT_EQ(f->button_delete->x(), 289);
    EXPECT_EQ(f->button_save->x(), 365);
    EXPECT_EQ(f->button_cancel->x(), 441);
    EXPECT_EQ(f->Button_Print->x(), 517);
}

TEST_F(EditWindow, AnEmptyFieldTableLeavesNumberNameAndNote) {
    Exec("DELETE FROM SYS_CLIENT_FIELD_TABLE");
    Open();
    EXPECT_EQ(Caption(1), "客户编号 61 14");
    EXPECT_EQ(Caption(2), "客户名称 262 14");
    EXPECT_EQ(Caption(22), "备注 61 34");
    EXPECT_EQ(At("QXDBEdit_TEXT_NOTE"), QRect(63, 30, 738, 20));
    EXPECT_FALSE(Shown(Control("QXDBEdit_CLIENT_ADD")));
    for (int slot = 3; slot <= 21; ++slot) EXPECT_EQ(Caption(slot), "hidden") << slot;
}

TEST_F(EditWindow, RowsOutsideTheSlotsAreBoundButOutOfViewAndOutOfReach) {
    AddRow("TEXT_FIELD2", "T", 0, "零");
    AddRow("TEXT_FIELD3", "T", 22, "过");
    AddRow("DATE_FIELD3", "T", 11, "错");
    Exec("INSERT INTO SYS_CLIENT_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_FIND_TYPE, FIELD_ORDER) VALUES "
         "('TEXT_FIELD5', '空', 'T', NULL), ('TEXT_FIELD6', '半', 'T', 9.5)");
    Open();
    for (const char* name : {"QXDBEdit_TEXT_FIELD2", "QXDBEdit_TEXT_FIELD3", "QXDBEdit_TEXT_FIELD5",
                             "QXDBEdit_TEXT_FIELD6"}) {
        auto* e = static_cast<TQXDBEdit*>(Control(name));
        EXPECT_FALSE(Shown(e)) << name;
        EXPECT_EQ(e->focusPolicy(), Qt::NoFocus) << name;
        EXPECT_FALSE(e->DataField().isEmpty()) << name;
    }
    // A date under "T": no placer takes it; its slot stays empty.
    EXPECT_TRUE(static_cast<TQXDBComboEdit*>(Control("QXDBComboEdit_DATE_FIELD3"))->DataField().isEmpty());
    EXPECT_EQ(Caption(11), "hidden");
    EXPECT_EQ(Caption(9), "客户地址 61 54");  // slot 9 still empty: the address came up into it
}

TEST_F(EditWindow, TheEmployeeButtonUsesThePickerTheOpenerHands) {
    TEditClientForm* f = Open();
    Key(Qt::Key_F5);
    auto* employee = static_cast<TQXDBComboEdit*>(Control("QXDBComboEdit_CLIENT_EMPLOYEE_NAME"));
    // None handed (the client chooser): nothing happens.
    employee->Button()->click();
    EXPECT_TRUE(clients.FieldByName("CLIENT_EMPLOYEE_NAME")->IsNull());
    f->EmployeePicker = [](QString& name) {
        name = "李四";
        return true;
    };
    employee->Button()->click();
    EXPECT_EQ(clients.FieldByName("CLIENT_EMPLOYEE_NAME")->AsString(), "李四");
    f->EmployeePicker = [](QString& name) {
        name = "不要";
        return false;
    };
    employee->Button()->click();
    EXPECT_EQ(clients.FieldByName("CLIENT_EMPLOYEE_NAME")->AsString(), "李四");
}

