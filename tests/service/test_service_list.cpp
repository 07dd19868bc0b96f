/*
 * Checks the service record list at three levels: column descriptions built as plain data, the SQL
 * statement run against a test database, and the whole window driven through its buttons. Field
 * rows become columns, footers, search kinds, print entries and sort terms; the statement joins
 * search, region and order, and the window shows what comes back. Dialogs that would wait for a
 * user are answered by timers, hooks or recorders, which must be in place before the call that
 * opens them. The window tests share three records whose numbers run in a different order from
 * their dates, so a wrong sort shows.
 */
#include "AttachmentTestSupport.h"  // WhenModal
#include "ChooserPreview.h"
#include "ModalWindowWait.h"
#include "PrintChooserRecorder.h"
#include "ServiceTestSupport.h"

#include "core/RunContext.h"
#include "framework/attachments/AttachmentFormsUnit.h"
#include "framework/attachments/AttachmentStoreUnit.h"
#include "framework/forms/LaunchTableUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/lists/ConfiguredListUnit.h"
#include "framework/search/FindFormDialogUnit.h"
#include "framework/search/QXFindFormUnit.h"
#include "framework/search/SetStatusFormUnit.h"
#include "framework/trees/QXTreeViewUnit.h"
#include "reports/chooser/SelectPrintTableFormUnit.h"
#include "reports/preview/PreviewFormUnit.h"
#include "reports/runtime/ReportRunTimeUnit.h"
#include "service/ClientDemandFormUnit.h"
#include "service/EditServiceRecordFormUnit.h"
#include "service/ServiceDocumentsUnit.h"
#include "service/ServiceFieldFormsUnit.h"
#include "service/ServiceListUnit.h"
#include "service/ServiceWindowsUnit.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

namespace {

const TRecordKindProfile& First() { return FirstKindProfile(); }

// The defaults describe a text column that is searched as text and is no sort key. An orderType of
// 是 marks a sort key; an empty one or 否 keeps the column out of the sort choice.
ServiceList::TFieldRow Row(const char* name, const char* caption, double order, const char* orderType = "",
                           const char* type = "String", const char* find = "T") {
    return FieldRow(name, caption, order, orderType, type, find);
}

QList<ServiceList::TFieldRow> SeedRows() { return SeedFieldRows(First()); }

QStringList Names(const TFieldsDataArray& d, bool visible) { return DescribedNames(d, visible); }

// Gives null for a column without a description, which the tests use to show that a row was
// refused.
const TFieldsData* Described(const ServiceList::TColumns& c, const QString& name) { return DescriptionOf(c.Descriptions, name); }

// With an empty client field table ClientCaptions falls back to its fixed captions.
QList<ServiceList::TClientCaption> FixedClients() { return ServiceList::ClientCaptions(QList<QPair<QString, QString>>{}); }

}  // namespace

// ---- the builders as data ------------------------------------------------------------

TEST(ServiceListColumns, TheSeedRowsGiveTheColumnsFootersSearchKindsAndPrintEntries) {
    // The last argument is the date switch, which decides whether date sort terms get DESC. It has
    // no effect on the columns compared here.
    const ServiceList::TColumns c = ServiceList::BuildColumns(First(), SeedRows(), FixedClients(), true);
    EXPECT_EQ(Names(c.Descriptions, true),
              (QStringList{"STATUS", "DEMAND_ID", "CLIENT_ID", "CLIENT_NAME", "DEMAND_DATE_TIME", "TRANSACT_DATE_TIME",
                           "DEMAND_TEXT_FIELD1", "DEMAND_TEXT_FIELD2", "DEMAND_TEXT_NOTE", "VERIFY_NAME", "VERIFY_DATE",
                           "CREATE_NAME", "CREATE_DATE", "EDIT_NAME", "EDIT_DATE"}));
    // Hidden columns are still described, so that search and printing can use them: CLIENT_PHONE
    // has a search kind and is among the print entries although it is not shown.
    EXPECT_EQ(Names(c.Descriptions, false), (QStringList{"CLIENT_REGION_NAME", "CLIENT_RELATION_NAME", "CLIENT_PHONE",
                                                         "CLIENT_ADD", "DEMAND_DATE", "TRANSACT_DATE"}));
    // alias is the prefix a column has in the statement's conditions, as in A.DEMAND_ID and
    // B.CLIENT_NAME. letter is D for the date columns listed here and C for the others; the joined
    // moments are text and so have C.
    struct Expect {
        const char* name;
        const char* caption;
        const char* footer;
        const char* find;
        const char* alias;
        const char* letter;
    };
    const Expect expected[] = {
        {"STATUS", "状态", "合计", "B", "A", "C"},
        {"DEMAND_ID", "回访编号", "合计", "T", "A", "C"},
        {"CLIENT_ID", "客户编号", "@Count", "T", "B", "C"},
        {"CLIENT_REGION_NAME", "客户区域", "", "", "", "C"},
        {"CLIENT_PHONE", "联系电话", "", "BS", "B", "C"},
        // The moments are shown but searched by their hidden dates.
        {"DEMAND_DATE_TIME", "回访时间", "", "", "A", "C"},
        {"DEMAND_DATE", "回访时间", "", "D", "A", "D"},
        {"TRANSACT_DATE", "结束时间", "", "D", "A", "D"},
        {"DEMAND_TEXT_FIELD1", "客户反馈", "", "T", "A", "C"},
        {"VERIFY_DATE", "审核日期", "", "D", "A", "D"},
        {"EDIT_NAME", "修改人员", "", "T", "A", "C"},
    };
    for (const Expect& e : expected) {
        const TFieldsData* d = Described(c, e.name);
        // Ends the test before the null pointer would be used.
        ASSERT_TRUE(d) << e.name;
        EXPECT_EQ(d->DisplayName, QString::fromUtf8(e.caption)) << e.name;
        EXPECT_EQ(d->FooterKind, QString::fromUtf8(e.footer)) << e.name;
        EXPECT_EQ(d->FindKind, QString::fromLatin1(e.find)) << e.name;
        EXPECT_EQ(d->TableAlias, QString::fromLatin1(e.alias)) << e.name;
        EXPECT_EQ(d->FieldKind, QString::fromLatin1(e.letter)) << e.name;
    }
    EXPECT_EQ(Described(c, "STATUS")->ValueList, "未审核;已审核");
    EXPECT_EQ(Described(c, "CLIENT_NAME")->Width, 30);
    EXPECT_EQ(Described(c, "DEMAND_TEXT_FIELD2")->Width, 40);

    // Printed: everything but the hidden dates, dataset "D", master and detail.
    QStringList printed;
    // 15 shown and 6 hidden columns make 21 descriptions; without the two hidden dates 19 entries
    // remain, the number the print test expects again.
    for (const TPrintFields& p : c.PrintFields) {
        printed << p.FieldName;
        EXPECT_TRUE(p.DataSetAlias == "D" && p.Master && p.Detail) << p.FieldName.toStdString();
    }
    EXPECT_EQ(printed, (QStringList{"STATUS", "DEMAND_ID", "CLIENT_ID", "CLIENT_NAME", "CLIENT_REGION_NAME",
                                    "CLIENT_RELATION_NAME", "CLIENT_PHONE", "CLIENT_ADD", "DEMAND_DATE_TIME",
                                    "TRANSACT_DATE_TIME", "DEMAND_TEXT_FIELD1", "DEMAND_TEXT_FIELD2", "DEMAND_TEXT_NOTE",
                                    "VERIFY_NAME", "VERIFY_DATE", "CREATE_NAME", "CREATE_DATE", "EDIT_NAME",
                                    "EDIT_DATE"}));
    // No seed row is a sort key.
    EXPECT_TRUE(c.SortCaptions.isEmpty());
}

TEST(ServiceListColumns, SortKeysMapTheMomentsAndFollowTheDateSwitch) {
    // Five rows are proper columns, four of them sort keys. The last three must not reach the sort
    // terms: a column name becomes part of the ORDER BY text, and SQL has no way to bind it as a
    // parameter, so names are checked against the catalogue.
    const QList<ServiceList::TFieldRow> rows{
        Row("DEMAND_ID", "回访编号", 1, "是"),
        Row("DEMAND_DATE_TIME", "回访时间", 2, "是", "String", "D"),
        Row("DEMAND_NUMBER_FIELD1", "金额", 3, "是", "Float"),
        Row("DEMAND_DATE_FIELD1", "约定日期", 4, "是", "Date", "D"),
        Row("TRANSACT_DATE_TIME", "结束时间", 5, "否", "String", "D"),
        // Not of the catalogue, or a column taken already: never offered,
        // never described.
        Row("DEMAND_ID; DROP TABLE X", "坏", 6, "是"),
        Row("CLIENT_NAME", "客户名称", 7, "是"),
        Row("DEMAND_NUMBER_FIELD1", "又一个", 8, "是", "Float"),
    };
    // The switch adds DESC to the date keys and leaves number and amount ascending. A moment sorts
    // by its date column, so DEMAND_DATE_TIME gives the term DEMAND_DATE although its row is typed
    // String.
    struct Case {
        bool descending;
        QStringList terms;
    } cases[] = {
        {true, {"DEMAND_ID", "DEMAND_DATE DESC", "DEMAND_NUMBER_FIELD1", "DEMAND_DATE_FIELD1 DESC"}},
        {false, {"DEMAND_ID", "DEMAND_DATE", "DEMAND_NUMBER_FIELD1", "DEMAND_DATE_FIELD1"}},
    };
    for (const Case& k : cases) {
        const ServiceList::TColumns c = ServiceList::BuildColumns(First(), rows, FixedClients(), k.descending);
        // Captions and terms run in parallel: the entry chosen in the sort question selects the
        // term at the same position, so both lists must skip the same rows.
        EXPECT_EQ(c.SortCaptions, (QStringList{"回访编号", "回访时间", "金额", "约定日期"}));
        EXPECT_EQ(c.SortTerms, k.terms);
        EXPECT_FALSE(Described(c, "DEMAND_ID; DROP TABLE X"));
        // Of two rows for one column the first wins, and the later caption is dropped.
        EXPECT_EQ(Described(c, "DEMAND_NUMBER_FIELD1")->DisplayName, "金额");
        EXPECT_EQ(Described(c, "DEMAND_NUMBER_FIELD1")->FooterKind, "@Sum");
        EXPECT_EQ(Described(c, "CLIENT_NAME")->TableAlias, "B");  // the client's, not a configured one
    }
    // A moment maps to its date column; a plain text column comes back unchanged.
    EXPECT_EQ(ServiceList::SortColumn(First(), "TRANSACT_DATE_TIME"), "TRANSACT_DATE");
    EXPECT_EQ(ServiceList::SortColumn(First(), "DEMAND_TEXT_FIELD1"), "DEMAND_TEXT_FIELD1");
}

TEST(ServiceListColumns, ClientCaptionsComeFromTheClientFieldTableOrTheFixedOnes) {
    // Flattens the list to COLUMN=caption, so order, columns and captions are compared at once and
    // a mismatch is readable.
    auto captions = [](const QList<ServiceList::TClientCaption>& c) {
        QStringList out;
        for (const ServiceList::TClientCaption& x : c) out << x.Column + "=" + x.Caption;
        return out;
    };
    EXPECT_EQ(captions(FixedClients()), (QStringList{"CLIENT_ID=客户编号", "CLIENT_NAME=客户名称",
                                                     "CLIENT_RELATION_NAME=联系人员", "CLIENT_PHONE=联系电话",
                                                     "CLIENT_ADD=客户地址"}));
    // A configured table lacking a column leaves it uncaptioned.
    EXPECT_EQ(captions(ServiceList::ClientCaptions({{"CLIENT_ID", "户号"}, {"CLIENT_PHONE", "电话"}})),
              (QStringList{"CLIENT_ID=户号", "CLIENT_NAME=", "CLIENT_RELATION_NAME=", "CLIENT_PHONE=电话",
                           "CLIENT_ADD="}));
}

// Runs the list's statement without a window. K1 and K3 belong to client C1 and K2 to C2, so a
// filter by region can be told from one that lets everything through. The third number holds a
// quote and a percent sign to try the binding.
class ServiceListStatement : public ServiceTest {
protected:
    ServiceListStatement() {
        AddRecord(First(), "K1", "C1", "R-001");
        AddRecord(First(), "K2", "C2", "R-002");
        AddRecord(First(), "K3", "C1", "R'%3");
        // substr from position 2 drops the K, so K1 gets 2026-10-01 and K3 gets 2026-10-03. The
        // start time stays as AddRecord left it.
        Exec("UPDATE QX_CLIENT_DEMAND_TABLE SET DEMAND_DATE = '2026-10-0' || substr(DEMAND_RECORD_ID, 2), "
             "TRANSACT_DATE = '2026-10-09', TRANSACT_TIME = '17:45'");
    }
    // Opens a new query from the three parts that shape a list and returns the record numbers in
    // the order they arrive. order is the complete clause with its leading blank. The query is
    // local, so no state passes from one call to the next.
    QStringList Numbers(const TSqlCondition& search, const QString& region, const QString& order) {
        TQXQuery query(&owner);
        SetupQueryFromRunContext(&query, false);
        ConfiguredList::OpenList(&query, ConfiguredList::ListStatement(ServiceList::ListSource(First()), search,
                                                                       ServiceList::RegionFilter(region), order));
        return ColumnValues(&query, "DEMAND_ID");
    }
    // Owner handed to the queries, which are locals of the functions using them and are destroyed
    // before it.
    QWidget owner;
};

// The quote (0x27) sorts before the hyphen (0x2D), which is why R'%3 comes first in a sort by
// number.
TEST_F(ServiceListStatement, RegionsAndSearchValuesAreBoundAndTheMomentsCalculated) {
    const QString order = First().DefaultOrder;
    EXPECT_EQ(Numbers({}, "G001", order), (QStringList{"R'%3", "R-001", "R-002"}));
    // 华东 holds 上海: both clients; 上海 only 甲公司.
    EXPECT_EQ(Numbers({}, "R1", order), (QStringList{"R'%3", "R-001", "R-002"}));
    EXPECT_EQ(Numbers({}, "R11", order), (QStringList{"R'%3", "R-001"}));
    // A region id that matches no client gives an empty list and no error.
    EXPECT_EQ(Numbers({}, "R9", order), QStringList{});
    // The id must travel as a parameter, so its text may not turn up in the condition.
    const TSqlCondition filter = ServiceList::RegionFilter("R11");
    EXPECT_FALSE(filter.text.contains("R11"));
    EXPECT_TRUE(filter.params.contains(QVariant("R11")));
    // A quote and a "%" in a search value are values, not SQL.
    EXPECT_EQ(Numbers({"(A.DEMAND_ID = ?)", {"R'%3"}}, "G001", order), QStringList{"R'%3"});
    // These percent signs are part of the bound value and act as LIKE wildcards, so a client name
    // with 乙 anywhere in it matches.
    EXPECT_EQ(Numbers({"(B.CLIENT_NAME LIKE ?)", {"%乙%"}}, "G001", order), QStringList{"R-002"});
    // The condition kept after a cancelled search meets no row.
    EXPECT_EQ(Numbers(ServiceList::NoRows(First()), "G001", order), QStringList{});
    // Sorted by the start date, newest first.
    EXPECT_EQ(Numbers({}, "G001", " ORDER BY A.DEMAND_DATE DESC"), (QStringList{"R'%3", "R-002", "R-001"}));

    // Opened directly because Numbers returns a single column. Region R11 leaves K3 and K1 with K3
    // first by number, so its date 2026-10-03 heads the list.
    TQXQuery query(&owner);
    SetupQueryFromRunContext(&query, false);
    ConfiguredList::OpenList(&query, ConfiguredList::ListStatement(ServiceList::ListSource(First()), {},
                                                                   ServiceList::RegionFilter("R11"), order));
    EXPECT_EQ(ColumnValues(&query, "DEMAND_DATE_TIME"), (QStringList{"2026-10-03 08:00", "2026-10-01 08:00"}));
    EXPECT_EQ(ColumnValues(&query, "TRANSACT_DATE_TIME").value(0), "2026-10-09 17:45");
    EXPECT_EQ(ColumnValues(&query, "CLIENT_REGION_NAME").value(0), "上海");
}

// ---- the list window by keys ------------------------------------------------------------

namespace {

// Fixture for the complete window: rights for the user, the seeded field table and three records.
// The open window is held in form, and the messages it raises are collected in rec, where a test
// can also check that there were none.
class ServiceListWindow : public ServiceTest {
protected:
    ServiceListWindow() {
        // Every right in "客户回访资料管理".
        Exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, DELETE_RIGHT, "
             "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) VALUES ('0001', 1, 5, '是', '是', '是', '是', "
             "'是', '是', '是')");
        // Must come before a window is opened, since the window takes its columns and sort keys
        // from this table.
        RecordKind::SeedFieldTable(First());
        // Sorted by number the records run K2, K1, K3; by date they run K1, K2, K3, as the update
        // below gives them 2026-10-01 to 2026-10-03. K1 and K3 belong to client C1.
        AddRecord(First(), "K1", "C1", "R-002");
        AddRecord(First(), "K2", "C2", "R-001", QStringLiteral("已审核"));
        AddRecord(First(), "K3", "C1", "R-003");
        Exec("UPDATE QX_CLIENT_DEMAND_TABLE SET DEMAND_DATE = '2026-10-0' || substr(DEMAND_RECORD_ID, 2)");
    }
    // DateDescending is global and the sort test switches it on, so it is put back for the tests
    // that follow.
    ~ServiceListWindow() override { RunContext.DateDescending = false; }
    // Cancel closes the search window; AllData confirms it with no condition set.
    enum TSearch { Cancel, AllData };
    // The window as the main window opens it: the search answered, then
    // the sort question (when one comes) with `sort` (0 closes it).
    TClientDemandForm* Open(TSearch search, int sort = -1, TOffered* seen = nullptr) {
        // The old window goes first. A single reset with the new one would build the second window
        // while the first still existed.
        form.reset();
        form.reset(TForm::Create<TClientDemandForm>());
        // Queued before show(), because the search comes up while the window is opening.
        Answer(search, sort, seen);
        form->show();
        return form.get();
    }
    // Arms the reply to the search that the next step brings up. sort is the entry to choose,
    // counted from 1; 0 closes the question and -1 means that none is expected. seen, if given,
    // receives what was offered and has to live until the question is answered.
    void Answer(TSearch search, int sort = -1, TOffered* seen = nullptr) {
        TQXFindForm* find = form->FindFormDialog->Window();
        // A zero timer fires as soon as an event loop runs, which by then is the one serving the
        // search window. Inside it the sort answer is armed ahead of the click, because confirming
        // the search is what brings up the sort question.
        QTimer::singleShot(0, [find, search, sort, seen] {
            (void)QTest::qWaitForWindowExposed(find);
            if (sort >= 0) AnswerChoice(sort, seen);
            (search == AllData ? find->AllDataButton : find->CloseButton)->click();
        });
    }
    // The same exchange on a window that is already open, started by the find button's handler.
    void Search(TSearch search, int sort = -1, TOffered* seen = nullptr) {
        Answer(search, sort, seen);
        form->button_findClick();
    }
    QStringList Numbers() { return ColumnValues(form->Query, "DEMAND_ID"); }
    void Select(const QString& id) { SelectNode(form->QXTreeView, id); }
    // The node has to be in the tree already, as it is used at once. The tests therefore open G001
    // before they touch R1, and R1 before R11.
    void Expand(const QString& id) { FindNode(form->QXTreeView, id)->setExpanded(true); }
    QString Store() const { return QDir(t.Root()).filePath("DataFile"); }
    // Writes the table row and, unless file is false, a one-byte file in the store whose name is
    // the document's id. Without the file the row refers to nothing on disk. A failing ASSERT
    // leaves this helper and not the calling test.
    void AddDocument(const QString& id, const QString& owner, const QString& title, bool file = true) {
        Exec("INSERT INTO QX_DEMAND_MASTER_FILE_TABLE (FILE_RECORD_ID, DEMAND_RECORD_ID, FILE_TITLE_NAME, FILE_ORDER) "
             "VALUES (?, ?, ?, 1)",
             {id, owner, title});
        if (!file) return;
        QDir().mkpath(Store());
        QFile f(QDir(Store()).filePath(id));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    bool Stored(const QString& id) const { return QFile::exists(QDir(Store()).filePath(id)); }
    // As the tool button runs it: a refusal ends in the central handler.
    void Delete() {
        // Leaves out the confirming question, which would otherwise wait for an answer that no
        // timer gives.
        form->Query->SkipDeleteQuestion = true;
        RunGuarded(form.get(), [this] { form->Query->DeleteRecord(); });
    }

    // Owns the window. Open replaces it, so a pointer returned by an earlier Open is dead after
    // the next one.
    std::unique_ptr<TClientDemandForm> form;
};

}  // namespace

TEST_F(ServiceListWindow, ACancelledFirstSearchShowsNothingUntilASearchIsConfirmed) {
    Open(Cancel);
    EXPECT_EQ(form->windowTitle(), "客户回访资料管理窗口");
    EXPECT_EQ(form->Label_Condition->text(), "查找条件：不显示资料");
    // Until a search is confirmed the order holds the number alone; the date joins it with the
    // first confirmed search.
    EXPECT_EQ(form->SortText(), " ORDER BY A.DEMAND_ID");
    // The grid's columns in the descriptions' order.
    EXPECT_EQ(ShownCaptions(form->DBGrid1),
              (QStringList{"状态", "回访编号", "客户编号", "客户名称", "回访时间", "结束时间", "客户反馈", "处理结果",
                           "备注", "审核人员", "审核日期", "建档人员", "建档日期", "修改人员", "修改日期"}));
    // The query is open with a condition that no row meets, so the grid has its columns and a
    // change of region runs as usual, still listing nothing.
    EXPECT_TRUE(form->Query->Active());
    EXPECT_EQ(Numbers(), QStringList{});
    Expand("G001");
    Select("R1");
    EXPECT_EQ(Numbers(), QStringList{});
    // A confirmed search (no sort key: no question) fills the list of the
    // region, also when the region stays.
    Search(AllData);
    // Nothing follows the colon, as AllData sets no condition.
    EXPECT_EQ(form->Label_Condition->text(), "查找条件：");
    EXPECT_EQ(form->SortText(), " ORDER BY A.DEMAND_ID,A.DEMAND_DATE");
    EXPECT_EQ(Numbers(), (QStringList{"R-001", "R-002", "R-003"}));
    Expand("R1");
    Select("R11");
    // R11 covers client C1 alone, so K2's number R-001 drops out.
    EXPECT_EQ(Numbers(), (QStringList{"R-002", "R-003"}));
    // Inserted past the window and for client C1, so it belongs to the selected region R11 and
    // appears when the next search reads the list again.
    Exec("INSERT INTO QX_CLIENT_DEMAND_TABLE (DEMAND_RECORD_ID, CLIENT_RECORD_ID, DEMAND_ID) VALUES ('K4', 'C1', 'R-000')");
    Search(AllData);
    EXPECT_EQ(Numbers(), (QStringList{"R-000", "R-002", "R-003"}));
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
}

TEST_F(ServiceListWindow, TheChosenSortKeySortsAllDataAndAStartMomentSortsByItsDate) {
    // The marks are set before Open, because the window works out its sort choices from this table
    // as it opens.
    Exec("UPDATE SYS_CLIENT_DEMAND_FIELD_TABLE SET FIELD_ORDER_TYPE = '是' WHERE FIELD_NAME IN ('DEMAND_ID', "
         "'DEMAND_DATE_TIME')");
    // choice counts from 1, and 0 closes the question, which leaves the default order. R-002,
    // R-001 and R-003 have the dates 01, 02 and 03, so newest first gives R-003, R-001, R-002. The
    // date switch does not change a sort by number.
    struct Case {
        bool descending;
        int choice;
        const char* order;
        QStringList numbers;
    } cases[] = {
        {true, 2, " ORDER BY A.DEMAND_DATE DESC", {"R-003", "R-001", "R-002"}},
        {false, 2, " ORDER BY A.DEMAND_DATE", {"R-002", "R-001", "R-003"}},
        {true, 1, " ORDER BY A.DEMAND_ID", {"R-001", "R-002", "R-003"}},
        {true, 0, " ORDER BY A.DEMAND_ID,A.DEMAND_DATE", {"R-001", "R-002", "R-003"}},
    };
    for (const Case& c : cases) {
        // Has to be set before the window is built, since the sort terms take in the switch at
        // that point.
        RunContext.DateDescending = c.descending;
        TOffered seen;
        Open(AllData, c.choice, &seen);
        EXPECT_EQ(seen.caption, "排序方式选择");
        EXPECT_EQ(seen.items, (QStringList{"按回访编号排序", "按回访时间排序"}));
        EXPECT_EQ(form->SortText(), c.order);
        EXPECT_EQ(Numbers(), c.numbers) << c.order;
    }
}

TEST_F(ServiceListWindow, VerifyWritesTheOtherStatusWithTheVerifier) {
    Open(AllData);
    // R-002 is the number of K1, the record read back at the end.
    ASSERT_EQ(Numbers().value(1), "R-002");
    form->Query->Locate({"DEMAND_ID"}, {"R-002"});
    // Registered before the handler below is called, as that call does not return until the picker
    // is closed.
    WhenModal([](QWidget* w) {
        auto* picker = qobject_cast<TSetStatusForm*>(w);
        ASSERT_TRUE(picker);
        EXPECT_EQ(picker->QXComboBox1->currentText(), "已审核");
        picker->accept();
    });
    form->button_checkClick();
    // Read from the table and not from the grid, which proves that status and verifier were both
    // written.
    EXPECT_EQ(Get("SELECT STATUS || '/' || VERIFY_NAME FROM QX_CLIENT_DEMAND_TABLE WHERE DEMAND_RECORD_ID = 'K1'"),
              "已审核/张三");
}

TEST_F(ServiceListWindow, DocumentsMayChangeByTheListsAddRightAndAnEmptyListPrompts) {
    for (int add : {1, 0}) {
        Open(AllData);
        // Changed on the open window: the right is consulted when the button is clicked.
        form->Rights.Add = add;
        // mayChange starts as the opposite of the expected value, so the check after the click
        // also fails if the handler never set it.
        bool seen = false, mayChange = !add;
        WhenModal([&](QWidget* w) {
            auto* l = qobject_cast<TSelectAttachmentForm*>(w);
            ASSERT_TRUE(l);
            seen = true;
            mayChange = l->HandOver.MayChange;
            // After opening, the list stands on its first row. By number that is R-001, which is
            // record K2.
            EXPECT_EQ(l->HandOver.OwnerId, "K2");
            EXPECT_EQ(l->HeaderText(), "回访编号:R-001  客户编号:A002  客户名称:乙公司");
            EXPECT_LT(l->minimumHeight(), l->maximumHeight());  // as designed, not fixed
        });
        form->SpeedButton2->click();
        EXPECT_TRUE(seen);
        EXPECT_EQ(mayChange, add == 1);
        // The button must be usable again once the document list has closed.
        EXPECT_TRUE(form->SpeedButton2->isEnabled());
    }
    // After a cancelled search there is no current record, so each of the three actions answers
    // with a message of its own. rec holds them in the order of the clicks.
    Open(Cancel);
    form->SpeedButton2->click();
    form->SpeedButton1->click();
    form->button_editClick();
    EXPECT_EQ(rec->Texts(), (QStringList{"没有客户回访记录,不能有客户回访电子文档", "没有客户回访记录", "没有客户回访资料"}));
    // Until the reminders register their window the button stays off.
    EXPECT_FALSE(form->SpeedButton3->isEnabled());
}

TEST_F(ServiceListWindow, ARecordAddedHereGetsAnSKeyAndTheNumberByTheSwitch) {
    // Switches automatic numbering on for this kind; it must be in the table before the window
    // opens and is read back through AutoNumbering.
    Exec("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('客户回访编号', '是')");
    Open(AllData);
    EXPECT_TRUE(form->AutoNumbering());
    // The hook receives the editor before it waits for input, and the queued lambda saves and
    // closes it once events are processed. With the editor as the timer's context object, the
    // lambda is dropped if the editor is destroyed first.
    form->OnEditWindow = [](TEditServiceRecordForm* editor) {
        QTimer::singleShot(0, editor, [editor] {
            editor->button_saveClick();
            editor->close();
        });
    };
    form->button_addClick();
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
    // The new key is generated, so the record is found by leaving out the three known ones.
    const QString key =
        Get("SELECT DEMAND_RECORD_ID FROM QX_CLIENT_DEMAND_TABLE WHERE DEMAND_RECORD_ID NOT IN ('K1', 'K2', 'K3')");
    EXPECT_TRUE(key.startsWith("S")) << key.toStdString();
    // Nothing was typed in the editor before saving, so number, status and creator come from the
    // program itself.
    EXPECT_EQ(Get("SELECT DEMAND_ID || '/' || STATUS || '/' || CREATE_NAME FROM QX_CLIENT_DEMAND_TABLE WHERE "
                  "DEMAND_RECORD_ID = ?",
                  {key}),
              "2026000001/未审核/张三");
    // The saved row shows its moment, one blank apart, as the statement reads it.
    EXPECT_EQ(form->Query->FieldByName("DEMAND_DATE_TIME")->AsString(),
              Get("SELECT DEMAND_DATE || ' ' || DEMAND_TIME FROM QX_CLIENT_DEMAND_TABLE WHERE DEMAND_RECORD_ID = ?",
                  {key}));
}

TEST_F(ServiceListWindow, ASettingsChangeDropsEveryUsersLayoutsAndRebuildsTheColumns) {
    // A second user, so that the drop can be seen to reach layouts other than those of the user at
    // work.
    Exec("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, STOP_RIGHT) VALUES ('0002', '李四', '有效')");
    Open(AllData);
    // Counts the layout rows of all users together.
    auto layouts = [this] { return Count("SYS_CLIENT_DEMAND_TABLE"); };
    Exec("INSERT INTO SYS_CLIENT_DEMAND_TABLE (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME) VALUES "
         "('0001', 'ClientDemandForm', 'DBGrid1', 'STATUS'), ('0002', 'ClientDemandForm', 'DBGrid1', 'STATUS')");
    ASSERT_EQ(layouts(), 2);
    // Another seat recaptioned a column meanwhile; the settings window only
    // has a slot's dialog opened and cancelled.
    Exec("UPDATE SYS_CLIENT_DEMAND_FIELD_TABLE SET FIELD_DISPLAY_NAME = '回访反馈' WHERE FIELD_NAME = "
         "'DEMAND_TEXT_FIELD1'");
    // Two waits nest here. The click on slot 4 opens the field dialog, which its own timer closes;
    // then the click returns and the settings window closes too. The dialog hook has to be set
    // before the slot is clicked, or the dialog would stay open.
    form->OnSettingsWindow = [](TServiceFieldSettingsForm* s) {
        s->OnFieldDialog = [](TServiceFieldDialog* d) { QTimer::singleShot(0, d, [d] { d->Button_CloseClick(); }); };
        QTimer::singleShot(0, s, [s] {
            s->SlotButton(4)->click();
            s->Button_CloseClick();
        });
    };
    form->Button_OtherClick();
    // Opening a slot's dialog is enough to drop the layouts, even though it was cancelled.
    EXPECT_EQ(layouts(), 0);
    // The new caption was written straight to the table, so it can show only if the columns were
    // built again from there.
    EXPECT_TRUE(ShownCaptions(form->DBGrid1).contains("回访反馈"));
    // The records listed by the earlier search survive the rebuilding of the columns.
    EXPECT_EQ(Numbers(), (QStringList{"R-001", "R-002", "R-003"}));
    EXPECT_EQ(Count("SYS_ID_TABLE", "NAME_ID = 'GDEMAND_SHOW_NAME'"), 0);  // the marks live elsewhere
    EXPECT_EQ(form->Panel_Grid->currentWidget(), form->DBGrid1);

    // Closed without a slot touched: nothing is dropped.
    Exec("INSERT INTO SYS_CLIENT_DEMAND_TABLE (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME) VALUES "
         "('0002', 'ClientDemandForm', 'DBGrid1', 'STATUS')");
    // Replaces the earlier hook; as no slot is clicked this time, the one layout row just inserted
    // has to remain.
    form->OnSettingsWindow = [](TServiceFieldSettingsForm* s) {
        QTimer::singleShot(0, s, [s] { s->Button_CloseClick(); });
    };
    form->Button_OtherClick();
    EXPECT_EQ(layouts(), 1);

    // Not the administrator: refused, and the button is not shown.
    RunContext.IsAdministrator = false;
    Open(AllData);
    // isVisible is true only while the window itself is shown, which Open sees to. The handler is
    // then called directly, so the refusal is checked apart from the hidden button.
    EXPECT_FALSE(form->Button_Other->isVisible());
    form->Button_OtherClick();
    EXPECT_EQ(rec->Texts(), QStringList{"只有系统管理员才能设置"});
}

TEST_F(ServiceListWindow, DeleteTakesTheDocumentRowsAndAfterTheCommitTheirFilesAndTheOrphans) {
    // Six documents in different states. C1 has a row and a file and goes with K1. C3 belongs to
    // K9, which is not among the records, so its file is an orphan. C4 belongs to K2 and has to
    // stay.
    AddDocument("C1", "K1", "合同.doc");
    AddDocument("C2", "K1", "", false);       // a row without a file
    AddDocument("C3", "K9", "旧.doc");        // its record went in another seat
    AddDocument("../x", "K1", "逃逸.doc", false);
    AddDocument("C4", "K2", "别的.doc");
    AddDocument("C5", "K1", "已删.doc", false);  // its file went already
    // Seen from DataFile, ../x is the file x in the test's root, outside the store. The row with
    // that id is deleted, but this file must still exist afterwards.
    QFile escape(QDir(t.Root()).filePath("x"));
    ASSERT_TRUE(escape.open(QIODevice::WriteOnly));
    escape.close();
    Open(AllData);
    // R-002 is the number of K1, the owner of four of the documents.
    form->Query->Locate({"DEMAND_ID"}, {"R-002"});
    Delete();
    // The rows without a file, C2 and C5, must not raise a message: a file that is already gone is
    // no failure.
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
    EXPECT_EQ(Count("QX_CLIENT_DEMAND_TABLE", "DEMAND_RECORD_ID = 'K1'"), 0);
    EXPECT_EQ(Count("QX_DEMAND_MASTER_FILE_TABLE", "DEMAND_RECORD_ID = 'K1'"), 0);
    EXPECT_FALSE(Stored("C1"));
    EXPECT_FALSE(Stored("C3"));
    EXPECT_TRUE(Stored("C4"));
    EXPECT_TRUE(escape.exists());
    EXPECT_EQ(Numbers(), (QStringList{"R-001", "R-003"}));
}

TEST_F(ServiceListWindow, ADeleteWhoseDocumentRowsCannotGoKeepsRecordRowsAndFiles) {
    AddDocument("C1", "K1", "合同.doc");
    AddDocument("C3", "K9", "旧.doc");
    // In SQLite RAISE(ABORT) makes the deleting statement fail, so the error strikes while the
    // document rows are being removed. The record may then not be gone on its own.
    Exec("CREATE TRIGGER refuse BEFORE DELETE ON QX_DEMAND_MASTER_FILE_TABLE BEGIN SELECT RAISE(ABORT, 'refused'); END");
    Open(AllData);
    form->Query->Locate({"DEMAND_ID"}, {"R-002"});
    Delete();
    // Looks at the first message alone; what may follow it is not fixed here.
    EXPECT_EQ(rec->Texts().value(0), "该客户回访的电子文档记录删除过程发生错误");
    EXPECT_EQ(Count("QX_CLIENT_DEMAND_TABLE", "DEMAND_RECORD_ID = 'K1'"), 1);
    // Both rows remain, the one of K1 and the orphan's.
    EXPECT_EQ(Count("QX_DEMAND_MASTER_FILE_TABLE"), 2);
    EXPECT_TRUE(Stored("C1"));
    // The orphan's file stays as well, because files are cleared after a commit and this delete
    // never reached one.
    EXPECT_TRUE(Stored("C3"));
    EXPECT_EQ(Numbers(), (QStringList{"R-001", "R-002", "R-003"}));
}

TEST_F(ServiceListWindow, PrintHandsTheChooserTheKindsKeyEntriesAndExport) {
    // Records what the list passes on in place of a chooser waiting for input, so it must exist
    // before the print handler runs.
    ScopedPrintChooserRecorder chooser;
    Open(AllData);
    form->button_printClick();
    // Ends the test when no request came, since the first one is indexed next.
    ASSERT_EQ(chooser.requests.size(), 1);
    const TPrintTableRequest& r = chooser.requests[0];
    EXPECT_EQ(r.PrintIndex, "ClientDemandForm");
    EXPECT_EQ(r.NewTemplateCaption, "设置客户回访报表(报表模版)");
    EXPECT_EQ(r.NewTemplateType, 1);
    EXPECT_EQ(r.ExcelReportName, "客户回访报表");
    EXPECT_TRUE(r.ExcelEnabled);
    // The 21 described columns less the two hidden dates, the same set the column test lists by
    // name. The Excel columns must match it in number.
    ASSERT_EQ(r.PrintFieldsM.size(), 19);
    EXPECT_EQ(r.PrintFieldsM[0].FieldName, "STATUS");
    EXPECT_EQ(r.ExcelColumns.size(), 19);
}

// The installation templates of the list, as first-run set-up lists them,
// previewed through the real chooser: the page texts line by line, cells
// joined by "|".
TEST_F(ServiceListWindow, TheInstalledTemplatesPreviewTheListsRecords) {
    // Lists two templates under this window's print index, the value the list hands to the
    // chooser; the previews below pick them by title.
    Exec("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_ID, PRINT_INDEX, PRINT_NAME, PRINT_TYPE) VALUES "
         "('200900000006', 'ClientDemandForm', '客户回访单', 'M'), "
         "('200900000007', 'ClientDemandForm', '客户回访单资料', 'M')");
    // With the key in the text each printed line can be traced to its record: 反馈K2 can come from
    // K2 alone.
    Exec("UPDATE QX_CLIENT_DEMAND_TABLE SET DEMAND_TEXT_FIELD1 = '反馈' || DEMAND_RECORD_ID, "
         "DEMAND_TEXT_FIELD2 = '结果' || DEMAND_RECORD_ID");
    Open(AllData);
    RunContext.Company = QStringLiteral("某某服务公司");
    // Prints through the list's own button and picks the template by its title. The result is a
    // list of pages, each a list of lines.
    auto preview = [this](const QString& title) {
        return PreviewThroughChooser(title, [this] { form->button_printClick(); });
    };

    // The list: one numbered line per record in the list's order, between
    // the heads and the page number.
    const QList<QStringList> list = preview(QStringLiteral("客户回访单资料"));
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].mid(0, 3), (QStringList{"客户回访单资料", "某某服务公司|打印日期:|2026-11-02",
                                             "序号|回访编号|客户名称|回访时间|客户反馈|处理结果"}));
    // Compares the rest of the page from the fourth line to its end, so a missing or additional
    // record line fails as well. The list is sorted by number, hence K2 comes first.
    EXPECT_EQ(list[0].mid(3), (QStringList{"1|R-001|乙公司|2026-10-02 08:00|反馈K2|结果K2",
                                          "2|R-002|甲公司|2026-10-01 08:00|反馈K1|结果K1",
                                          "3|R-003|甲公司|2026-10-03 08:00|反馈K3|结果K3", "第 1/1 页"}));

    // The slip: the record the list stands on, on a page of its own.
    ASSERT_TRUE(form->Query->Locate({QStringLiteral("DEMAND_ID")}, {QStringLiteral("R-003")}));
    const QList<QStringList> slip = preview(QStringLiteral("客户回访单"));
    ASSERT_EQ(slip.size(), 1);
    // Looks for whole lines anywhere on the page, so their order on the slip is not fixed by this
    // test.
    for (const char* line : {"回访编号:|R-003|状态:|未审核", "客户编号:|A001|客户区域:|上海", "客户名称:|甲公司",
                             "联系人员:|王经理|联系电话:|021-1", "客户地址:|南京路1号", "客户反馈:|反馈K3",
                             "处理结果:|结果K3", "打印日期:|2026-11-02|第 1 页"})
        EXPECT_TRUE(slip[0].contains(QString::fromUtf8(line))) << line << "\n" << slip[0].join('\n').toStdString();
    // The preview must leave the list on the record it stood on.
    EXPECT_EQ(form->Query->FieldByName(QStringLiteral("DEMAND_ID"))->AsString(), "R-003");
    EXPECT_TRUE(rec->Texts().isEmpty()) << rec->Texts().join('|').toStdString();
}

TEST_F(ServiceListWindow, TheLaunchTableOpensTheListByItsName) {
    TLaunchTable table;
    RegisterServiceWindows(table);
    // Create returns a plain QWidget that the unique_ptr owns; the cast then checks which window
    // type is registered under the name.
    std::unique_ptr<QWidget> w(table.Create("ClientDemandForm", nullptr));
    auto* list = qobject_cast<TClientDemandForm*>(w.get());
    ASSERT_TRUE(list);
    // Form name and layout table identify the stored column layouts. The settings test inserts
    // rows with these same values, so the three must change together.
    EXPECT_EQ(list->DBGrid1->FormName, "ClientDemandForm");
    EXPECT_EQ(list->DBGrid1->LayoutTable, "SYS_CLIENT_DEMAND_TABLE");
    EXPECT_EQ(list->ProgramCaption, "客户回访资料管理");
}

TEST_F(ServiceListWindow, MoreThanTwelveSortKeysOfferTheFirstTwelve) {
    // Marks the seeded rows as sort keys, and ten more are added below with order 3 + n. The
    // seeded orders 1 to 5 come first, DEMAND_TEXT_FIELD3 follows with 6, and DEMAND_TEXT_FIELD9
    // has 12 and is the twelfth. Fields 10 to 12 and the note come later and are cut.
    Exec("UPDATE SYS_CLIENT_DEMAND_FIELD_TABLE SET FIELD_ORDER_TYPE = '是'");
    for (int n = 3; n <= 12; ++n)
        Exec("INSERT INTO SYS_CLIENT_DEMAND_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_FIND_TYPE, "
             "FIELD_ORDER_TYPE, FIELD_ORDER) VALUES (?, ?, 'String', 'T', '是', ?)",
             {QString("DEMAND_TEXT_FIELD%1").arg(n), QString("字符%1").arg(n), 3 + n});
    TOffered seen;
    // Chooses the last entry offered, to show that caption and sort term still match at the cut.
    Open(AllData, 12, &seen);
    ASSERT_EQ(seen.items.size(), 12);
    EXPECT_EQ(seen.items.first(), "按回访编号排序");
    EXPECT_EQ(seen.items.last(), "按字符9排序");
    EXPECT_EQ(form->SortText(), " ORDER BY A.DEMAND_TEXT_FIELD9");
}

TEST_F(ServiceListWindow, ARecordOrRegionGoneInAnotherSeat) {
    Open(AllData);
    // The window still lists K1 when its row is removed from the table. The delete has to notice
    // this, say so, and leave K2 and K3 alone.
    form->Query->Locate({"DEMAND_ID"}, {"R-002"});
    Exec("DELETE FROM QX_CLIENT_DEMAND_TABLE WHERE DEMAND_RECORD_ID = 'K1'");
    Delete();
    EXPECT_EQ(rec->Texts(), QStringList{"该记录已被其它用户删除或在其它窗口被删除"});
    EXPECT_EQ(Count("QX_CLIENT_DEMAND_TABLE"), 2);
    // A region another seat deleted (its clients moved up) lists nothing
    // and breaks nothing.
    Expand("G001");
    Expand("R1");
    Exec("DELETE FROM QX_CLIENT_REGION_TABLE WHERE CLIENT_REGION_ID = 'R11'");
    Exec("UPDATE QX_CLIENT_TABLE SET CLIENT_REGION_ID = 'R1'");
    // The tree was expanded before the region was deleted, so the node for R11 is still there to
    // be selected.
    Select("R11");
    EXPECT_EQ(Numbers(), QStringList{});
    Select("R1");
    // Client C1 now stands directly under R1, so its remaining record R-003 is listed next to
    // R-001 of K2.
    EXPECT_EQ(Numbers(), (QStringList{"R-001", "R-003"}));
}
