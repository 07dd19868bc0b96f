/*
 * Checks the client edit window against a real client query and field table: where the rows of
 * SYS_CLIENT_FIELD_TABLE put its controls, what keys and buttons do to the record, and which
 * message and focus follow. EditWindow owns the query, the field dataset and the form;
 * EditCommands adds regions, a required region column, a duplicate check and a region picker. Test
 * and form share one query, so a key pressed in the window can be checked at once on clients.
 * DataSet, FieldsQuery and the opening requests must be set before show(), and a step for a modal
 * picker must be arranged before the key or click that opens it.
 */
#include "ClientTestSupport.h"

#include "clients/ClientQueryUnit.h"
#include "clients/EditClientFormUnit.h"
#include "clients/SelectClientRegionFormUnit.h"
#include "core/QXQueryUnit.h"
#include "core/SelectDateUnit.h"
#include "framework/controls/QX3DLABELUnit.h"
#include "framework/forms/QXBaseFormUnit.h"
#include "framework/lists/EmployeeChooserUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/trees/QXTreeViewUnit.h"
#include "framework/search/SelectEditFormUnit.h"

#include "platform/db/DataSet.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidgetItemIterator>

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
        // The order by number fixes where the navigation buttons lead: K1 is first, and the
        // highest number is last.
        clients.SetSQLText("SELECT * FROM QX_CLIENT_TABLE ORDER BY CLIENT_ID");
        fields.SetDatabaseName(t.Name());
        fields.SetSQLText("SELECT  *  FROM  SYS_CLIENT_FIELD_TABLE ORDER BY FIELD_ORDER");
    }
    // The form refuses to close over a pending row, so the row is cancelled first. The form then
    // goes while the query and field dataset it points to still exist.
    void TearDown() override {
        if (clients.Editing()) clients.CancelRecord();
        form.reset();
    }
    // Both datasets are closed and opened again, so rows and field settings that a test wrote with
    // plain SQL since the last Open are seen. Call it with no row pending.
    TEditClientForm* Open(const std::function<void(TEditClientForm*)>& before = {}) {
        if (clients.Active()) clients.CloseQuery();
        clients.OpenQuery();
        fields.Close();
        fields.Open();
        // The new form is made before reset deletes the old one; a form pointer kept from an
        // earlier Open is dangling after this line.
        form.reset(TForm::Create<TEditClientForm>(&owner));
        form->DataSet = &clients;
        form->FieldsQuery = &fields;
        form->Rights.Add = 1;
        form->Rights.Print = 1;
        // Runs after the defaults and ahead of show(), so it can override them and set requests
        // that are carried out on showing, such as AddOnShow and DefaultRegionId.
        if (before) before(form.get());
        form->show();
        form->activateWindow();
        // Focus is checked in many tests, and QApplication::focusWidget() needs an active window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return form.get();
    }
    // A name joins the kind of control and the column. TEXT_FIELD1 has two controls,
    // QXDBEdit_TEXT_FIELD1 and QXDBComboEdit_TEXT_FIELD1, and the field's row decides which one is
    // used.
    QWidget* Control(const char* name) const { return form->FieldControl(QLatin1String(name)); }
    QRect At(const char* name) const { return Control(name)->geometry(); }
    // Asks whether the control would show along with the form, so the form's own visibility plays
    // no part.
    bool Shown(QWidget* w) const { return w->isVisibleTo(form.get()); }
    // A label's text, whether it shows, its right edge and top.
    QString Caption(int slot) const {
        // The right edge is what lines up with the field: "客户编号 61 14" ends two pixels before its
        // edit, which starts at 63.
        QLabel* l = form->SlotLabel(slot);
        return Shown(l) ? QStringLiteral("%1 %2 %3").arg(l->text()).arg(l->x() + l->width()).arg(l->y())
                        : QStringLiteral("hidden");
    }
    // The slot is stored as FIELD_ORDER and decides the place. A row has four slots, 201 pixels
    // apart from x 63, and rows are 20 apart from y 10: slot 10 is the second in the third row, at
    // (264, 50).
    void AddRow(const char* column, const char* findType, int slot, const char* caption) {
        Exec("INSERT INTO SYS_CLIENT_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_FIND_TYPE, FIELD_ORDER) "
             "VALUES (?, ?, ?, ?)",
             {QLatin1String(column), QString::fromUtf8(caption), QLatin1String(findType), slot});
    }
    void Key(int key) { KeyTo(form.get(), key); }

    // Declared first because the query and the form are made on it; members are destroyed in
    // reverse order, so both are gone before it.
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
    // The name covers slots 2 and 3: 201 + 135 gives its width of 336, and slot 3 shows no label.
    // The address spans the full row: 3 × 201 + 135 = 738.
    EXPECT_EQ(At("QXDBEdit_CLIENT_NAME"), QRect(264, 10, 336, 20));
    EXPECT_EQ(At("QXDBEdit_CLIENT_RELATION_NAME"), QRect(666, 10, 135, 20));
    EXPECT_EQ(At("QXDBEdit_CLIENT_PHONE"), QRect(63, 30, 135, 20));
    EXPECT_EQ(At("QXDBEdit_TEXT_FIELD4"), QRect(264, 30, 135, 20));
    EXPECT_EQ(At("QXDBComboEdit_TEXT_FIELD1"), QRect(465, 30, 135, 20));
    EXPECT_EQ(At("QXDBComboEdit_CLIENT_EMPLOYEE_NAME"), QRect(666, 30, 135, 20));
    EXPECT_EQ(At("QXDBEdit_CLIENT_ADD"), QRect(63, 50, 738, 20));
    EXPECT_EQ(At("QXDBEdit_TEXT_NOTE"), QRect(63, 70, 738, 20));
    for (const char* money : {"QXDBEdit_CLIENT_KICKBACK_MONEY", "QXDBEdit_CLIENT_OWE_MONEY"}) {
        // The money edits sit in a fixed row at the bottom of the panel and are left out of the
        // Tab order.
        EXPECT_EQ(At(money).top(), 159) << money;
        EXPECT_NE(Control(money)->focusPolicy() & Qt::TabFocus, Qt::TabFocus) << money;
    }
    EXPECT_EQ(Caption(1), "客户编号 61 14");
    EXPECT_EQ(Caption(2), "客户名称 262 14");
    EXPECT_EQ(Caption(3), "hidden");
    EXPECT_EQ(Caption(8), "主管员工 664 34");
    EXPECT_EQ(Caption(9), "客户地址 61 54");
    // The address fills the whole third row, so the other labels of that row stay hidden.
    EXPECT_EQ(Caption(10), "hidden");
    EXPECT_EQ(Caption(21), "hidden");
    EXPECT_EQ(Caption(22), "客户备注 61 74");
    EXPECT_EQ(Caption(23), "优惠金额 61 163");
    EXPECT_EQ(Caption(26), "未付金额 663 163");
    // The pick-list column shows its button edit; its plain twin is parked.
    QWidget* twin = Control("QXDBEdit_TEXT_FIELD1");
    // Parked means far below the panel, which is 189 high, and without focus, so neither the eye
    // nor Enter can reach it.
    EXPECT_EQ(twin->y(), 1000);
    EXPECT_FALSE(Shown(twin));
    EXPECT_EQ(twin->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(f->SlotControl(7), Control("QXDBComboEdit_TEXT_FIELD1"));
    EXPECT_EQ(f->SlotControl(8), nullptr);  // the employee never widens
    // Browsing: the region button waits for an add or an edit.
    EXPECT_FALSE(f->Button_Print->isEnabled());
    // Button_Print serves as the region button in this window, as its caption shows; the tests
    // below mean it when they speak of that button.
    EXPECT_EQ(f->Button_Print->text(), "客户区域");
    EXPECT_FALSE(Shown(f->button_Ok));
    EXPECT_EQ(f->Button_Print->geometry(), QRect(555, 9, 76, 27));
    EXPECT_EQ(f->button_close->geometry(), QRect(517, 36, 76, 27));
}

TEST_F(EditWindow, ATextColumnSwitchedToTypedShowsItsPlainEditInTheSameSlot) {
    // The find type picks which of the two controls gets slot 7. Under T the plain edit takes the
    // very rectangle the button edit had, and the button edit is parked instead.
    Exec("UPDATE SYS_CLIENT_FIELD_TABLE SET FIELD_FIND_TYPE = 'T' WHERE FIELD_NAME = 'TEXT_FIELD1'");
    Open();
    EXPECT_EQ(At("QXDBEdit_TEXT_FIELD1"), QRect(465, 30, 135, 20));
    EXPECT_TRUE(Shown(Control("QXDBEdit_TEXT_FIELD1")));
    EXPECT_EQ(At("QXDBComboEdit_TEXT_FIELD1").top(), 1000);
    EXPECT_FALSE(Shown(Control("QXDBComboEdit_TEXT_FIELD1")));
}

TEST_F(EditWindow, EnterGoesThroughTheFieldsInSlotOrder) {
    // Slot 12 lies in the third row, so the number field comes after the employee in slot 8 and
    // before the address, which moves down a row.
    AddRow("NUMBER_FIELD1", "T", 12, "数量");
    // Typed, so that Enter opens no pick list on the way.
    Exec("UPDATE SYS_CLIENT_FIELD_TABLE SET FIELD_FIND_TYPE = 'T' WHERE FIELD_NAME = 'TEXT_FIELD1'");
    Open();
    Key(Qt::Key_F5);
    ASSERT_EQ(clients.State(), db::DataSetState::Insert);
    QStringList visited;
    Control("QXDBEdit_CLIENT_ID")->setFocus();
    for (int i = 0; i < 9; ++i) {
        // The name is noted before each Enter, so nine presses list nine stops and leave the focus
        // on the tenth, the note.
        visited << QApplication::focusWidget()->objectName();
        Key(Qt::Key_Return);
    }
    EXPECT_EQ(visited, QStringList({"QXDBEdit_CLIENT_ID", "QXDBEdit_CLIENT_NAME", "QXDBEdit_CLIENT_RELATION_NAME",
                                    "QXDBEdit_CLIENT_PHONE", "QXDBEdit_TEXT_FIELD4", "QXDBEdit_TEXT_FIELD1",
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
    // Arranged first because the picker is modal: Enter does not return until this step has closed
    // it. The flag tells whether the step ran at all.
    auto cancelled = WhenModal([](QWidget* w) {
        auto* picker = qobject_cast<TDateForm*>(w);
        ASSERT_TRUE(picker);
        EXPECT_EQ(picker->Date(), QDate(2024, 3, 10));  // today, for an empty control
        picker->button_close()->click();
    });
    Key(Qt::Key_Return);
    EXPECT_TRUE(*cancelled);
    // A cancelled picker leaves the field null and keeps the focus, so the next Enter opens it
    // again.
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
    // A chosen date lets the same Enter go on to the next field.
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
    // Unlike Enter, the button opens the picker although the field is filled, and starts from the
    // stored date.
    static_cast<TQXDBComboEdit*>(date)->Button()->click();
    EXPECT_TRUE(*button);
    EXPECT_EQ(clients.FieldByName("DATE_FIELD1")->AsString(), "2024-06-02");
}

TEST_F(EditWindow, WhileBrowsingTheDateButtonOpensNothing) {
    AddRow("DATE_FIELD2", "D", 10, "生日");
    Exec("INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_ID, CLIENT_NAME) VALUES ('1', 'K1', '甲')");
    TEditClientForm* f = Open();
    // The 2 is the number in DATE_FIELD2, not the slot, which is 10 here.
    f->DateFieldButtonClick(2);
    // Starts as true so that a call which wrote false would be noticed.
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
    // The Chinese name goes through TypeText, while keyClicks serves for plain ASCII.
    TypeText(Control("QXDBEdit_CLIENT_NAME"), "新客户");
    Control("QXDBEdit_CLIENT_PHONE")->setFocus();
    QTest::keyClicks(Control("QXDBEdit_CLIENT_PHONE"), "021-555");
    // The money totals are the sales windows' to write.
    EXPECT_TRUE(static_cast<QLineEdit*>(Control("QXDBEdit_CLIENT_PAY_MONEY"))->isReadOnly());
    Key(Qt::Key_F8);
    EXPECT_EQ(clients.State(), db::DataSetState::Browse);
    EXPECT_FALSE(f->Button_Print->isEnabled());
    // Creator, date and the twelve-character record id were not typed: the save fills them in. One
    // joined text checks the whole row at once.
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
    // The band joins the names from the top region down to the given one: 华东 for R1, then 上海 for
    // R11.
    EXPECT_EQ(f->Label_Region->Caption(), "华东上海");
    EXPECT_EQ(f->Label_Region->width(), 777);
    f = Open([](TEditClientForm* f) { f->DefaultRegionId = "G001"; });
    EXPECT_EQ(f->Label_Region->Caption(), "");
    f = Open([](TEditClientForm* f) { f->AddOnShow = true; });
    EXPECT_EQ(clients.State(), db::DataSetState::Insert);
    EXPECT_EQ(QApplication::focusWidget(), Control("QXDBEdit_CLIENT_ID"));
    // The next Open closes the query, so the insert must be ended first.
    clients.CancelRecord();
    // Without the add button the first row of buttons closes up.
    f = Open([](TEditClientForm* f) { f->Button_add->hide(); });
    // The row stays centred: five buttons of 76 take 380 of the form's 807, and (807 - 380) / 2
    // gives 213 in whole pixels. With all six the row starts at 175, which puts Button_Print at
    // 175 + 5 × 76 = 555.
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
    // Slot 22 is the note's. Without a configured row its label falls back to the short 备注, and
    // the note moves up to the second row, right below number and name.
    EXPECT_EQ(Caption(22), "备注 61 34");
    EXPECT_EQ(At("QXDBEdit_TEXT_NOTE"), QRect(63, 30, 738, 20));
    EXPECT_FALSE(Shown(Control("QXDBEdit_CLIENT_ADD")));
    for (int slot = 3; slot <= 21; ++slot) EXPECT_EQ(Caption(slot), "hidden") << slot;
}

TEST_F(EditWindow, RowsOutsideTheSlotsAreBoundButOutOfViewAndOutOfReach) {
    AddRow("TEXT_FIELD2", "T", 0, "零");
    AddRow("TEXT_FIELD3", "T", 22, "过");
    AddRow("DATE_FIELD3", "T", 11, "错");
    // An order may also be missing or a fraction: neither NULL nor 9.5 names a slot, and 9.5 must
    // not be rounded into one.
    Exec("INSERT INTO SYS_CLIENT_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_FIND_TYPE, FIELD_ORDER) VALUES "
         "('TEXT_FIELD5', '空', 'T', NULL), ('TEXT_FIELD6', '半', 'T', 9.5)");
    Open();
    for (const char* name : {"QXDBEdit_TEXT_FIELD2", "QXDBEdit_TEXT_FIELD3", "QXDBEdit_TEXT_FIELD5",
                             "QXDBEdit_TEXT_FIELD6"}) {
        auto* e = static_cast<TQXDBEdit*>(Control(name));
        EXPECT_FALSE(Shown(e)) << name;
        EXPECT_EQ(e->focusPolicy(), Qt::NoFocus) << name;
        // The edit is still bound to its column, although it is neither shown nor focusable.
        EXPECT_FALSE(e->DataField().isEmpty()) << name;
    }
    // A date under "T": no placer takes it; its slot stays empty.
    EXPECT_TRUE(static_cast<TQXDBComboEdit*>(Control("QXDBComboEdit_DATE_FIELD3"))->DataField().isEmpty());
    EXPECT_EQ(Caption(11), "hidden");
    // Had one of these rows counted as used, the third row would be taken and the address label
    // would be in slot 13, as with the date in slot 10.
    EXPECT_EQ(Caption(9), "客户地址 61 54");  // slot 9 still empty: the address came up into it
}

TEST_F(EditWindow, TheEmployeeButtonUsesThePickerTheOpenerHands) {
    // Stands for the staff module's picker: answers what it is told.
    struct Chooser : TEmployeeChooser {
        bool ok = true;
        QString name;
        int shown = 0;
        // Writes the name only on success, as a cancelled picker would, and counts its calls, so a
        // button that opened nothing can be told from one that was cancelled.
        bool ChooseEmployee(QString& chosen) override {
            ++shown;
            if (ok) chosen = name;
            return ok;
        }
    } chooser;
    TEditClientForm* f = Open();
    auto* employee = static_cast<TQXDBComboEdit*>(Control("QXDBComboEdit_CLIENT_EMPLOYEE_NAME"));
    // While browsing the button does nothing, picker or not.
    f->EmployeePicker = &chooser;
    // Called directly while no row is edited; the count must stay at 0.
    f->PickEmployee();
    EXPECT_EQ(chooser.shown, 0);
    f->EmployeePicker = nullptr;
    Key(Qt::Key_F5);
    // None handed (the client chooser): nothing happens.
    employee->Button()->click();
    EXPECT_TRUE(clients.FieldByName("CLIENT_EMPLOYEE_NAME")->IsNull());
    f->EmployeePicker = &chooser;
    chooser.name = "李四";
    employee->Button()->click();
    EXPECT_EQ(clients.FieldByName("CLIENT_EMPLOYEE_NAME")->AsString(), "李四");
    // A refusal must leave 李四 in the field.
    chooser.ok = false;
    chooser.name = "不要";
    employee->Button()->click();
    // Two openings in total: the choice and the refusal. The calls while browsing and without a
    // picker add none.
    EXPECT_EQ(chooser.shown, 2);
    EXPECT_EQ(clients.FieldByName("CLIENT_EMPLOYEE_NAME")->AsString(), "李四");
}

// ---- the commands ----------------------------------------------------------------------

namespace {

// The edit window as the client list opens it: regions, the list's required
// region column and its client-number check, and a region picker.
class EditCommands : public EditWindow {
protected:
    void SetUp() override {
        EditWindow::SetUp();
        Exec("INSERT INTO QX_CLIENT_REGION_TABLE (CLIENT_REGION_ID, PRIOR_ID, CLIENT_REGION_NAME, ORDER_ID) VALUES "
             "('R1', 'G001', '华东', 1), ('R11', 'R1', '上海', 1), ('R2', 'G001', '华北', 2)");
        TFieldsDataArray descriptions(1);
        descriptions[0].FieldName = "CLIENT_REGION_ID";
        descriptions[0].DisplayName = "客户区域";
        descriptions[0].FieldKind = "C";
        // A save without a region is refused with this display name in front: 客户区域必须有一个值.
        descriptions[0].Required = true;
        descriptions[0].Width = -2;
        clients.SetFieldsData(descriptions);
        // The statement stops at WHERE because the condition is made from Fields, here the one on
        // CLIENT_ID.
        checks[0].SelectText = "SELECT CLIENT_RECORD_ID FROM QX_CLIENT_TABLE WHERE ";
        checks[0].TriggerField = "CLIENT_ID";
        checks[0].Fields[0].FieldName = checks[0].Fields[0].ColumnName = "CLIENT_ID";
        checks[0].Fields[0].FieldKind = "C";
        // A row that is found means the number is taken, so the save fails with Message.
        checks[0].FailWhenFound = true;
        checks[0].Message = "客户编号重复";
        clients.SetCheckData(checks);
    }
    TEditClientForm* OpenWith(const QString& region, bool add = false) {
        return Open([&](TEditClientForm* f) {
            f->DefaultRegionId = region;
            f->AddOnShow = add;
            // The form works on the same entries as checks: the tests read the FocusControl it
            // sets from checks[0].
            f->CheckData = checks;
            f->RegionPicker = &picker;
        });
    }
    void AddClient(const char* record, const char* region, const char* number, const char* name) {
        // A null region is stored as NULL, which is not the same as G001: NULL falls back to the
        // handed region, while G001 is the top node and shows no name.
        Exec("INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, CLIENT_ID, CLIENT_NAME) VALUES "
             "(?, ?, ?, ?)",
             {record, region ? QVariant(region) : QVariant(), number, QString::fromUtf8(name)});
    }
    // Chooses the region in the picker once it is up, or closes it.
    std::shared_ptr<bool> WhenPicker(const QString& region) {
        // An empty region presses Close. The returned flag turns true when the step has run.
        return WhenModal([region](QWidget* w) {
            auto* p = qobject_cast<TSelectClientRegionForm*>(w);
            ASSERT_TRUE(p);
            if (region.isEmpty()) {
                p->Button_Close->click();
                return;
            }
            // An id that is not in the tree leaves the current node as it was, and OK is pressed
            // all the same, so pass one that exists.
            for (QTreeWidgetItemIterator it(p->QXTreeView); *it; ++it)
                if (p->QXTreeView->GetNodeId(*it) == region) p->QXTreeView->setCurrentItem(*it);
            p->Button_ok->click();
        });
    }
    void Type(const char* control, const char* text) {
        QWidget* w = Control(control);
        w->setFocus();
        // Selects the old text first, so that typing replaces it, even when the new text is just
        // blanks.
        static_cast<QLineEdit*>(w)->selectAll();
        TypeText(w, QString::fromUtf8(text));
    }
    QString Band() const { return form->Label_Region->Caption(); }
    QString Field(const char* column) { return clients.FieldByName(column)->AsString(); }

    TCheckDataArray checks{1};
    // Members of this class are destroyed before those of EditWindow, form among them. TearDown
    // has reset the form by then, so no form outlives the picker it points to.
    TSelectClientRegionForm picker;
};

}  // namespace

TEST_F(EditCommands, AddTakesTheCurrentClientsRegionElseTheHandedOne) {
    AddClient("A1", "R11", "K1", "甲");
    AddClient("A2", nullptr, "K2", "乙");
    TEditClientForm* f = OpenWith("R2");
    // The current client's own region wins over the handed R2, in the band and for a new client.
    EXPECT_EQ(Band(), "华东上海");
    Key(Qt::Key_F5);
    // The region is taken from the row that was current when F5 was pressed, K1 in R11.
    EXPECT_EQ(Field("CLIENT_REGION_ID"), "R11");
    EXPECT_EQ(Band(), "华东上海");
    EXPECT_EQ(QApplication::focusWidget(), f->QXDBEdit_CLIENT_ID);
    // Once the window is up, the duplicate check knows which edit to focus when it fails.
    EXPECT_TRUE(checks[0].FocusControl == f->QXDBEdit_CLIENT_ID);
    Key(Qt::Key_F9);
    // A client without a region shows, and gives, the handed region.
    f->button1_last->click();
    EXPECT_EQ(Field("CLIENT_ID"), "K2");
    EXPECT_EQ(Band(), "华北");
    Key(Qt::Key_F5);
    EXPECT_EQ(Field("CLIENT_REGION_ID"), "R2");
    Key(Qt::Key_F9);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(EditCommands, AnAddWithoutARegionAsksAtOnceAndCannotBeSavedWithout) {
    // Arranged before the window opens, since AddOnShow starts the add, and with it the picker,
    // while the window is being shown.
    auto cancelled = WhenPicker("");
    TEditClientForm* f = OpenWith("", true);
    EXPECT_TRUE(*cancelled);
    ASSERT_EQ(clients.State(), db::DataSetState::Insert);
    // Closing the picker does not end the add: the row stays in insert without a region, and the
    // save is what refuses it.
    EXPECT_TRUE(clients.FieldByName("CLIENT_REGION_ID")->IsNull());
    Type("QXDBEdit_CLIENT_ID", "K9");
    Type("QXDBEdit_CLIENT_NAME", "新客户");
    Key(Qt::Key_F8);
    EXPECT_EQ(rec->Texts(), QStringList{"客户区域必须有一个值"});
    EXPECT_EQ(clients.State(), db::DataSetState::Insert);
    EXPECT_TRUE(f->Button_Print->isEnabled());
    EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_CLIENT_TABLE"), "0");
    // F11 presses the region button while adding.
    auto chosen = WhenPicker("R2");
    Key(Qt::Key_F11);
    EXPECT_TRUE(*chosen);
    EXPECT_EQ(Field("CLIENT_REGION_ID"), "R2");
    EXPECT_EQ(Band(), "华北");
    // The choice also becomes the window's handed region, so a later add without one starts from
    // R2.
    EXPECT_EQ(f->DefaultRegionId, "R2");
    Key(Qt::Key_F8);
    EXPECT_EQ(clients.State(), db::DataSetState::Browse);
    EXPECT_EQ(Get("SELECT CLIENT_ID || CLIENT_REGION_ID FROM QX_CLIENT_TABLE"), "K9R2");
    // Browsing: the region button is off and F11 opens nothing.
    EXPECT_FALSE(f->Button_Print->isEnabled());
    auto none = WhenPicker("R1");
    Key(Qt::Key_F11);
    // Lets the waiting step run out now, so that it cannot act on the picker opened further down.
    QApplication::processEvents();  // the step finds no picker up
    EXPECT_FALSE(*none);
    // The region the client already has changes nothing.
    Key(Qt::Key_F6);
    auto same = WhenPicker("R2");
    f->Button_Print->click();
    EXPECT_TRUE(*same);
    // Picking the same region must not mark the field as changed.
    EXPECT_FALSE(clients.FieldByName("CLIENT_REGION_ID")->Changed());
}

TEST_F(EditCommands, ABlankNumberOrNameIsRefusedWithTheControlFocused) {
    OpenWith("R1", true);
    // Blanks alone count as no number. The number is checked before the name, and a save reports
    // one message at a time.
    Type("QXDBEdit_CLIENT_ID", "   ");
    Type("QXDBEdit_CLIENT_NAME", "甲");
    Key(Qt::Key_F8);
    EXPECT_EQ(rec->Texts(), QStringList{"必须输入客户编号"});
    EXPECT_EQ(QApplication::focusWidget(), Control("QXDBEdit_CLIENT_ID"));
    Type("QXDBEdit_CLIENT_ID", "K1");
    Type("QXDBEdit_CLIENT_NAME", "  ");
    Key(Qt::Key_F8);
    // rec is not cleared here, so the list holds both refusals in order.
    EXPECT_EQ(rec->Texts(), QStringList({"必须输入客户编号", "必须输入客户名称"}));
    EXPECT_EQ(QApplication::focusWidget(), Control("QXDBEdit_CLIENT_NAME"));
    EXPECT_EQ(clients.State(), db::DataSetState::Insert);
    EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_CLIENT_TABLE"), "0");
    // The configured captions name the fields.
    Key(Qt::Key_F9);
    Exec("UPDATE SYS_CLIENT_FIELD_TABLE SET FIELD_DISPLAY_NAME = '会员卡号' WHERE FIELD_NAME = 'CLIENT_ID'");
    OpenWith("R1", true);
    // The number was left empty; the message is 必须输入 followed by the column's configured caption.
    Key(Qt::Key_F8);
    EXPECT_EQ(rec->Texts().last(), "必须输入会员卡号");
}

TEST_F(EditCommands, ADuplicateNumberFocusesTheNumberAndAClosedWindowIsNeverTouched) {
    AddClient("A1", "R1", "K1", "甲");
    AddClient("A2", "R1", "K2", "乙");
    TEditClientForm* f = OpenWith("R1");
    Key(Qt::Key_F5);
    Type("QXDBEdit_CLIENT_ID", "K1");
    Type("QXDBEdit_CLIENT_NAME", "丙");
    // The focus is moved away first, so finding it on the number afterwards shows that the failed
    // check put it there.
    Control("QXDBEdit_CLIENT_PHONE")->setFocus();
    Key(Qt::Key_F8);
    EXPECT_EQ(rec->Texts(), QStringList{"客户编号重复"});
    EXPECT_EQ(QApplication::focusWidget(), f->QXDBEdit_CLIENT_ID);
    Key(Qt::Key_F9);
    f->close();
    // The check belongs to the list and outlives the window; without this it would keep a pointer
    // to a destroyed edit.
    EXPECT_TRUE(checks[0].FocusControl == nullptr);  // withdrawn on closing
    form.reset();
    // Another window edits K2 into K1: the check no longer points into the
    // window that has gone.
    f = OpenWith("R1");
    f->button1_last->click();
    Key(Qt::Key_F6);
    Type("QXDBEdit_CLIENT_ID", "K1");
    Key(Qt::Key_F8);
    EXPECT_EQ(rec->Texts().last(), "客户编号重复");
    // The refused edit stays open for correction, and the table still holds K2.
    EXPECT_EQ(clients.State(), db::DataSetState::Edit);
    EXPECT_EQ(Get("SELECT CLIENT_ID FROM QX_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'A2'"), "K2");
}

TEST_F(EditCommands, NavigationPromptsAtTheEndsAndTheBandFollowsTheRow) {
    TEditClientForm* f = OpenWith("R2");
    // An empty list: nothing to move to, no prompt.
    for (QPushButton* b : {f->button1_first, f->button1_prior, f->button1_next, f->button1_last}) b->click();
    EXPECT_TRUE(rec->entries.isEmpty());
    EXPECT_EQ(Band(), "华北");
    AddClient("A1", "R11", "K1", "甲");
    AddClient("A2", "G001", "K2", "乙");
    AddClient("A3", "R2", "K3", "丙");
    // Opened again because the rows were added with plain SQL behind the open query; K1 is current
    // afterwards.
    f = OpenWith("R2");
    f->button1_next->click();
    // K2 has G001 stored, so the handed R2 is not used as it would be for a client without a
    // region.
    EXPECT_EQ(Band(), "");  // the top node names no region
    f->button1_last->click();
    EXPECT_EQ(Band(), "华北");
    f->button1_next->click();
    EXPECT_EQ(rec->Texts(), QStringList{"已到最后一个纪录"});
    // At the end the button prompts and stays: row and band are still those of K3.
    EXPECT_EQ(Field("CLIENT_ID"), "K3");
    EXPECT_EQ(Band(), "华北");
    f->button1_first->click();
    EXPECT_EQ(Band(), "华东上海");
    f->button1_prior->click();
    EXPECT_EQ(rec->Texts().last(), "已到第一个纪录");
    EXPECT_EQ(Band(), "华东上海");
}

TEST_F(EditCommands, APickListOpensOnEnterWhileEditingAndNeverWhileBrowsing) {
    Exec("INSERT INTO QX_CLIENT_TEXT_FIELD1_TABLE (TEXT_FIELD1) VALUES ('批发'), ('零售')");
    AddClient("A1", "R1", "K1", "甲");
    Exec("UPDATE QX_CLIENT_TABLE SET TEXT_FIELD1 = '批发'");
    TEditClientForm* f = OpenWith("R1");
    auto* list = static_cast<TQXDBComboEdit*>(Control("QXDBComboEdit_TEXT_FIELD1"));
    list->setFocus();
    auto browsing = WhenModal([](QWidget*) {});
    Key(Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(*browsing);
    // While browsing, Enter just moves on to the employee, and a direct call reports that nothing
    // was picked.
    EXPECT_EQ(form->focusWidget(), Control("QXDBComboEdit_CLIENT_EMPLOYEE_NAME"));
    EXPECT_FALSE(f->PickTextFieldValue(1));
    Key(Qt::Key_F6);
    list->setFocus();
    auto cancelled = WhenModal([](QWidget* w) {
        auto* e = qobject_cast<TSelectEditForm*>(w);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->windowTitle(), "客户类别数据选择编辑窗口");
        e->button_close->click();
    });
    Key(Qt::Key_Return);
    EXPECT_TRUE(*cancelled);
    // A cancelled list keeps both the focus and the old value, as a cancelled date does.
    EXPECT_EQ(form->focusWidget(), list);
    EXPECT_EQ(Field("TEXT_FIELD1"), "批发");
    // Opens though the control holds a value; the choice is written.
    auto chosen = WhenModal([](QWidget* w) {
        auto* e = qobject_cast<TSelectEditForm*>(w);
        ASSERT_TRUE(e);
        // OK takes the row the list stands on, so the step moves it to 零售 first.
        ASSERT_TRUE(e->Query->Locate({"TEXT_FIELD1"}, {"零售"}));
        e->button_Ok->click();
    });
    Key(Qt::Key_Return);
    EXPECT_TRUE(*chosen);
    EXPECT_EQ(Field("TEXT_FIELD1"), "零售");
    EXPECT_EQ(form->focusWidget(), Control("QXDBComboEdit_CLIENT_EMPLOYEE_NAME"));
    // The choice is only in the pending row until F8 writes it to the table.
    Key(Qt::Key_F8);
    EXPECT_EQ(Get("SELECT TEXT_FIELD1 FROM QX_CLIENT_TABLE"), "零售");
}

TEST_F(EditCommands, CloseIsRefusedWhileARowIsPendingAndF12IsOff) {
    AddClient("A1", "R1", "K1", "甲");
    TEditClientForm* f = OpenWith("R1");
    Key(Qt::Key_F6);
    // F12 is silent while a row is pending, whereas close() is refused with a prompt; the two are
    // checked apart.
    Key(Qt::Key_F12);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(rec->entries.isEmpty());
    f->close();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(rec->Texts(), QStringList{"必须先按“保存”或“取消”按钮后才能关闭窗口"});
    // The money totals are no field of the user's.
    for (const char* money : {"QXDBEdit_CLIENT_KICKBACK_MONEY", "QXDBEdit_CLIENT_OWE_MONEY"})
        EXPECT_TRUE(static_cast<QLineEdit*>(Control(money))->isReadOnly()) << money;
    // With the row cancelled, F12 works again and closes the window.
    Key(Qt::Key_F9);
    Key(Qt::Key_F12);
    EXPECT_FALSE(f->isVisible());
}
