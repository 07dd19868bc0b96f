/*
 * Checks the layout that turns field rows, each with a slot number, into control rectangles,
 * captions and a focus order. Rows go through PlaceRows, or are placed by hand in a TPlacedRows
 * built on a profile, and LayOut then computes the result the tests read. One table of cases
 * serves both the edit and the view window, so a change to a case affects two tests. The later
 * tests use altered profiles and a small catalogue of their own to reach rules the client windows
 * do not use.
 */
#include "SlotLayoutExpect.h"
#include "TestSupport.h"

#include "clients/ClientFieldsUnit.h"
#include "framework/slots/SlotLayoutUnit.h"

#include <gtest/gtest.h>

#include <algorithm>

using ClientFields::TFieldRow;
using namespace SlotLayout;

namespace {

// The caption that marks a slot as undefined. A row carrying it counts as empty even though it
// names a column.
const char* const kEmpty = "未定义";

// Fills just the four members that the cases vary. The slot is a double so that a case can pass a
// fraction such as 2.5, and the caption is read as UTF-8 because it holds Chinese text.
TFieldRow Row(const char* column, const char* findType, double slot, const char* caption) {
    TFieldRow r;
    r.FieldName = QLatin1String(column);
    r.FindType = QLatin1String(findType);
    r.Order = slot;
    r.DisplayName = QString::fromUtf8(caption);
    return r;
}

// The fixed four and, in each of the given rows (2 to 5), a text column
// "行<row>" in its second slot (6, 10, 14, 18).
QList<TFieldRow> WithRows(std::initializer_list<int> usedRows, bool address = true) {
    QList<TFieldRow> rows{Row("CLIENT_ID", "T", 1, "客户编号"), Row("CLIENT_NAME", "T", 2, "客户名称")};
    for (int r : usedRows) {
        // Row 3 gives (3 - 1) * 4 + 2 = 10, with column TEXT_FIELD3 and caption "行3". The name and
        // caption are filled in afterwards because they are numbered by the row.
        TFieldRow t = Row("", "T", (r - 1) * 4 + 2, "");
        t.FieldName = QStringLiteral("TEXT_FIELD%1").arg(r);
        t.DisplayName = QStringLiteral("行%1").arg(r);
        rows << t;
    }
    // Left out for the cases that test how the note moves when there is no address.
    if (address) rows << Row("CLIENT_ADD", "T", 21, "客户地址");
    rows << Row("TEXT_NOTE", "T", 26, "客户备注");
    return rows;
}

// One configuration and what must come of it. The places give name, left, top and width, and need
// not cover every control of the layout.
struct LayoutCase {
    const char* what;
    QList<TFieldRow> rows;
    QList<TExpectedPlace> places;
    // Controls that must be out of view, such as the plain edit of a text column that is shown
    // through its combo box.
    QList<const char*> parked;
    // Slots whose caption shows, with the text it shows.
    QList<std::pair<int, const char*>> captions;
    int addressCaptionSlot;  // where the address caption went, 0: its own row
    // Four pixels below the top of the note's control: a note at 70 has its caption at 74.
    int noteCaptionTop;
};

// Slots 1 to 20 stand four to a row at lefts 63, 264, 465 and 666, with row tops from 10 in steps
// of 20. Slot 14 has 13 / 4 = 3 and 13 % 4 = 1, so it lies at left 264, top 70. Widening adds 201
// for each empty slot to the right: 135 becomes 336, 537 or 738. The client name stops at 336 even
// when slots 3 and 4 are both empty.
QList<LayoutCase> Cases() {
    // Address and note rest at 110 and 130 when rows 2 to 5 are used, and move up into empty rows
    // otherwise. With rows 2 and 5 used, the address goes to row 3 at 50 and the note to 110. With
    // rows 2 and 4 used, the address goes to row 5 at 90, not into the gap at row 3. A moved
    // address shows its caption in the first slot of its new row, such as 9 for row 3. An empty
    // table still places number, name and note.
    return {
        {"the default rows",
         ClientFields::DefaultRows(),
         {{"QXDBEdit_CLIENT_ID", 63, 10, 135},
          {"QXDBEdit_CLIENT_NAME", 264, 10, 336},
          {"QXDBEdit_CLIENT_RELATION_NAME", 666, 10, 135},
          {"QXDBEdit_CLIENT_PHONE", 63, 30, 135},
          {"QXDBEdit_TEXT_FIELD4", 264, 30, 135},
          {"QXDBComboEdit_TEXT_FIELD1", 465, 30, 135},
          {"QXDBComboEdit_CLIENT_EMPLOYEE_NAME", 666, 30, 135},
          {"QXDBEdit_CLIENT_ADD", 63, 50, 738},
          {"QXDBEdit_TEXT_NOTE", 63, 70, 738},
          {"QXDBEdit_CLIENT_KICKBACK_MONEY", 63, 159, 135},
          {"QXDBEdit_CLIENT_OWE_MONEY", 666, 159, 135}},
         {"QXDBEdit_TEXT_FIELD1"},
         {{4, "联系人员"}, {5, "联系电话"}, {6, "邮编"}, {7, "客户类别"}, {8, "主管员工"}, {9, "客户地址"}},
         9,
         74},
        {"the fixed rows alone",
         WithRows({}),
         {{"QXDBEdit_CLIENT_NAME", 264, 10, 336}, {"QXDBEdit_CLIENT_ADD", 63, 30, 738}, {"QXDBEdit_TEXT_NOTE", 63, 50, 738}},
         {},
         {{5, "客户地址"}},
         5,
         54},
        {"rows 2 and 4 used",
         WithRows({2, 4}),
         {{"QXDBEdit_CLIENT_ADD", 63, 90, 738}, {"QXDBEdit_TEXT_NOTE", 63, 110, 738}},
         {},
         {{6, "行2"}, {14, "行4"}, {17, "客户地址"}},
         17,
         114},
        {"rows 2 and 5 used",
         WithRows({2, 5}),
         {{"QXDBEdit_CLIENT_ADD", 63, 50, 738}, {"QXDBEdit_TEXT_NOTE", 63, 110, 738}},
         {},
         {{6, "行2"}, {9, "客户地址"}, {18, "行5"}},
         9,
         114},
        {"rows 2 to 4 used",
         WithRows({2, 3, 4}),
         {{"QXDBEdit_CLIENT_ADD", 63, 90, 738}, {"QXDBEdit_TEXT_NOTE", 63, 110, 738}},
         {},
         {{6, "行2"}, {10, "行3"}, {14, "行4"}, {17, "客户地址"}},
         17,
         114},
        {"rows 2 to 5 used",
         WithRows({2, 3, 4, 5}),
         {{"QXDBEdit_CLIENT_ADD", 63, 110, 738}, {"QXDBEdit_TEXT_NOTE", 63, 130, 738}},
         {},
         {{6, "行2"}, {10, "行3"}, {14, "行4"}, {18, "行5"}},
         0,
         134},
        {"no address, rows 2 to 5 used",
         WithRows({2, 3, 4, 5}, false),
         {{"QXDBEdit_TEXT_NOTE", 63, 110, 738}},
         {},
         {{6, "行2"}, {10, "行3"}, {14, "行4"}, {18, "行5"}},
         0,
         114},
        {"no address, rows 2 to 5 empty",
         WithRows({}, false),
         {{"QXDBEdit_TEXT_NOTE", 63, 30, 738}},
         {},
         {},
         0,
         34},
        {"an empty field table",
         {},
         {{"QXDBEdit_CLIENT_ID", 63, 10, 135}, {"QXDBEdit_CLIENT_NAME", 264, 10, 336}, {"QXDBEdit_TEXT_NOTE", 63, 30, 738}},
         {},
         {},
         0,
         34},
        {"widening by column: a text control widens over the empty slots to its right",
         WithRows({}) << Row("TEXT_FIELD1", "T", 17, "一") << Row("TEXT_FIELD2", "DT", 14, "二")
                      << Row("TEXT_FIELD3", "T", 11, "三") << Row("TEXT_FIELD4", "T", 8, "四")
                      << Row("TEXT_FIELD5", "T", 5, "五") << Row("TEXT_FIELD6", "T", 7, "六"),
         {{"QXDBEdit_TEXT_FIELD1", 63, 90, 738},
          {"QXDBComboEdit_TEXT_FIELD2", 264, 70, 537},
          {"QXDBEdit_TEXT_FIELD3", 465, 50, 336},
          {"QXDBEdit_TEXT_FIELD4", 666, 30, 135},
          {"QXDBEdit_TEXT_FIELD5", 63, 30, 336},
          {"QXDBEdit_TEXT_FIELD6", 465, 30, 135},
          // No row is empty: nothing moves.
          {"QXDBEdit_CLIENT_ADD", 63, 110, 738}},
         {"QXDBEdit_TEXT_FIELD2"},
         {{17, "一"}, {14, "二"}, {11, "三"}, {8, "四"}, {5, "五"}, {7, "六"}},
         0,
         134},
        {"dates, numbers, the employee and the phone: only text columns widen",
         WithRows({}) << Row("DATE_FIELD1", "D", 5, "日期") << Row("NUMBER_FIELD1", "T", 9, "数量")
                      << Row("CLIENT_EMPLOYEE_NAME", "DT", 13, "员工") << Row("CLIENT_PHONE", "T", 17, "电话"),
         {{"QXDBComboEdit_DATE_FIELD1", 63, 30, 135},
          {"QXDBEdit_NUMBER_FIELD1", 63, 50, 135},
          {"QXDBComboEdit_CLIENT_EMPLOYEE_NAME", 63, 70, 135},
          {"QXDBEdit_CLIENT_PHONE", 63, 90, 738}},
         {},
         {{5, "日期"}, {9, "数量"}, {13, "员工"}, {17, "电话"}},
         0,
         134},
        {"a column captioned as empty counts as empty: hidden, placed, widened over",
         WithRows({}) << Row("TEXT_FIELD1", "T", 5, "一") << Row("TEXT_FIELD2", "T", 6, kEmpty),
         {{"QXDBEdit_TEXT_FIELD1", 63, 30, 738}, {"QXDBEdit_TEXT_FIELD2", 264, 30, 537},
          {"QXDBEdit_CLIENT_ADD", 63, 50, 738}},
         {},
         {{5, "一"}, {9, "客户地址"}},
         9,
         74},
        {"slot 3 taken: the name keeps 135; slot 4 alone empty is not reached",
         WithRows({}) << Row("TEXT_FIELD1", "T", 3, "一"),
         {{"QXDBEdit_CLIENT_NAME", 264, 10, 135}, {"QXDBEdit_TEXT_FIELD1", 465, 10, 336}},
         {},
         {{3, "一"}, {5, "客户地址"}},
         5,
         54},
        {"slots outside 3 to 20, a find type that does not suit, an unknown column: nothing placed",
         WithRows({}) << Row("TEXT_FIELD1", "T", 0, "零") << Row("TEXT_FIELD2", "T", 2.5, "半")
                      << Row("TEXT_FIELD3", "DT", 21, "址") << Row("TEXT_FIELD4", "T", 25, "过")
                      << Row("DATE_FIELD1", "T", 5, "日") << Row("TEXT_FIELD5", "D", 6, "字")
                      << Row("NUMBER_FIELD1", "DT", 7, "数") << Row("NO_SUCH_COLUMN", "T", 8, "无")
                      << Row("CLIENT_REGION_NAME", "T", 9, "区域"),
         {{"QXDBEdit_CLIENT_ADD", 63, 30, 738}},
         {"QXDBEdit_TEXT_FIELD1", "QXDBEdit_TEXT_FIELD2", "QXDBComboEdit_TEXT_FIELD3", "QXDBEdit_TEXT_FIELD4"},
         {{5, "客户地址"}},
         5,
         54},
        {"two rows in one slot: the later takes it, the earlier goes out of view",
         WithRows({}) << Row("TEXT_FIELD1", "T", 5, "先") << Row("DATE_FIELD2", "D", 5, "后"),
         {{"QXDBComboEdit_DATE_FIELD2", 63, 30, 135}},
         {"QXDBEdit_TEXT_FIELD1"},
         {{5, "后"}, {9, "客户地址"}},
         9,
         74},
    };
}

}  // namespace

TEST(ClientLayout, ConfigurationsGiveTheirRectanglesCaptionsAndMoves) {
    for (const LayoutCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        const TLayoutResult r = LayOut(ClientFields::PlaceRows(c.rows));
        ExpectPlaces(r, c.places, c.parked);
        // The number and name captions always show; the others only when
        // a column is placed or the address caption came there.
        EXPECT_TRUE(r.SlotCaptions[1].Visible && r.SlotCaptions[2].Visible);
        // The empty field table supplies no rows, so these two texts must also come out as
        // defaults.
        EXPECT_EQ(r.SlotCaptions[1].Text, "客户编号");
        EXPECT_EQ(r.SlotCaptions[2].Text, "客户名称");
        ExpectShownCaptions(r, c.captions);
        // The slot whose caption the address took over: 5, 9 or 17 for rows 2, 3 and 5. It is 0
        // both when the address stays put and when there is none.
        EXPECT_EQ(r.CaptionMovedTo[ClientFields::kAddressRow], c.addressCaptionSlot);
        // Because 0 covers both of those situations, the caption text decides: the address's own
        // caption shows if it did not move and is not empty.
        EXPECT_EQ(r.FullRowCaptions[ClientFields::kAddressRow].Visible, c.addressCaptionSlot == 0 &&
                                                                             !IsEmptyCaption(
                                                                                 r.FullRowCaptions[0].Text));
        // The note's caption follows its control up, where the address caption is handed to a
        // slot.
        EXPECT_EQ(r.FullRowCaptions[ClientFields::kNoteRow].Top, c.noteCaptionTop);
    }
}

TEST(ClientLayout, TheViewWindowLaysOutAsTheEditWindowButForTheMoneyRow) {
    for (const LayoutCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        const TLayoutResult edit = LayOut(ClientFields::PlaceRows(c.rows));
        const TLayoutResult view = LayOut(ClientFields::PlaceRows(c.rows, ClientFields::ViewProfile()));
        // Must stop the test on a difference, since the loop below indexes both lists by the same
        // position.
        ASSERT_EQ(view.Controls.size(), edit.Controls.size());
        for (int i = 0; i < edit.Controls.size(); ++i) {
            const TControlPlace& e = edit.Controls[i];
            const TControlPlace& v = view.Controls[i];
            EXPECT_EQ(v.Control, e.Control);
            const bool money = e.Control.endsWith(QLatin1String("_MONEY"));
            // The money row sits three pixels lower in the view window, 162 against 159. The other
            // controls must match exactly, the hidden ones included.
            EXPECT_EQ(v.Rect, money ? e.Rect.translated(0, 3) : e.Rect) << e.Control.toStdString();
            EXPECT_EQ(v.Visible, e.Visible) << e.Control.toStdString();
            EXPECT_EQ(v.Tab, e.Tab) << e.Control.toStdString();
        }
        // SlotCaptions is indexed by slot number, so the loop starts at 1.
        for (int k = 1; k <= 20; ++k) {
            EXPECT_EQ(view.SlotCaptions[k].Text, edit.SlotCaptions[k].Text) << k;
            EXPECT_EQ(view.SlotCaptions[k].Visible, edit.SlotCaptions[k].Visible) << k;
            EXPECT_EQ(view.SlotCaptions[k].Top, edit.SlotCaptions[k].Top) << k;
            EXPECT_EQ(view.SlotCaptions[k].Right, edit.SlotCaptions[k].Right) << k;
        }
    }
    const TSlotProfile& view = ClientFields::ViewProfile();
    ASSERT_EQ(view.FixedRow.size(), 4);
    // The captions end two pixels left of the first two controls (63 - 61, 264 - 262) and three
    // left of the last two (465 - 462, 666 - 663).
    const int rights[] = {61, 262, 462, 663};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(view.FixedRow[i].Rect, QRect(view.Lefts[i], 162, 135, 20));
        EXPECT_EQ(view.FixedRow[i].CaptionRight, rights[i]);
    }
}

TEST(ClientLayout, CaptionsEndLeftOfTheirControlsAndTheLowerRowsAPixelFurther) {
    const TSlotProfile& p = ClientFields::EditProfile();
    // One line per row of slots, one entry per column. Slot 17 has 16 / 4 = 4 and 16 % 4 = 0, so
    // it reads 60. The second column keeps 262 in the two lower rows, while the other columns end
    // a pixel further left.
    const int rights[][4] = {{61, 262, 463, 664}, {61, 262, 463, 664}, {61, 262, 463, 664},
                             {60, 262, 462, 663}, {60, 262, 462, 663}};
    for (int k = 1; k <= 20; ++k) {
        EXPECT_EQ(p.CaptionRightOf(k), rights[(k - 1) / 4][(k - 1) % 4]) << k;
        EXPECT_EQ(p.CaptionTopOf(k), p.SlotRect(k).top() + 4) << k;
    }
    // With rows 2 to 5 all used the address cannot move, so its caption is checked at its resting
    // place: 110 + 4 = 114.
    const TLayoutResult r = LayOut(ClientFields::PlaceRows(WithRows({2, 3, 4, 5})));
    EXPECT_EQ(r.FullRowCaptions[ClientFields::kAddressRow].Top, 114);
    EXPECT_EQ(r.FullRowCaptions[ClientFields::kAddressRow].Right, 61);
}

TEST(ClientLayout, FocusFollowsTheSlotsThenAddressAndNote) {
    const TLayoutResult r = LayOut(ClientFields::PlaceRows(ClientFields::DefaultRows()));
    QStringList order;
    // Collects the names in list order and skips controls without a tab position. The parked plain
    // edit of TEXT_FIELD1 therefore must not appear, while its combo box does.
    for (const TControlPlace& c : r.Controls)
        if (c.Tab >= 0) order << c.Control;
    EXPECT_EQ(order, QStringList({"QXDBEdit_CLIENT_ID", "QXDBEdit_CLIENT_NAME", "QXDBEdit_CLIENT_RELATION_NAME",
                                  "QXDBEdit_CLIENT_PHONE", "QXDBEdit_TEXT_FIELD4", "QXDBComboEdit_TEXT_FIELD1",
                                  "QXDBComboEdit_CLIENT_EMPLOYEE_NAME", "QXDBEdit_CLIENT_ADD", "QXDBEdit_TEXT_NOTE"}));
    // The money row is no tab stop.
    EXPECT_EQ(r.Find("QXDBEdit_CLIENT_PAY_MONEY")->Tab, -1);
}

TEST(ClientLayout, ThePreviewPlacesUnderButtonsAndTidiesNothing) {
    const TSlotProfile& p = ClientFields::PreviewProfile();
    // The preview has its own column positions: slots 11 and 12 start at 466 and 668, where the
    // editing window's third and fourth columns start at 465 and 666.
    EXPECT_EQ(p.SlotRect(11), QRect(466, 50, 135, 20));
    EXPECT_EQ(p.SlotRect(12), QRect(668, 50, 135, 20));
    EXPECT_EQ(p.SlotRect(10), QRect(264, 50, 135, 20));
    // In the preview a caption is a button with a rectangle of its own. The first spans 0 to 65
    // and so reaches two pixels over the controls that start at 63.
    EXPECT_EQ(p.CaptionButtonOf(1), QRect(0, 10, 65, 20));
    EXPECT_EQ(p.CaptionButtonOf(20), QRect(600, 90, 70, 20));
    TPlacedRows rows(p);
    TSlotEntry e;
    e.Control = QStringLiteral("QXDBEdit_TEXT_FIELD1");
    e.Caption = QStringLiteral("一");
    // Set on purpose: slots 6 to 8 are empty, so an editing layout would widen this control to
    // 738. The preview must leave it at 135.
    e.Widens = true;
    rows.Place(5, e);
    rows.SetFullRow(ClientFields::kNoteRow, QLatin1String(ClientFields::kNoteEdit), QStringLiteral("备注"));
    const TLayoutResult r = LayOut(rows);
    EXPECT_EQ(r.Find("QXDBEdit_TEXT_FIELD1")->Rect, QRect(63, 30, 135, 20));
    // Rows 3 to 5 are empty, yet the note stays at 130.
    EXPECT_EQ(r.Find(ClientFields::kNoteEdit)->Rect, QRect(63, 130, 738, 20));
    // Slot 6 has no column, but its caption shows all the same in the preview.
    EXPECT_TRUE(r.SlotCaptions[6].Visible);
}

// The later windows that lay out configured fields carry their own profile
// and catalogue: an employee-like editor lifts only its note, with the test
// that it lies lower; a service-record editor numbers its note as slot 21,
// keeps a date and time pair in slot 2, lets a time box follow its date box
// and takes numbers into slot 1; its preview has the note at 109, 740 wide.
class OtherProfiles : public ::testing::Test {
protected:
    // Starts from the client editor and strips what the other windows lack: the money row, the cap
    // on widening and the address row. The note is then the single full row, so its index is 0 in
    // the tests below, and its one lift rule replaces those of the client.
    static TSlotProfile Editor(int noteTop) {
        TSlotProfile p = ClientFields::EditProfile();
        p.FixedRow.clear();
        p.WidenCap.clear();
        p.FullRows = {{noteTop, 63, 738, 21, 61, {}}};
        TLiftRule note;
        // The note moves only if the target row lies above its present place, so a lift can never
        // push it down.
        note.OnlyWhenLower = true;
        p.Lifts = {note};
        return p;
    }
    // Three entries, one for each placing rule under test. An entry is found by its column name
    // together with its find type.
    static TFieldCatalogue Catalogue() {
        TFieldCatalogue c;
        TFieldPlacement number;
        number.Column = "DEMAND_NUMBER_FIELD1";
        number.FindType = "T";
        number.Placer = TPlacer::Number;
        number.Control = "NumberBox";
        number.FirstSlot = 1;
        TFieldPlacement end;
        end.Column = "TRANSACT_DATE_TIME";
        end.FindType = "D";
        end.Placer = TPlacer::Date;
        end.Control = "EndDate";
        // The lowest slot the entry accepts. The number box may go into slot 1, but a date there
        // is refused.
        end.FirstSlot = 2;
        // The date box and the time box that follows it share one slot: 96 + 39 = 135.
        end.Width = 96;
        end.Follower = "EndTime";
        end.FollowerWidth = 39;
        TFieldPlacement text;
        text.Column = "DEMAND_TEXT_FIELD1";
        text.FindType = "T";
        text.Placer = TPlacer::Typed;
        text.Control = "Text1";
        text.FirstSlot = 2;
        text.Widens = true;
        c << number << end << text;
        return c;
    }
    // Builds an entry by hand, for controls that are placed without going through the catalogue.
    static TSlotEntry Entry(const char* control, const char* caption, int width = 0, const char* follower = "",
                            int followerWidth = 0) {
        TSlotEntry e;
        e.Control = QLatin1String(control);
        e.Caption = QString::fromUtf8(caption);
        e.Width = width;
        e.Follower = QLatin1String(follower);
        e.FollowerWidth = followerWidth;
        return e;
    }
};

TEST_F(OtherProfiles, NoteAloneLiftsIntoTheEmptyRowsOnlyWhenLower) {
    const TSlotProfile p = Editor(110);
    TPlacedRows rows(p);
    rows.Place(5, Entry("A", "甲"));
    rows.SetFullRow(0, "Note", "备注");
    TLayoutResult r = LayOut(rows);
    // Slot 5 occupies row 2, so the note rises from 110 to row 3 at 10 + 2 * 20 = 50, and its
    // caption goes with it to 54.
    EXPECT_EQ(r.Find("Note")->Rect.top(), 50);
    EXPECT_EQ(r.FullRowCaptions[0].Top, 54);
    EXPECT_TRUE(r.FullRowCaptions[0].Visible);  // the note keeps its own caption

    // A note row already above its target stays, and the pass ends there.
    const TSlotProfile high = Editor(40);
    // The target would again be 50, which is lower than 40.
    TPlacedRows highRows(high);
    highRows.Place(5, Entry("A", "甲"));
    highRows.SetFullRow(0, "Note", "备注");
    r = LayOut(highRows);
    EXPECT_EQ(r.Find("Note")->Rect.top(), 40);

    // Rows 2 and 3 empty: into row 2 whatever its place, even above row 5.
    TPlacedRows low(p);
    // Slot 17 is in row 5 at 90, so the note ends up above the one field that is placed.
    low.Place(17, Entry("A", "甲"));
    low.SetFullRow(0, "Note", "备注");
    EXPECT_EQ(LayOut(low).Find("Note")->Rect.top(), 30);

    // Its caption empty: nothing moves.
    TPlacedRows none(p);
    none.Place(5, Entry("A", "甲"));
    // The row has a control but counts as undefined, so it is not lifted and its caption stays
    // hidden.
    none.SetFullRow(0, "Note", kEmpty);
    r = LayOut(none);
    EXPECT_EQ(r.Find("Note")->Rect.top(), 110);
    EXPECT_FALSE(r.FullRowCaptions[0].Visible);
}

TEST_F(OtherProfiles, ServiceRecordsPairDateAndTimeAndTakeNumbersIntoSlotOne) {
    const TSlotProfile p = Editor(110);
    const TFieldCatalogue catalogue = Catalogue();
    TPlacedRows rows(p);
    // The start date and time stay at slot 2, whatever their row's slot.
    rows.Place(2, Entry("StartDate", "开始时间", 96, "StartTime", 39));
    // Slot 7 starts at 465, so the time box begins at 465 + 96 = 561 and ends at 600, the end of a
    // normal slot. DispatchPlacement returns a null pointer for an unknown pair, so column and
    // find type must match an entry before it is dereferenced.
    ASSERT_TRUE(PlaceByCatalogue(rows, *DispatchPlacement(catalogue, "TRANSACT_DATE_TIME", "D"), 7, "完成时间"));
    ASSERT_TRUE(PlaceByCatalogue(rows, *DispatchPlacement(catalogue, "DEMAND_NUMBER_FIELD1", "T"), 1, "数量"));
    // Slot 4 is empty, so the text widens from 135 to 336.
    ASSERT_TRUE(PlaceByCatalogue(rows, *DispatchPlacement(catalogue, "DEMAND_TEXT_FIELD1", "T"), 3, "内容"));
    const TLayoutResult r = LayOut(rows);
    EXPECT_EQ(r.Find("StartDate")->Rect, QRect(264, 10, 96, 20));
    EXPECT_EQ(r.Find("StartTime")->Rect, QRect(360, 10, 39, 20));
    EXPECT_EQ(r.Find("EndDate")->Rect, QRect(465, 30, 96, 20));
    EXPECT_EQ(r.Find("EndTime")->Rect, QRect(561, 30, 39, 20));
    EXPECT_EQ(r.Find("NumberBox")->Rect, QRect(63, 10, 135, 20));
    EXPECT_EQ(r.Find("Text1")->Rect, QRect(465, 10, 336, 20));
    // A time box follows its date box in the focus chain.
    QStringList order;
    for (const TControlPlace& c : r.Controls)
        if (c.Tab >= 0) order << c.Control;
    // The order follows the slots and not the calls above: the start date was placed first but
    // comes after the number box in slot 1.
    EXPECT_EQ(order, QStringList({"NumberBox", "StartDate", "StartTime", "Text1", "EndDate", "EndTime"}));
    // Not accepted: both out of view.
    TPlacedRows outside(p);
    // Slot 1 is below the date's first slot. The refused controls still enter the layout as
    // hidden, so Find returns both.
    EXPECT_FALSE(PlaceByCatalogue(outside, *DispatchPlacement(catalogue, "TRANSACT_DATE_TIME", "D"), 1, "完成时间"));
    const TLayoutResult o = LayOut(outside);
    EXPECT_FALSE(o.Find("EndDate")->Visible);
    EXPECT_FALSE(o.Find("EndTime")->Visible);

    TSlotProfile preview = ClientFields::PreviewProfile();
    preview.FullRows = {{109, 63, 740, 21, 0, QRect(0, 109, 65, 20)}};
    TPlacedRows previewRows(preview);
    previewRows.SetFullRow(0, "Note", "备注");
    // The preview lifts nothing, so the note stays at 109 above the empty space, with the 740
    // width of its own profile.
    EXPECT_EQ(LayOut(previewRows).Find("Note")->Rect, QRect(63, 109, 740, 20));
}

TEST(SlotNumbers, OnlyWholeNumbersNameASlot) {
    struct Case {
        double value;
        bool slot;
        int k;
    };
    // The test is for wholeness, not for range: 0 and -1 pass. 2.5 has a fraction, and 1e12 does
    // not fit a 32-bit int.
    for (const Case& c : {Case{3, true, 3}, Case{20, true, 20}, Case{0, true, 0}, Case{2.5, false, 0},
                          Case{-1, true, -1}, Case{1e12, false, 0}}) {
        int k = 0;
        EXPECT_EQ(WholeSlot(c.value, k), c.slot) << c.value;
        // The number is compared only after a success, so nothing is demanded of k when the value
        // is refused.
        if (c.slot) {
            EXPECT_EQ(k, c.k) << c.value;
        }
    }
    TPlacedRows rows(ClientFields::EditProfile());
    // The range is enforced here instead: Place refuses the numbers just outside 1 to 20.
    EXPECT_FALSE(rows.Place(0, {}));
    EXPECT_FALSE(rows.Place(21, {}));
}

TEST(ClientCatalogue, KindsNameTheirColumnsAndPlacersTakeTheirOwnInputKind) {
    EXPECT_EQ(ClientFields::KindTexts().size(), 22);
    EXPECT_EQ(ClientFields::KindToFieldName("9字符字段"), "TEXT_FIELD9");
    EXPECT_EQ(ClientFields::KindToFieldName("主管员工字段"), "CLIENT_EMPLOYEE_NAME");
    EXPECT_EQ(ClientFields::KindToFieldName(""), "");
    // An unknown kind gives an empty name, as an empty kind does. The text kinds carry a number,
    // and 10 is not among them.
    EXPECT_EQ(ClientFields::KindToFieldName("10字符字段"), "");
    const TFieldCatalogue& c = ClientFields::Catalogue();
    // Numbers share "T" with the typed texts and come after them.
    EXPECT_EQ(DispatchPlacement(c, "NUMBER_FIELD2", "T")->Placer, TPlacer::Number);
    // A text column has a plain edit for "T" and a combo box for "DT". Each entry names the other
    // control, so the layout can put the unused one out of view.
    EXPECT_EQ(DispatchPlacement(c, "TEXT_FIELD2", "T")->Twin, "QXDBComboEdit_TEXT_FIELD2");
    EXPECT_EQ(DispatchPlacement(c, "TEXT_FIELD2", "DT")->Twin, "QXDBEdit_TEXT_FIELD2");
    EXPECT_EQ(DispatchPlacement(c, "TEXT_NOTE", "T")->FullRow, ClientFields::kNoteRow);
    // The column exists, but "D" is not an input kind the number placer takes.
    EXPECT_EQ(FindPlacement(c, TPlacer::Number, "NUMBER_FIELD1", "D"), nullptr);
    EXPECT_EQ(DispatchPlacement(c, "text_field1", "T"), nullptr);  // names compared exactly
    // The client number has no entry here; the layout places it even when the field table is
    // empty.
    EXPECT_EQ(DispatchPlacement(c, "CLIENT_ID", "T"), nullptr);
}
