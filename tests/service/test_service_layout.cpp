/*
 * Checks where controls and captions land when configured rows are laid out, for the editor and
 * for the preview. Lists of TLayoutRow go through PlaceEditorRows or PlacePreviewRows, then
 * through LayOut, and the result is compared with fixed coordinates. The editor numbers rest on
 * one grid: twenty slots, four to a row, with columns starting at 63, 264, 465 and 666 and rows 20
 * apart from 10 down, the note's own row below them. The editor cases are written once for the
 * first kind and run again for the second under translated names, so a change to them affects
 * both.
 */
#include "SlotLayoutExpect.h"
#include "ServiceTestSupport.h"

#include "service/ServiceLayoutUnit.h"

#include <list>
#include <string_view>

using ServiceLayout::TLayoutRow;
using namespace SlotLayout;

namespace {

const TRecordKindProfile& First() { return FirstKindProfile(); }

// The arguments run in a different order from the row's members, which are filled as column,
// caption, find type, slot. The caption is decoded as UTF-8 because the cases hold Chinese text;
// column and find type are plain ASCII. The slot is a double so that a case can pass a fraction
// such as 3.5.
TLayoutRow Row(const char* column, const char* findType, double slot, const char* caption) {
    return {QLatin1String(column), QString::fromUtf8(caption), QLatin1String(findType), slot};
}

// Turns a kind's built-in rows into the form the placers take; Order becomes the slot number, as a
// double.
QList<TLayoutRow> Seeded(const TRecordKindProfile& kind) {
    QList<TLayoutRow> rows;
    for (const TKindSeedRow& r : kind.Seeds) rows << TLayoutRow{r.FieldName, r.DisplayName, r.FindType, double(r.Order)};
    return rows;
}

// Number, start and note, plus the given rows.
QList<TLayoutRow> With(std::initializer_list<TLayoutRow> more, bool note = true) {
    // Slot 21 below lies past the twenty slots of the grid and means the note's own row. It works
    // for the note column alone: DEMAND_TEXT_FIELD3 at 21 is expected nowhere.
    QList<TLayoutRow> rows{Row("DEMAND_ID", "T", 1, "回访编号"), Row("DEMAND_DATE_TIME", "D", 2, "回访时间")};
    rows << QList<TLayoutRow>(more);
    // Left off by the cases that give the note a slot of the grid or want no note row.
    if (note) rows << Row("DEMAND_TEXT_NOTE", "T", 21, "备注");
    return rows;
}

// Out of view: parked, or never placed at all.
void ExpectHidden(const TLayoutResult& r, const QList<const char*>& controls) {
    // Both outcomes count, so a case need not know whether a parked control stays in the result or
    // is left out of it. A control that is invisible but still has a tab position fails, since it
    // would remain in the focus chain.
    for (const char* c : controls) {
        const TControlPlace* got = r.Find(QLatin1String(c));
        EXPECT_TRUE(!got || (!got->Visible && got->Tab < 0)) << c;
    }
}

// One set of rows and what the editor must make of it. The strings are pointers to literals, so
// copies of a case stay valid. places may name just some of the controls: the case with rows 2 to
// 4 used lists the note alone. The note's caption top is the note's own top plus 4, so a note at
// 50 expects 54.
struct LayoutCase {
    const char* what;
    QList<TLayoutRow> rows;
    QList<TExpectedPlace> places;
    // A text column has two boxes, one per find type, so the twin that is not used belongs here: a
    // T row must leave its QXDBComboEdit out of view.
    QList<const char*> hidden;
    QList<std::pair<int, const char*>> captions;  // slots 3 to 20 on view
    int noteCaptionTop;                            // 0: hidden
};

// A text box grows to the right over empty slots of its row, up to the next used one. From 264 in
// slot 6 it gets 801 - 264 = 537 when 7 and 8 are free, and 600 - 264 = 336 when 8 is taken.
// Dates, numbers and a note placed in a slot keep 135, and a date with a time box splits that into
// 96 + 39.
QList<LayoutCase> EditorCases() {
    // The note's row stands at 110 and moves up over empty rows, by tests tried in order. Row 4
    // used and row 5 empty gives 90; row 2 used with nothing below it gives 50; row 5 alone used,
    // with rows 2 to 4 empty, gives 30. Rows 3 to 5 used with row 2 empty leaves it at 110, so a
    // single gap further up does not lift it.
    return {
        {"the seed rows",
         Seeded(First()),
         {{"QXDBEdit_DEMAND_ID", 63, 10, 135},
          {"QXDBComboEdit_DEMAND_DATE", 264, 10, 96},
          {"QXDBEdit_DEMAND_TIME", 360, 10, 39},
          {"QXDBComboEdit_TRANSACT_DATE", 465, 10, 96},
          {"QXDBEdit_TRANSACT_TIME", 561, 10, 39},
          {"QXDBEdit_DEMAND_TEXT_FIELD1", 666, 10, 135},
          // Slots 6 to 8 empty: slot 5's text widens over them.
          {"QXDBEdit_DEMAND_TEXT_FIELD2", 63, 30, 738},
          // Row 2 used, rows 3 to 5 empty: test 3 lifts the note.
          {"QXDBEdit_DEMAND_TEXT_NOTE", 63, 50, 738}},
         {"QXDBComboEdit_DEMAND_TEXT_FIELD1", "QXDBComboEdit_DEMAND_TEXT_FIELD2", "QXDBEdit_DEMAND_TEXT_FIELD3",
          "QXDBComboEdit_DEMAND_DATE_FIELD1", "QXDBEdit_DEMAND_NUMBER_FIELD1"},
         {{3, "结束时间"}, {4, "客户反馈"}, {5, "处理结果"}},
         54},
        {"a text in slot 6 with 7 and 8 empty, one in 12 with 8 used, one in 16",
         With({Row("DEMAND_TEXT_FIELD1", "T", 6, "一"), Row("DEMAND_TEXT_FIELD2", "DT", 10, "二"),
               Row("DEMAND_TEXT_FIELD3", "T", 12, "三"), Row("DEMAND_TEXT_FIELD4", "T", 8, "四"),
               Row("DEMAND_TEXT_FIELD5", "T", 16, "五")}),
         {{"QXDBEdit_DEMAND_TEXT_FIELD1", 264, 30, 336},
          {"QXDBComboEdit_DEMAND_TEXT_FIELD2", 264, 50, 336},
          {"QXDBEdit_DEMAND_TEXT_FIELD4", 666, 30, 135},
          {"QXDBEdit_DEMAND_TEXT_FIELD3", 666, 50, 135},
          {"QXDBEdit_DEMAND_TEXT_FIELD5", 666, 70, 135},
          {"QXDBEdit_DEMAND_TEXT_NOTE", 63, 90, 738}},
         {"QXDBComboEdit_DEMAND_TEXT_FIELD1", "QXDBEdit_DEMAND_TEXT_FIELD2"},
         {{6, "一"}, {10, "二"}, {12, "三"}, {8, "四"}, {16, "五"}},
         94},
        {"a text in slot 6 with 7 and 8 empty",
         With({Row("DEMAND_TEXT_FIELD1", "T", 6, "一")}),
         {{"QXDBEdit_DEMAND_TEXT_FIELD1", 264, 30, 537}, {"QXDBEdit_DEMAND_TEXT_NOTE", 63, 50, 738}},
         {},
         {{6, "一"}},
         54},
        {"a date in slot 9 keeps 135, a text there takes the row",
         With({Row("DEMAND_DATE_FIELD1", "D", 9, "日"), Row("DEMAND_TEXT_FIELD1", "T", 13, "字"),
               Row("DEMAND_NUMBER_FIELD1", "T", 17, "数")}),
         {{"QXDBComboEdit_DEMAND_DATE_FIELD1", 63, 50, 135},
          {"QXDBEdit_DEMAND_TEXT_FIELD1", 63, 70, 738},
          {"QXDBEdit_DEMAND_NUMBER_FIELD1", 63, 90, 135},
          // Rows 3 to 5 used, row 2 empty: no test holds, the note stays.
          {"QXDBEdit_DEMAND_TEXT_NOTE", 63, 110, 738}},
         {},
         {{9, "日"}, {13, "字"}, {17, "数"}},
         114},
        {"slots 1, 2, 17 and 21 only: tests 1 to 3 fail, test 4 lifts the note above row 5",
         With({Row("DEMAND_TEXT_FIELD1", "T", 17, "末")}),
         {{"QXDBEdit_DEMAND_TEXT_FIELD1", 63, 90, 738}, {"QXDBEdit_DEMAND_TEXT_NOTE", 63, 30, 738}},
         {},
         {{17, "末"}},
         34},
        {"rows 2 to 4 used: test 1 lifts the note into row 5",
         With({Row("DEMAND_TEXT_FIELD1", "T", 5, "二"), Row("DEMAND_TEXT_FIELD2", "T", 9, "三"),
               Row("DEMAND_TEXT_FIELD3", "T", 13, "四")}),
         {{"QXDBEdit_DEMAND_TEXT_NOTE", 63, 90, 738}},
         {},
         {{5, "二"}, {9, "三"}, {13, "四"}},
         94},
        {"rows 2 to 5 used: the note stays at 110",
         With({Row("DEMAND_TEXT_FIELD1", "T", 5, "二"), Row("DEMAND_TEXT_FIELD2", "T", 9, "三"),
               Row("DEMAND_TEXT_FIELD3", "T", 13, "四"), Row("DEMAND_TEXT_FIELD4", "T", 17, "五")}),
         {{"QXDBEdit_DEMAND_TEXT_NOTE", 63, 110, 738}},
         {},
         {{5, "二"}, {9, "三"}, {13, "四"}, {17, "五"}},
         114},
        {"slot numbers that name no slot, find types no placer takes, an unknown column: placed nowhere",
         With({Row("DEMAND_TEXT_FIELD1", "T", 0, "零"), Row("DEMAND_TEXT_FIELD2", "T", 3.5, "半"),
               Row("DEMAND_TEXT_FIELD3", "T", 21, "过"), Row("DEMAND_TEXT_FIELD4", "T", -1, "负"),
               Row("DEMAND_TEXT_FIELD5", "D", 6, "日"), Row("DEMAND_TEXT_FIELD6", "dt", 7, "小"),
               Row("DEMAND_DATE_FIELD1", "T", 8, "错"), Row("DEMAND_NUMBER_FIELD1", "DT", 9, "错"),
               Row("NO_SUCH_COLUMN", "T", 10, "无")}),
         {{"QXDBEdit_DEMAND_TEXT_NOTE", 63, 30, 738}},
         {"QXDBEdit_DEMAND_TEXT_FIELD1", "QXDBEdit_DEMAND_TEXT_FIELD2", "QXDBEdit_DEMAND_TEXT_FIELD3",
          "QXDBEdit_DEMAND_TEXT_FIELD4", "QXDBEdit_DEMAND_TEXT_FIELD5", "QXDBComboEdit_DEMAND_TEXT_FIELD5",
          "QXDBEdit_DEMAND_TEXT_FIELD6", "QXDBComboEdit_DEMAND_TEXT_FIELD6", "QXDBComboEdit_DEMAND_DATE_FIELD1",
          "QXDBEdit_DEMAND_NUMBER_FIELD1"},
         {},
         34},
        {"two rows in one slot: the later one takes it",
         With({Row("DEMAND_TEXT_FIELD1", "T", 7, "先"), Row("DEMAND_NUMBER_FIELD2", "T", 7, "后")}),
         {{"QXDBEdit_DEMAND_NUMBER_FIELD2", 465, 30, 135}},
         {"QXDBEdit_DEMAND_TEXT_FIELD1"},
         {{7, "后"}},
         54},
        {"the end time follows its date box; a typed note may take a slot",
         With({Row("TRANSACT_DATE_TIME", "D", 10, "结束"), Row("DEMAND_TEXT_NOTE", "T", 15, "备注")}, false),
         {{"QXDBComboEdit_TRANSACT_DATE", 264, 50, 96},
          {"QXDBEdit_TRANSACT_TIME", 360, 50, 39},
          {"QXDBEdit_DEMAND_TEXT_NOTE", 465, 70, 135}},
         {},
         {{10, "结束"}, {15, "备注"}},
         // The note row keeps its caption, lifted by test 1 into row 5.
         94},
        {"no note row: its control out of view",
         With({Row("DEMAND_TEXT_FIELD1", "T", 5, "二")}, false),
         {{"QXDBEdit_DEMAND_TEXT_FIELD1", 63, 30, 738}},
         {"QXDBEdit_DEMAND_TEXT_NOTE"},
         {{5, "二"}},
         0},
    };
}

}  // namespace

// SCOPED_TRACE adds the case's text to a failure raised inside the shared checks, which do not
// know the case they are called for.
TEST(ServiceEditorLayout, RowsGivePlacesCaptionsAndTheNoteRow) {
    // The range-for keeps the returned list alive for the whole loop, so c may be a reference into
    // it.
    for (const LayoutCase& c : EditorCases()) {
        SCOPED_TRACE(c.what);
        const TLayoutResult r = LayOut(ServiceLayout::PlaceEditorRows(First(), c.rows));
        ExpectPlaces(r, c.places, {});
        ExpectHidden(r, c.hidden);
        ExpectShownCaptions(r, c.captions);
        const TCaptionPlace& note = r.FullRowCaptions[ServiceLayout::kNoteRow];
        // Folds visibility and position into one number, so a hidden caption compares as 0
        // whatever Top it still holds. No visible caption is expected at 0, so the two cannot be
        // confused.
        EXPECT_EQ(note.Visible ? note.Top : 0, c.noteCaptionTop);
    }
}

// With no rows at all the number and the start still take slots 1 and 2, so the top row does not
// depend on the settings. The note and the end time have no such fallback and go out of view.
TEST(ServiceEditorLayout, TheFirstRowAndTheFocusChainWithoutAnyRow) {
    const TLayoutResult r = LayOut(ServiceLayout::PlaceEditorRows(First(), {}));
    ExpectPlaces(r,
                 {{"QXDBEdit_DEMAND_ID", 63, 10, 135},
                  {"QXDBComboEdit_DEMAND_DATE", 264, 10, 96},
                  {"QXDBEdit_DEMAND_TIME", 360, 10, 39}},
                 {});
    ExpectHidden(r, {"QXDBEdit_DEMAND_TEXT_NOTE", "QXDBComboEdit_TRANSACT_DATE", "QXDBEdit_TRANSACT_TIME"});
    // Labels 1 and 2 keep their design captions and are never hidden.
    EXPECT_EQ(r.SlotCaptions[1].Text, QStringLiteral("档案编号"));
    EXPECT_EQ(r.SlotCaptions[2].Text, QStringLiteral("档案名称"));
    EXPECT_TRUE(r.SlotCaptions[1].Visible && r.SlotCaptions[2].Visible);
    // SlotCaptions is indexed by slot number, so the loop starts at 3 after the two fixed labels.
    for (int k = 3; k <= 20; ++k) EXPECT_FALSE(r.SlotCaptions[k].Visible) << k;

    const TLayoutResult seeded = LayOut(ServiceLayout::PlaceEditorRows(First(), Seeded(First())));
    QStringList chain;
    // The chain is read in the order Controls holds and is not sorted by Tab; a negative Tab just
    // leaves a control out. Each time box has to follow its date box, and the unused pick-list
    // twins must not appear.
    for (const TControlPlace& c : seeded.Controls)
        if (c.Tab >= 0) chain << c.Control;
    EXPECT_EQ(chain, (QStringList{"QXDBEdit_DEMAND_ID", "QXDBComboEdit_DEMAND_DATE", "QXDBEdit_DEMAND_TIME",
                                  "QXDBComboEdit_TRANSACT_DATE", "QXDBEdit_TRANSACT_TIME", "QXDBEdit_DEMAND_TEXT_FIELD1",
                                  "QXDBEdit_DEMAND_TEXT_FIELD2", "QXDBEdit_DEMAND_TEXT_NOTE"}));
    // The start keeps slot 2 whatever its row's slot; slot 1 takes the row's caption.
    const TLayoutResult moved = LayOut(ServiceLayout::PlaceEditorRows(
        First(), {Row("DEMAND_ID", "T", 4, "单号"), Row("DEMAND_DATE_TIME", "D", 9, "时间")}));
    // Slots 4 and 9 from the rows have no effect on position: both boxes stay in the top row at 63
    // and 264.
    ExpectPlaces(moved, {{"QXDBEdit_DEMAND_ID", 63, 10, 135}, {"QXDBComboEdit_DEMAND_DATE", 264, 10, 96}}, {});
    EXPECT_EQ(moved.SlotCaptions[1].Text, QStringLiteral("单号"));
    EXPECT_EQ(moved.SlotCaptions[2].Text, QStringLiteral("时间"));
    // Slot 9 must stay blank, or the start's caption would be on view twice.
    EXPECT_FALSE(moved.SlotCaptions[9].Visible);
}

// The seed rows of this kind put texts in slots 3 and 5 and have no end time. The text in slot 3
// starts at 465 and runs to 801, which gives 336. Row 2 is used and rows 3 to 5 are empty, so the
// note goes to 50.
TEST(ServiceEditorLayout, TheSecondKindLaysOutItsOwnSeedRows) {
    const TRecordKindProfile& second = SecondKindProfile();
    const TLayoutResult r = LayOut(ServiceLayout::PlaceEditorRows(second, Seeded(second)));
    ExpectPlaces(r,
                 {{"QXDBEdit_TRUCK_ID", 63, 10, 135},
                  {"QXDBComboEdit_TRUCK_DATE", 264, 10, 96},
                  {"QXDBEdit_TRUCK_TIME", 360, 10, 39},
                  // Slot 4 empty: slot 3's text widens over it.
                  {"QXDBEdit_TRUCK_TEXT_FIELD1", 465, 10, 336},
                  {"QXDBEdit_TRUCK_TEXT_FIELD2", 63, 30, 738},
                  {"QXDBEdit_TRUCK_TEXT_NOTE", 63, 50, 738}},
                 {});
    ExpectHidden(r, {"QXDBComboEdit_FINISH_DATE", "QXDBEdit_FINISH_TIME"});
    ExpectShownCaptions(r, {{3, "投诉原因"}, {5, "处理结果"}});
}

// The preview takes the same rows under its own rules. A date box has the full 135 and its time
// box stays out of view, and a slot without a row still shows a caption, the undefined text, where
// the editor hides it. With the seed rows the top row comes out at 63, 265, 466 and 668, so the
// editor's coordinates cannot be reused here.
TEST(ServicePreviewLayout, PlacesWithoutTidyingAndKeepsTheDesignPlaces) {
    struct PreviewCase {
        const char* what;
        QList<TLayoutRow> rows;
        QList<TExpectedPlace> places;
        QList<const char*> hidden;
        QList<std::pair<int, const char*>> buttons;  // captions of slot buttons
    };
    // In the second case the end date has no row and yet is on view at 264, 30, while the editor
    // hides it in the same state.
    const QList<PreviewCase> cases = {
        {"the seed rows",
         Seeded(First()),
         {{"QXDBEdit_DEMAND_ID", 63, 10, 135},
          {ServiceLayout::kPreviewStartBox, 265, 10, 135},
          {"QXDBComboEdit_TRANSACT_DATE", 466, 10, 135},
          {"QXDBEdit_DEMAND_TEXT_FIELD1", 668, 10, 135},
          // Never widened, the note never lifted.
          {"QXDBEdit_DEMAND_TEXT_FIELD2", 63, 30, 135},
          {"QXDBEdit_DEMAND_TEXT_NOTE", 63, 109, 740}},
         {"QXDBEdit_TRANSACT_TIME", "QXDBComboEdit_DEMAND_TEXT_FIELD1"},
         {{1, "回访编号"}, {2, "回访时间"}, {3, "结束时间"}, {4, "客户反馈"}, {5, "处理结果"}, {6, "未定义"}}},
        {"columns without a row stay at their design places",
         {},
         {{"QXDBEdit_DEMAND_ID", 63, 10, 135},
          {ServiceLayout::kPreviewStartBox, 265, 10, 135},
          {"QXDBComboEdit_TRANSACT_DATE", 264, 30, 135},
          {"QXDBEdit_DEMAND_TEXT_NOTE", 63, 109, 740}},
         {"QXDBEdit_DEMAND_TEXT_FIELD1"},
         {{1, "未定义"}, {2, "未定义"}}},
        {"numbers only from slot 2; a note typed otherwise stays in its row",
         {Row("DEMAND_NUMBER_FIELD1", "T", 1, "一"), Row("DEMAND_NUMBER_FIELD2", "T", 2, "二"),
          Row("DEMAND_TEXT_NOTE", "D", 21, "备注"), Row("DEMAND_DATE_FIELD1", "D", 20, "日")},
         {{"QXDBEdit_DEMAND_NUMBER_FIELD2", 264, 10, 135},
          {"QXDBComboEdit_DEMAND_DATE_FIELD1", 668, 90, 135},
          {"QXDBEdit_DEMAND_TEXT_NOTE", 63, 109, 740}},
         {"QXDBEdit_DEMAND_NUMBER_FIELD1"},
         {{2, "二"}, {20, "日"}}},
    };
    for (const PreviewCase& c : cases) {
        SCOPED_TRACE(c.what);
        const TLayoutResult r = LayOut(ServiceLayout::PlacePreviewRows(First(), c.rows));
        ExpectPlaces(r, c.places, {});
        ExpectHidden(r, c.hidden);
        for (const auto& [slot, caption] : c.buttons) {
            EXPECT_EQ(r.SlotCaptions[slot].Text, QString::fromUtf8(caption)) << slot;
            EXPECT_TRUE(r.SlotCaptions[slot].Visible) << slot;
        }
    }
}

namespace {

// A first-kind name under the second kind.
QString SecondKindName(QString name) {
    // Works on column names and control names alike, as the text is replaced wherever it stands:
    // QXDBComboEdit_TRANSACT_DATE becomes QXDBComboEdit_FINISH_DATE. A name with neither part,
    // such as NO_SUCH_COLUMN, comes back unchanged. The parameter is a copy because replace works
    // in place.
    name.replace(QLatin1String("DEMAND_"), QLatin1String("TRUCK_"));
    name.replace(QLatin1String("TRANSACT_"), QLatin1String("FINISH_"));
    return name;
}

// A case with rows of the second kind (names kept for the expectations).
struct SecondCase {
    const char* what;
    QList<TLayoutRow> rows;
    // The control names here are not owned. Whoever builds the case must keep their text alive
    // until ExpectSecondKindLayout returns.
    QList<TExpectedPlace> places;
    QList<const char*> hidden;
    QList<std::pair<int, const char*>> captions;
    int noteCaptionTop;
};

// Takes the same steps as the first kind's table test, with the same reading of 0 as a hidden note
// caption. Translated and hand-written cases both go through it.
void ExpectSecondKindLayout(const SecondCase& c) {
    SCOPED_TRACE(c.what);
    const TLayoutResult r = LayOut(ServiceLayout::PlaceEditorRows(SecondKindProfile(), c.rows));
    ExpectPlaces(r, c.places, {});
    ExpectHidden(r, c.hidden);
    ExpectShownCaptions(r, c.captions);
    const TCaptionPlace& note = r.FullRowCaptions[ServiceLayout::kNoteRow];
    EXPECT_EQ(note.Visible ? note.Top : 0, c.noteCaptionTop);
}

}  // namespace

// Places follow from slots and find types and not from the kind, so the same geometry must come
// out under the other names. A case added to EditorCases runs here as well and has to hold for
// both kinds.
TEST(ServiceEditorLayout, TheSecondKindRunsTheFirstKindsCasesUnderItsNames) {
    for (const LayoutCase& c : EditorCases()) {
        // The seed rows differ between the kinds: the second kind's are tested on their own.
        if (std::string_view(c.what) == "the seed rows") continue;
        // Declared before s, so the text outlives the case that points to it, and a std::list does
        // not move its elements when one is added. The skip above goes through string_view because
        // == on two char pointers would compare addresses; it depends on the exact title of the
        // seed case.
        std::list<QByteArray> names;  // the expectations point into these
        auto name = [&names](const char* first) {
            names.push_back(SecondKindName(QLatin1String(first)).toLatin1());
            return names.back().constData();
        };
        // Captions and the note's top carry over as they are, being tied to slot numbers and not
        // to column names.
        SecondCase s{c.what, {}, {}, {}, c.captions, c.noteCaptionTop};
        // Taken by value, as the column name is rewritten before the row is stored.
        for (TLayoutRow row : c.rows) {
            row.FieldName = SecondKindName(row.FieldName);
            s.rows << row;
        }
        for (const TExpectedPlace& p : c.places) s.places << TExpectedPlace{name(p.control), p.left, p.top, p.width};
        for (const char* h : c.hidden) s.hidden << name(h);
        ExpectSecondKindLayout(s);
    }
}

TEST(ServiceEditorLayout, TheSecondKindsOwnEdgeCases) {
    // Wraps the given rows in number, start and note, so that a case states just what it is about.
    // Cases that lack one of the three, or move it, spell out their rows.
    auto with = [](std::initializer_list<TLayoutRow> more) {
        QList<TLayoutRow> rows{Row("TRUCK_ID", "T", 1, "投诉编号"), Row("TRUCK_DATE_TIME", "D", 2, "投诉时间")};
        rows << QList<TLayoutRow>(more) << Row("TRUCK_TEXT_NOTE", "T", 21, "备注");
        return rows;
    };
    // The case with row 4 alone shows that the order of the note's tests matters. Rows 2 and 3 are
    // empty there too, which lifts the note to 30 in the slot 20 case, but a used row 4 above an
    // empty row 5 is met first and gives 90. Where the start is given slot 7, row 2 still counts
    // as empty: the note's caption is expected at 34, not 54.
    const SecondCase cases[] = {
        {"an empty table: number and start in row 1, everything else out of view",
         {},
         {{"QXDBEdit_TRUCK_ID", 63, 10, 135}, {"QXDBComboEdit_TRUCK_DATE", 264, 10, 96}, {"QXDBEdit_TRUCK_TIME", 360, 10, 39}},
         {"QXDBEdit_TRUCK_TEXT_NOTE", "QXDBComboEdit_FINISH_DATE", "QXDBEdit_FINISH_TIME", "QXDBEdit_TRUCK_TEXT_FIELD1"},
         {},
         0},
        {"a pick-list text in slot 20 never widens; rows 2 and 3 empty lift the note to 30",
         with({Row("TRUCK_TEXT_FIELD3", "DT", 20, "类别")}),
         {{"QXDBComboEdit_TRUCK_TEXT_FIELD3", 666, 90, 135}, {"QXDBEdit_TRUCK_TEXT_NOTE", 63, 30, 738}},
         {"QXDBEdit_TRUCK_TEXT_FIELD3"},
         {{20, "类别"}},
         34},
        {"a date in slot 5 keeps 135; row 2 used, row 3 empty: the note to 50",
         with({Row("TRUCK_DATE_FIELD1", "D", 5, "日期")}),
         {{"QXDBComboEdit_TRUCK_DATE_FIELD1", 63, 30, 135}, {"QXDBEdit_TRUCK_TEXT_NOTE", 63, 50, 738}},
         {},
         {{5, "日期"}},
         54},
        {"the end time in slot 7 with its time box beside it",
         with({Row("FINISH_DATE_TIME", "D", 7, "结束时间")}),
         {{"QXDBComboEdit_FINISH_DATE", 465, 30, 96},
          {"QXDBEdit_FINISH_TIME", 561, 30, 39},
          {"QXDBEdit_TRUCK_TEXT_NOTE", 63, 50, 738}},
         {},
         {{7, "结束时间"}},
         54},
        {"row 5 empty, row 4 used: the note to 90",
         with({Row("TRUCK_TEXT_FIELD1", "T", 13, "四")}),
         {{"QXDBEdit_TRUCK_TEXT_FIELD1", 63, 70, 738}, {"QXDBEdit_TRUCK_TEXT_NOTE", 63, 90, 738}},
         {},
         {{13, "四"}},
         94},
        {"the start in slot 7 stays in row 1 and captions slot 2",
         {Row("TRUCK_ID", "T", 1, "投诉编号"), Row("TRUCK_DATE_TIME", "D", 7, "受理时间"),
          Row("TRUCK_TEXT_NOTE", "T", 21, "备注")},
         {{"QXDBComboEdit_TRUCK_DATE", 264, 10, 96}, {"QXDBEdit_TRUCK_TIME", 360, 10, 39}},
         {},
         {},
         34},
        {"orders that name no slot, names outside the catalogue, a lower-case find type: placed nowhere",
         with({Row("TRUCK_TEXT_FIELD1", "T", 22, "过"), Row("TRUCK_TEXT_FIELD2", "T", 0, "空"),
               Row("TRUCK_TEXT_FIELD3", "dt", 6, "小"), Row("CLIENT_NAME", "T", 7, "客户"), Row("X", "T", 8, "怪")}),
         {{"QXDBEdit_TRUCK_TEXT_NOTE", 63, 30, 738}},
         {"QXDBEdit_TRUCK_TEXT_FIELD1", "QXDBEdit_TRUCK_TEXT_FIELD2", "QXDBEdit_TRUCK_TEXT_FIELD3",
          "QXDBComboEdit_TRUCK_TEXT_FIELD3"},
         {},
         34},
        {"row 4 empty, row 3 used: the note to 70",
         with({Row("TRUCK_TEXT_FIELD1", "T", 9, "三")}),
         {{"QXDBEdit_TRUCK_TEXT_NOTE", 63, 70, 738}},
         {},
         {{9, "三"}},
         74},
    };
    for (const SecondCase& c : cases) ExpectSecondKindLayout(c);
    // The start's caption moves to label 2 and leaves label 7 hidden. CLIENT_NAME is not a column
    // this layout places, so slot 3 gets no caption although the slot number itself is valid.
    const TLayoutResult moved = LayOut(ServiceLayout::PlaceEditorRows(
        SecondKindProfile(), {Row("TRUCK_DATE_TIME", "D", 7, "受理时间"), Row("CLIENT_NAME", "T", 3, "客户")}));
    EXPECT_EQ(moved.SlotCaptions[2].Text, QStringLiteral("受理时间"));
    EXPECT_FALSE(moved.SlotCaptions[7].Visible);
    EXPECT_FALSE(moved.SlotCaptions[3].Visible);
}
