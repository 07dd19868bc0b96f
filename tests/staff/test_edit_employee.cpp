/*
 * Checks how the employee edit window turns field configuration rows into a form, first as plain
 * geometry and then on real widgets. A table of configurations goes through PlaceRows and LayOut,
 * and the resulting rectangles, captions and note row are compared with fixed pixel values, with
 * no window involved. A second test alters a copy of the layout profile to try the rule that moves
 * the note. The fixture further down stores the seeded rows in the database, opens the window over
 * them and reads geometry, captions, visibility and tab order back from the widgets.
 */
#include "SlotLayoutExpect.h"
#include "StaffTestSupport.h"

#include "core/QXFun.h"
#include "core/QXQueryUnit.h"
#include "framework/forms/QXBaseFormUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "staff/EditEmployeeFormUnit.h"
#include "staff/EmployeeFieldsUnit.h"
#include "staff/EmployeeLayoutUnit.h"

#include "platform/db/DataSet.h"

#include <QLabel>
#include <QPushButton>

using EmployeeLayout::TLayoutRow;
using namespace SlotLayout;

namespace {

// A display name with this text marks a column as not in use: its slot counts as free, and a text
// column to its left widens over it.
const char* const kEmpty = "未定义";

// Takes the find type and slot ahead of the caption, while TLayoutRow wants the caption second, so
// the braces reorder them. The caption goes through fromUtf8 because QLatin1String would garble
// Chinese text. The slot is a double so that a case can ask for a fraction such as 3.5.
TLayoutRow Row(const char* column, const char* findType, double slot, const char* caption) {
    return {QLatin1String(column), QString::fromUtf8(caption), QLatin1String(findType), slot};
}

// Uses the same SeedRows() that the window fixture inserts into the database, so the geometry case
// and the window test can expect the same pixels, such as the name at 264, 10.
QList<TLayoutRow> Seeded() {
    QList<TLayoutRow> rows;
    for (const EmployeeFields::TFieldRow& r : EmployeeFields::SeedRows())
        rows << TLayoutRow{r.FieldName, r.DisplayName, r.FindType, double(r.Order)};
    return rows;
}

// Number, name and note, and a text column "行<row>" in the second slot of
// each given row (6, 10, 14, 18).
QList<TLayoutRow> WithRows(std::initializer_list<int> usedRows, bool note = true) {
    // Number and name fill slots 1 and 2, which lie in row 1, so only what a case adds in rows 2
    // to 5 decides where the note goes.
    QList<TLayoutRow> rows{Row("EMPLOYEE_ID", "T", 1, "员工编号"), Row("EMPLOYEE_NAME", "T", 2, "员工姓名")};
    for (int r : usedRows)
        rows << TLayoutRow{QStringLiteral("EMPLOYEE_TEXT_FIELD%1").arg(r), QStringLiteral("行%1").arg(r),
                           QStringLiteral("T"), double((r - 1) * 4 + 2)};
    // Slot 22 lies outside the range 3 to 20 that the columns share, so the note takes no slot
    // from them.
    if (note) rows << Row("EMPLOYEE_TEXT_NOTE", "T", 22, "备注");
    return rows;
}

// One configuration and what must come of it. The places need not be complete: the seeded case
// leaves out text columns 3 and 4, although the window test finds both in the tab order. The
// parked controls are those that must get no place, such as the plain edit of a column that is
// bound to its combo edit instead.
struct LayoutCase {
    const char* what;
    // Order matters, since a later row wins a contested slot. The find type picks the control: a
    // text column gets its plain edit with T and its combo edit with DT, a date column needs D and
    // a number column T.
    QList<TLayoutRow> rows;
    QList<TExpectedPlace> places;
    QList<const char*> parked;
    QList<std::pair<int, const char*>> captions;  // slots 3 to 20 on view
    // Otherwise four more than the top of the note's control: 74 goes with a note at 70, which is
    // row 4.
    int noteCaptionTop;  // 0: the note caption hidden
};

// Slots run from left to right, four to a row. Slot s lies at left 63 + 201 * ((s - 1) % 4) and
// top 10 + 20 * ((s - 1) / 4), so slot 11 is at 465, 50. A control is 135 wide, and a text column
// gains 201 for each empty slot that follows it directly in its row. Slot 17 with 18 to 20 empty
// gets 135 + 3 * 201 = 738; slot 5, stopped by a column in slot 7, gets 336.
QList<LayoutCase> Cases() {
    return {
        {"the seeded configuration",
         Seeded(),
         {{"QXDBEdit_EMPLOYEE_ID", 63, 10, 135},
          {"QXDBEdit_EMPLOYEE_NAME", 264, 10, 135},
          {"QXDBComboEdit_EMPLOYEE_TEXT_FIELD1", 465, 10, 135},
          {"QXDBComboEdit_EMPLOYEE_DATE_FIELD1", 666, 10, 135},
          {"QXDBEdit_EMPLOYEE_TEXT_FIELD2", 63, 30, 135},
          {"QXDBComboEdit_EMPLOYEE_TEXT_FIELD5", 666, 30, 135},
          {"QXDBComboEdit_EMPLOYEE_DATE_FIELD2", 63, 50, 135},
          {"QXDBEdit_EMPLOYEE_TEXT_FIELD6", 264, 50, 135},
          {"QXDBEdit_EMPLOYEE_NUMBER_FIELD1", 465, 50, 135},
          {"QXDBEdit_EMPLOYEE_NUMBER_FIELD2", 666, 50, 135},
          {"QXDBEdit_EMPLOYEE_TEXT_NOTE", 63, 70, 738}},
         {"QXDBEdit_EMPLOYEE_TEXT_FIELD1", "QXDBComboEdit_EMPLOYEE_TEXT_FIELD2"},
         {{3, "性别"}, {4, "出生日期"}, {5, "身份证号"}, {6, "文化水平"}, {7, "技术职称"}, {8, "工作职务"},
          {9, "任职日期"}, {10, "联系电话"}, {11, "养老保险"}, {12, "医疗保险"}},
         74},
        {"text columns widen over the empty slots to their right",
         WithRows({}) << Row("EMPLOYEE_TEXT_FIELD1", "T", 17, "一") << Row("EMPLOYEE_TEXT_FIELD2", "DT", 14, "二")
                      << Row("EMPLOYEE_TEXT_FIELD3", "T", 11, "三") << Row("EMPLOYEE_TEXT_FIELD4", "T", 8, "四")
                      << Row("EMPLOYEE_TEXT_FIELD5", "DT", 5, "五") << Row("EMPLOYEE_TEXT_FIELD6", "T", 7, "六"),
         {{"QXDBEdit_EMPLOYEE_TEXT_FIELD1", 63, 90, 738},
          {"QXDBComboEdit_EMPLOYEE_TEXT_FIELD2", 264, 70, 537},
          {"QXDBEdit_EMPLOYEE_TEXT_FIELD3", 465, 50, 336},
          {"QXDBEdit_EMPLOYEE_TEXT_FIELD4", 666, 30, 135},
          {"QXDBComboEdit_EMPLOYEE_TEXT_FIELD5", 63, 30, 336},
          // Rows 2 to 5 used: the note stays.
          {"QXDBEdit_EMPLOYEE_TEXT_NOTE", 63, 110, 738}},
         {},
         {{17, "一"}, {14, "二"}, {11, "三"}, {8, "四"}, {5, "五"}, {7, "六"}},
         114},
        {"dates and numbers keep 135; slot 3 empty leaves the name as it is",
         WithRows({}) << Row("EMPLOYEE_DATE_FIELD3", "D", 5, "日期") << Row("EMPLOYEE_NUMBER_FIELD6", "T", 9, "数"),
         {{"QXDBEdit_EMPLOYEE_NAME", 264, 10, 135},
          {"QXDBComboEdit_EMPLOYEE_DATE_FIELD3", 63, 30, 135},
          {"QXDBEdit_EMPLOYEE_NUMBER_FIELD6", 63, 50, 135},
          {"QXDBEdit_EMPLOYEE_TEXT_NOTE", 63, 70, 738}},
         {},
         {{5, "日期"}, {9, "数"}},
         74},
        {"a column captioned as empty counts as empty and is widened over",
         WithRows({}) << Row("EMPLOYEE_TEXT_FIELD1", "T", 5, "一") << Row("EMPLOYEE_TEXT_FIELD2", "T", 6, kEmpty),
         {{"QXDBEdit_EMPLOYEE_TEXT_FIELD1", 63, 30, 738}, {"QXDBEdit_EMPLOYEE_TEXT_NOTE", 63, 50, 738}},
         {},
         {{5, "一"}},
         54},
        {"rows 2 and 4 used: the note takes row 5",
         WithRows({2, 4}),
         {{"QXDBEdit_EMPLOYEE_TEXT_NOTE", 63, 90, 738}},
         {},
         {{6, "行2"}, {14, "行4"}},
         94},
        {"rows 2, 3 and 5 used: the note takes row 4 above row 5",
         WithRows({2, 3, 5}),
         {{"QXDBEdit_EMPLOYEE_TEXT_NOTE", 63, 70, 738}},
         {},
         {{6, "行2"}, {10, "行3"}, {18, "行5"}},
         74},
        {"rows 4 and 5 used, 2 and 3 empty: the note takes row 2",
         WithRows({4, 5}),
         {{"QXDBEdit_EMPLOYEE_TEXT_NOTE", 63, 30, 738}},
         {},
         {{14, "行4"}, {18, "行5"}},
         34},
        {"rows 2 to 5 empty: the note takes row 2",
         WithRows({}),
         {{"QXDBEdit_EMPLOYEE_TEXT_NOTE", 63, 30, 738}},
         {},
         {},
         34},
        {"no note row: its caption hidden, its control out of view",
         WithRows({2}, false),
         {{"QXDBEdit_EMPLOYEE_TEXT_FIELD2", 264, 30, 537}},
         {},
         {{6, "行2"}},
         0},
        {"find types that do not suit, slots outside 3 to 20, an unknown column, \"dt\": nothing placed",
         WithRows({}) << Row("EMPLOYEE_DATE_FIELD1", "T", 5, "日") << Row("EMPLOYEE_TEXT_FIELD1", "D", 6, "字")
                      << Row("EMPLOYEE_NUMBER_FIELD1", "DT", 7, "数") << Row("EMPLOYEE_TEXT_FIELD2", "dt", 8, "小")
                      << Row("EMPLOYEE_TEXT_FIELD3", "T", 0, "零") << Row("EMPLOYEE_TEXT_FIELD4", "T", 3.5, "半")
                      << Row("EMPLOYEE_TEXT_FIELD5", "T", 21, "过") << Row("EMPLOYEE_TEXT_FIELD6", "T", -1, "负")
                      << Row("NO_SUCH_COLUMN", "T", 9, "无") << Row("EMPLOYEE_TEXT_NOTE", "T", 10, "备注"),
         {{"QXDBEdit_EMPLOYEE_TEXT_NOTE", 63, 30, 738}},
         {"QXDBEdit_EMPLOYEE_TEXT_FIELD3", "QXDBEdit_EMPLOYEE_TEXT_FIELD4", "QXDBEdit_EMPLOYEE_TEXT_FIELD5",
          "QXDBEdit_EMPLOYEE_TEXT_FIELD6"},
         {},
         34},
        {"two rows in one slot, a column twice: the later row decides",
         WithRows({}) << Row("EMPLOYEE_TEXT_FIELD1", "T", 5, "先") << Row("EMPLOYEE_DATE_FIELD2", "D", 5, "后")
                      << Row("EMPLOYEE_TEXT_FIELD3", "T", 9, "三") << Row("EMPLOYEE_TEXT_FIELD3", "DT", 12, "再"),
         {{"QXDBComboEdit_EMPLOYEE_DATE_FIELD2", 63, 30, 135}, {"QXDBComboEdit_EMPLOYEE_TEXT_FIELD3", 666, 50, 135}},
         {"QXDBEdit_EMPLOYEE_TEXT_FIELD1", "QXDBEdit_EMPLOYEE_TEXT_FIELD3"},
         // The earlier row's caption stays where its control left.
         {{5, "后"}, {9, "三"}, {12, "再"}},
         74},
        {"an empty configuration",
         {},
         {{"QXDBEdit_EMPLOYEE_ID", 63, 10, 135},
          {"QXDBEdit_EMPLOYEE_NAME", 264, 10, 135},
          {"QXDBEdit_EMPLOYEE_TEXT_NOTE", 63, 30, 738}},
         {},
         {},
         34},
    };
}

}  // namespace

TEST(EmployeeLayout, ConfigurationsGiveTheirRectanglesCaptionsAndNoteRow) {
    for (const LayoutCase& c : Cases()) {
        // Puts the case's description into a failure message, which would otherwise not tell which
        // configuration of the loop it came from.
        SCOPED_TRACE(c.what);
        const TLayoutResult r = LayOut(EmployeeLayout::PlaceRows(c.rows));
        ExpectPlaces(r, c.places, c.parked);
        // These two captions show in every case, even without a single configuration row, which is
        // why LayoutCase lists captions only from slot 3 on.
        EXPECT_TRUE(r.SlotCaptions[1].Visible && r.SlotCaptions[2].Visible);
        ExpectShownCaptions(r, c.captions);
        // The note does not simply take the topmost empty row. With rows 2 and 4 used it goes to
        // row 5 (caption at 94) and leaves row 3 empty, while with rows 4 and 5 used it goes to
        // row 2 (caption at 34).
        const TCaptionPlace& note = r.FullRowCaptions[EmployeeLayout::kNoteRow];
        EXPECT_EQ(note.Visible ? note.Top : 0, c.noteCaptionTop);
        const TControlPlace* noteControl = r.Find(EmployeeLayout::kNoteEdit);
        // A null from Find is read as not visible. Comparing the two conditions ties control and
        // caption together: both show or neither does.
        EXPECT_EQ(noteControl && noteControl->Visible, c.noteCaptionTop != 0);
    }
    // The minimal layout's captions.
    const TLayoutResult minimal = LayOut(EmployeeLayout::PlaceRows({}));
    // With no rows the texts come from the layout itself, so this is 资料编号 and not the 员工编号 that
    // WithRows passes in.
    EXPECT_EQ(minimal.SlotCaptions[1].Text, "资料编号");
    EXPECT_EQ(minimal.SlotCaptions[2].Text, "资料名称");
    EXPECT_EQ(minimal.FullRowCaptions[0].Text, "备注");
}

TEST(EmployeeLayout, WhereTheClientAndEmployeeProfilesDiffer) {
    const TSlotProfile& p = EmployeeLayout::EditProfile();
    EXPECT_EQ(p.FullRows.size(), 1);  // no address row
    EXPECT_TRUE(p.FixedRow.isEmpty());  // no money row
    // One step below row 5, whose top is 90, so the note has a row of its own when rows 2 to 5 are
    // all in use.
    EXPECT_EQ(p.FullRows[0].Top, 110);
    // The note move's guard: a note row that lies no lower than the row it
    // would take stays, and the pass ends with it (the client's note, with
    // no guard, would move up to row 4 here).
    TSlotProfile high = p;
    // Changes the copy only; the profile behind p stays as it is. The value 60 lies above the top
    // of row 4, which is 70.
    high.FullRows[0].Top = 60;
    TPlacedRows rows(high);
    SlotLayout::StartLayout(rows, EmployeeLayout::NamedPlaces());
    // Slots 6 and 10 occupy rows 2 and 3, so row 4 is the one the note would move to.
    for (int slot : {6, 10}) {
        TSlotEntry e;
        e.Control = QStringLiteral("Text%1").arg(slot);
        e.Caption = QStringLiteral("行");
        rows.Place(slot, e);
    }
    rows.SetFullRow(EmployeeLayout::kNoteRow, EmployeeLayout::kNoteEdit, QStringLiteral("备注"));
    EXPECT_EQ(LayOut(rows).Find(EmployeeLayout::kNoteEdit)->Rect.top(), 60);
    // Made after rows was built from high, and the next result counts on LayOut seeing it. So rows
    // must refer to this profile rather than hold a copy, and high has to outlive rows. Without
    // the guard the note goes down from 60 to 70.
    high.Lifts[0].OnlyWhenLower = false;
    EXPECT_EQ(LayOut(rows).Find(EmployeeLayout::kNoteEdit)->Rect.top(), 70);
}

// ---- the window --------------------------------------------------------------------------

namespace {

// Hosts the edit window without the register: the fixture itself supplies the open employee query,
// the open field configuration and the right to add.
class EditEmployeeWindow : public StaffTest {
protected:
    EditEmployeeWindow() {
        // The rows must be in the table before fields is opened further down, because the window
        // is laid out from that open data set.
        for (const EmployeeFields::TFieldRow& r : EmployeeFields::SeedRows())
            Exec("INSERT INTO SYS_EMPLOYEE_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_FIND_TYPE, "
                 "FIELD_ORDER) VALUES (?, ?, ?, ?, ?)",
                 {r.FieldName, r.DisplayName, r.Type, r.FindType, r.Order});
        AddEmployee("R1", "G001", "00001", "张伟");
        // Both values are read back from the controls later: 男 from the combo edit of text column
        // 1 and 00007 from the order number.
        Exec("UPDATE QX_EMPLOYEE_TABLE SET EMPLOYEE_TEXT_FIELD1 = '男', EMPLOYEE_ORDER_ID = '00007' WHERE "
             "EMPLOYEE_RECORD_ID = 'R1'");
        owner.resize(1000, 700);
        owner.show();
        SetupQueryFromRunContext(&employees, true);
        employees.SetSQLText("SELECT * FROM QX_EMPLOYEE_TABLE ORDER BY EMPLOYEE_ID");
        employees.OpenQuery();
        fields.SetDatabaseName(t.Name());
        fields.SetSQLText("SELECT  *  FROM  SYS_EMPLOYEE_FIELD_TABLE ORDER BY FIELD_ORDER");
        fields.Open();
    }
    // Hands over the data sets and the right before show(), so they are in place when the window
    // first appears. The fixture keeps ownership; the returned pointer is good until the next
    // Open() or the end of the test.
    TEditEmployeeForm* Open() {
        form.reset(TForm::Create<TEditEmployeeForm>(&owner));
        form->DataSet = &employees;
        form->FieldsQuery = &fields;
        form->Rights.Add = 1;
        form->show();
        return form.get();
    }
    QRect At(const char* name) const { return form->FieldControl(QLatin1String(name))->geometry(); }
    // isVisibleTo looks at the widget and its parents below the form, so the answer does not
    // depend on the form itself being on screen.
    bool Shown(QWidget* w) const { return w->isVisibleTo(form.get()); }

    // The order of these members matters, as they are destroyed from last to first. The form goes
    // before the data sets it points at, and owner goes last. Were owner destroyed earlier, it
    // would delete the form as its child and the unique_ptr would then delete it again.
    QWidget owner;
    TQXQuery employees{&owner};
    db::DataSet fields;
    std::unique_ptr<TEditEmployeeForm> form;
};

}  // namespace

TEST_F(EditEmployeeWindow, TheSeededConfigurationLaysOutFromTheWidgets) {
    TEditEmployeeForm* f = Open();
    EXPECT_EQ(f->windowTitle(), "员工资料录入编辑窗口");
    EXPECT_EQ(f->size(), QSize(807, 250));
    EXPECT_EQ(f->Panel1->geometry(), QRect(0, 32, 807, 146));
    EXPECT_EQ(f->pos().y(), 50);
    EXPECT_EQ(f->QXChild->RestoreTop, 160);
    EXPECT_EQ(At("QXDBEdit_EMPLOYEE_NAME"), QRect(264, 10, 135, 20));
    EXPECT_EQ(At("QXDBComboEdit_EMPLOYEE_TEXT_FIELD1"), QRect(465, 10, 135, 20));
    EXPECT_EQ(At("QXDBEdit_EMPLOYEE_NUMBER_FIELD2"), QRect(666, 50, 135, 20));
    EXPECT_EQ(At("QXDBEdit_EMPLOYEE_TEXT_NOTE"), QRect(63, 70, 738, 20));
    QLabel* note = f->SlotLabel(21);
    EXPECT_EQ(note->text(), "备注");
    // Checks the right edge, two pixels short of the control at 63, so the result holds for
    // whatever width the label has.
    EXPECT_EQ(note->x() + note->width(), 61);
    EXPECT_EQ(note->y(), 74);
    EXPECT_EQ(f->SlotLabel(9)->text(), "任职日期");
    EXPECT_EQ(f->SlotLabel(9)->x() + f->SlotLabel(9)->width(), 61);
    // The seeded columns end at slot 12, so no column caption is left in rows 4 and 5.
    for (int slot = 13; slot <= 20; ++slot) EXPECT_FALSE(Shown(f->SlotLabel(slot))) << slot;
    // The row's values show; a control no row binds neither shows nor
    // takes the focus.
    EXPECT_EQ(static_cast<QLineEdit*>(f->FieldControl("QXDBComboEdit_EMPLOYEE_TEXT_FIELD1"))->text(), "男");
    // The first is the plain edit of a column that the seed binds to its combo edit; the others
    // belong to columns that the seed puts in no slot.
    for (const char* unused : {"QXDBEdit_EMPLOYEE_TEXT_FIELD1", "QXDBComboEdit_EMPLOYEE_DATE_FIELD4",
                               "QXDBEdit_EMPLOYEE_NUMBER_FIELD6", "QXDBEdit_EMPLOYEE_TEXT_FIELD12"}) {
        EXPECT_FALSE(Shown(f->FieldControl(unused))) << unused;
        EXPECT_EQ(f->FieldControl(unused)->focusPolicy(), Qt::NoFocus) << unused;
    }
    // The order number: at the button panel's left, never a tab stop,
    // read-only while browsing.
    EXPECT_EQ(f->QXDBEdit_EMPLOYEE_ORDER_ID->geometry(), QRect(62, 2, 135, 20));
    EXPECT_EQ(f->QXDBEdit_EMPLOYEE_ORDER_ID->parentWidget(), f->Panel2);
    EXPECT_EQ(f->QXDBEdit_EMPLOYEE_ORDER_ID->text(), "00007");
    EXPECT_EQ(f->QXDBEdit_EMPLOYEE_ORDER_ID->MaxLength(), 8);
    EXPECT_EQ(f->QXDBEdit_EMPLOYEE_ORDER_ID->EditType(), etInteger);
    // Tests the tab bit alone, so a click may still give the control the focus.
    EXPECT_NE(f->QXDBEdit_EMPLOYEE_ORDER_ID->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    EXPECT_TRUE(f->QXDBEdit_EMPLOYEE_ORDER_ID->isReadOnly());
    EXPECT_EQ(f->Label_Order->text(), "排列序号");
    EXPECT_FALSE(Shown(f->Button_Print));
    EXPECT_FALSE(Shown(f->button_Ok));
    // Tab goes through the placed fields in slot order, then the note.
    QStringList chain;
    QWidget* w = f->QXDBEdit_EMPLOYEE_ID;
    // Thirteen stops: slots 1 to 12 and the note. The focus chain is a ring that also holds hidden
    // widgets and ones Tab does not reach, so the inner loop skips those. The step in the loop
    // header leaves the control just noted, which would otherwise be found again.
    for (int i = 0; i < 13; ++i, w = w->nextInFocusChain()) {
        while (!(w->focusPolicy() & Qt::TabFocus) || !Shown(w)) w = w->nextInFocusChain();
        chain << w->objectName();
    }
    EXPECT_EQ(chain, QStringList({"QXDBEdit_EMPLOYEE_ID", "QXDBEdit_EMPLOYEE_NAME", "QXDBComboEdit_EMPLOYEE_TEXT_FIELD1",
                                  "QXDBComboEdit_EMPLOYEE_DATE_FIELD1", "QXDBEdit_EMPLOYEE_TEXT_FIELD2",
                                  "QXDBComboEdit_EMPLOYEE_TEXT_FIELD3", "QXDBComboEdit_EMPLOYEE_TEXT_FIELD4",
                                  "QXDBComboEdit_EMPLOYEE_TEXT_FIELD5", "QXDBComboEdit_EMPLOYEE_DATE_FIELD2",
                                  "QXDBEdit_EMPLOYEE_TEXT_FIELD6", "QXDBEdit_EMPLOYEE_NUMBER_FIELD1",
                                  "QXDBEdit_EMPLOYEE_NUMBER_FIELD2", "QXDBEdit_EMPLOYEE_TEXT_NOTE"}));
}

TEST_F(EditEmployeeWindow, AnEmptyConfigurationShowsNumberNameAndNote) {
    Exec("DELETE FROM SYS_EMPLOYEE_FIELD_TABLE");
    // The fixture opened fields on the seeded rows, so it is closed and opened again to read the
    // emptied table before the window gets it.
    fields.Close();
    fields.Open();
    TEditEmployeeForm* f = Open();
    EXPECT_EQ(f->SlotLabel(1)->text(), "资料编号");
    EXPECT_EQ(f->SlotLabel(2)->text(), "资料名称");
    EXPECT_EQ(f->SlotLabel(21)->text(), "备注");
    EXPECT_EQ(f->SlotLabel(21)->y(), 34);
    EXPECT_EQ(At("QXDBEdit_EMPLOYEE_TEXT_NOTE"), QRect(63, 30, 738, 20));
    // The note stays bound to its column although no configuration row names it.
    EXPECT_EQ(static_cast<TQXDBEdit*>(f->FieldControl("QXDBEdit_EMPLOYEE_TEXT_NOTE"))->DataField(), "EMPLOYEE_TEXT_NOTE");
    for (int slot = 3; slot <= 20; ++slot) EXPECT_FALSE(Shown(f->SlotLabel(slot))) << slot;
}
