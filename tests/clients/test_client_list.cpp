/*
 * Checks the client list at two levels. The first tests call the functions that turn field rows, a
 * region node and a search into columns, print settings and a bound SQL statement, and compare the
 * results as plain data. The later tests fill the tables, open the real window and read back its
 * query, grid, captions and recorded messages. Modal questions and dialogs block their caller, so
 * each answer has to be arranged before the call that raises them. The run context, the recorded
 * messages and the scripted answers belong to the fixture and carry over between steps of one
 * test.
 */
#include "ClientWindowSupport.h"

#include "clients/ClientFieldsUnit.h"
#include "clients/ClientFormUnit.h"
#include "clients/ClientRegionFormUnit.h"
#include "clients/ClientListUnit.h"
#include "clients/ClientServices.h"
#include "clients/SelectClientPhoneFormUnit.h"
#include "core/RecordRulesUnit.h"
#include "framework/lists/ConfiguredListUnit.h"
#include "framework/search/FindFormDialogUnit.h"
#include "framework/forms/LaunchTableUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/search/QXFindFormUnit.h"
#include "framework/forms/QXMainUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "shell/MainFormUnit.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>


namespace {

// ClientWindow declares a member Names() without arguments, which hides this function inside the
// window tests; there the name means the clients' names in the rows.
QStringList Names(const TFieldsDataArray& d, bool visible) { return DescribedNames(d, visible); }

const TFieldsData* Described(const ClientList::TColumns& c, const QString& name) { return DescriptionOf(c.Descriptions, name); }

// Builds one configuration row. An empty orderType leaves the column out of the sort choices and
// "是" puts it in; the order number, not the place in the list, decides where the column stands.
ClientFields::TFieldRow Row(const char* name, const char* caption, double order, const char* type = "String",
                           const char* orderType = "") {
    ClientFields::TFieldRow r;
    r.FieldName = QString::fromUtf8(name);
    r.DisplayName = QString::fromUtf8(caption);
    r.FieldType = QString::fromLatin1(type);
    r.FindType = QStringLiteral("T");
    r.DisplayWidth = 10;
    r.Order = order;
    r.OrderType = QString::fromUtf8(orderType);
    return r;
}

class ClientRules : public ClientWindowTest {
protected:
    // A member initializer runs after the base constructor but before SetUp(), so the client table
    // must already exist when ClientWindowTest has been constructed.
    QStringList table = RecordRules::TableColumns(t.Name(), "QX_CLIENT_TABLE");
};

}  // namespace

// ---- rules as data -------------------------------------------------------------

TEST_F(ClientRules, TheSeededConfigurationGivesColumnsFootersPrintListsAndSorts) {
    // The 14 seeded rows come first in their configured order, then the four audit columns, which
    // gives 18 visible columns. The last argument has no effect on these sorts, as none of the
    // sorted columns is a date.
    const ClientList::TColumns c = ClientList::BuildColumns(ClientFields::DefaultRows(), table, true);
    EXPECT_EQ(Names(c.Descriptions, true),
              (QStringList{"CLIENT_ID", "CLIENT_NAME", "CLIENT_REGION_NAME", "CLIENT_RELATION_NAME", "CLIENT_PHONE",
                           "TEXT_FIELD4", "TEXT_FIELD1", "CLIENT_EMPLOYEE_NAME", "CLIENT_ADD", "CLIENT_KICKBACK_MONEY",
                           "CLIENT_REAL_MONEY", "CLIENT_PAY_MONEY", "CLIENT_OWE_MONEY", "TEXT_NOTE", "CREATE_NAME",
                           "CREATE_DATE", "EDIT_NAME", "EDIT_DATE"}));
    // These three are described without being shown: the window still needs the region id for
    // filtering and the phone copy for searching.
    EXPECT_EQ(Names(c.Descriptions, false), (QStringList{"CLIENT_RECORD_ID", "CLIENT_REGION_ID", "CLIENT_PHONE_NEW"}));
    struct Expect {
        const char* name;
        const char* caption;
        const char* footer;
        const char* find;
        int width;
        int money;
    };
    // A footer beginning with "@" is computed, while other text is shown as it stands: in the
    // window test below "合计" appears unchanged and "@Count" becomes "3" for three clients.
    const Expect expected[] = {
        {"CLIENT_ID", "客户编号", "合计", "T", 13, 0},
        {"CLIENT_NAME", "客户名称", "@Count", "T", 30, 0},
        {"CLIENT_REGION_NAME", "客户区域", "", "", 20, 0},
        {"CLIENT_PHONE", "联系电话", "", "BS", 20, 0},
        {"TEXT_FIELD1", "客户类别", "", "DT", 20, 0},
        {"CLIENT_OWE_MONEY", "未付金额", "@Sum", "T", 22, 1},
        {"CREATE_DATE", "建档日期", "", "D", 0, 0},
        {"CLIENT_RECORD_ID", "记录编号", "", "", 0, 0},
    };
    for (const Expect& e : expected) {
        const TFieldsData* d = Described(c, e.name);
        // A fatal assertion, because the lines after it read through the pointer.
        ASSERT_TRUE(d) << e.name;
        EXPECT_EQ(d->DisplayName, QString::fromUtf8(e.caption)) << e.name;
        EXPECT_EQ(d->FooterKind, QString::fromUtf8(e.footer)) << e.name;
        EXPECT_EQ(d->FindKind, QString::fromLatin1(e.find)) << e.name;
        EXPECT_EQ(d->Width, e.width) << e.name;
        EXPECT_EQ(d->IsMoney, e.money) << e.name;
    }
    EXPECT_EQ(Described(c, "CLIENT_REAL_MONEY")->MinDigits, 13);
    EXPECT_EQ(Described(c, "CLIENT_OWE_MONEY")->FieldKind, "N");
    EXPECT_TRUE(Described(c, "CLIENT_RECORD_ID")->Required);
    EXPECT_FALSE(Described(c, "CLIENT_PHONE_NEW")->Required);

    // Captions and terms are parallel lists: the choice at one position sorts by the term at the
    // same position, so both must be built in the same pass order.
    EXPECT_EQ(c.SortCaptions, (QStringList{"客户编号", "客户名称", "客户类别", "主管员工", "客户地址"}));
    EXPECT_EQ(c.SortTerms, (QStringList{"CLIENT_ID", "CLIENT_NAME", "TEXT_FIELD1", "CLIENT_EMPLOYEE_NAME", "CLIENT_ADD"}));
    // The list prints every configured column and the audit columns, master
    // and detail; the service records get the configured ones, master only.
    ASSERT_EQ(c.PrintFields.size(), 18);
    // Index 2 lies among the configured columns and index 17 is the last audit column, so the two
    // checks cover both parts of the list.
    EXPECT_EQ(c.PrintFields[2].FieldName, "CLIENT_REGION_NAME");
    EXPECT_EQ(c.PrintFields[17].DisplayName, "修改日期");
    for (const TPrintFields& p : c.PrintFields) EXPECT_TRUE(p.DataSetAlias == "M" && p.Master && p.Detail);
    ASSERT_EQ(c.ServiceFields.size(), 14);
    for (const TPrintFields& p : c.ServiceFields) EXPECT_TRUE(p.Master && !p.Detail);
    // Only these eight columns hand their captions on. Region, employee and money columns stay
    // out, which the window test confirms for CLIENT_OWE_MONEY in the run context.
    QStringList captioned;
    for (const auto& [column, caption] : c.Captions) captioned << column;
    EXPECT_EQ(captioned, (QStringList{"CLIENT_ID", "CLIENT_NAME", "CLIENT_RELATION_NAME", "CLIENT_PHONE", "TEXT_FIELD4",
                                      "TEXT_FIELD1", "CLIENT_ADD", "TEXT_NOTE"}));

    // The request is derived from the print fields alone: each of the 18 fields becomes one Excel
    // column, with its display name as the title.
    const ClientList::TPrintRequest r = ClientList::PrintRequest(c.PrintFields);
    EXPECT_EQ(r.PrintIndex, "ClientFormMaster");
    EXPECT_EQ(r.SetData, QStringList{"M,ClientForm.Query"});
    EXPECT_EQ(r.Caption, "设置客户资料报表(单表报表模版)");
    EXPECT_EQ(r.ExportName, "客户资料");
    EXPECT_TRUE(r.ExportSerial);
    ASSERT_EQ(r.ExcelColumns.size(), 18);
    EXPECT_EQ(r.ExcelColumns[1].FieldName, "CLIENT_NAME");
    EXPECT_EQ(r.ExcelColumns[1].Title, "客户名称");
}

TEST_F(ClientRules, RowsThatNameNoColumnOrOneTakenArePassedOverAndDatesSortByTheirNames) {
    // Nine rows go in and five come out. Two name no column of the table, the second CLIENT_NAME
    // (order 6) loses to the first (order 2), and CREATE_DATE is already there as an audit column.
    // " client_phone " is kept, because names are trimmed and put in upper case before they are
    // compared.
    const QList<ClientFields::TFieldRow> rows = {
        Row("CLIENT_NAME", "名称", 2),
        Row("CLIENT_ID", "编号", 1),
        Row("NO_SUCH_COLUMN", "无", 3),
        Row("CLIENT_ID; DROP TABLE QX_CLIENT_TABLE", "坏", 4),
        Row(" client_phone ", "电话", 5),
        Row("CLIENT_NAME", "又一名称", 6),
        Row("DATE_FIELD1", "生日", 7, "Date", "是"),
        Row("CREATE_DATE", "建档", 8, "Date", "是"),
        Row("CLIENT_REGION_NAME", "区域", 9, "String", "是"),
    };
    // Both settings of the switch must give the same result here. CREATE_DATE does hold "_DATE",
    // but as a passed-over row it offers no sort at all.
    for (bool newestFirst : {false, true}) {
        const ClientList::TColumns c = ClientList::BuildColumns(rows, table, newestFirst);
        QStringList configured;
        for (const auto& r : c.Taken) configured << r.FieldName;
        EXPECT_EQ(configured, (QStringList{"CLIENT_ID", "CLIENT_NAME", "CLIENT_PHONE", "DATE_FIELD1",
                                           "CLIENT_REGION_NAME"}));
        // The first row to claim a column also supplies its caption; the later "又一名称" must not
        // replace it.
        EXPECT_EQ(Described(c, "CLIENT_NAME")->DisplayName, "名称");
        // DATE_FIELD1 holds no "_DATE": it sorts ascending whatever the switch.
        EXPECT_EQ(c.SortTerms, (QStringList{"DATE_FIELD1", "CLIENT_REGION_NAME"}));
        // Column names go into the statement as text and can't be bound, so matching them against
        // the table's real columns is what keeps a foreign string out of the SQL.
        EXPECT_FALSE(ClientList::ListSource(c.SelectColumns).contains("NO_SUCH"));
        EXPECT_FALSE(ClientList::ListSource(c.SelectColumns).contains("DROP"));
        EXPECT_EQ(c.SelectColumns.mid(0, 3), (QStringList{"CLIENT_ID", "CLIENT_NAME", "CLIENT_PHONE"}));
    }
}

TEST_F(ClientRules, TheRegionFilterAndTheStatementBindEveryValue) {
    // The arguments are id, parent, name and order. A holds A1, which holds A11, while B has
    // nothing below it, so the cases cover a node with descendants at two depths and one with
    // none.
    AddRegion("A", "G001", "东区", 1);
    AddRegion("A1", "A", "一街", 1);
    AddRegion("A11", "A1", "一号", 1);
    AddRegion("B", "G001", "西区", 2);
    const ClientList::TColumns c = ClientList::BuildColumns(ClientFields::DefaultRows(), table, false);
    const QString source = ClientList::ListSource(c.SelectColumns);
    // The quote inside the value would end a string literal if it were spliced into the text; as a
    // parameter it arrives unchanged.
    const TSqlCondition search{"(CLIENT_NAME LIKE ?)", {"%'%"}};
    // The order clause brings its own leading blank, since it is appended to the statement as it
    // is.
    const QString order = " ORDER BY CLIENT_ID ";
    struct Case {
        const char* node;
        bool searched;
        const char* where;
        QVariantList params;
    };
    // The top node G001 adds no filter. A node without children needs just "= ?"; A adds its
    // descendants as "IN (?, ?)", giving the values A, A1, A11. Search values come before region
    // values because parameters are matched to the question marks by position.
    const Case cases[] = {
        {"G001", false, "", {}},
        {"G001", true, " WHERE (CLIENT_NAME LIKE ?)", {"%'%"}},
        {"B", false, " WHERE CLIENT_REGION_ID = ?", {"B"}},
        {"B", true, " WHERE (CLIENT_NAME LIKE ?) AND CLIENT_REGION_ID = ?", {"%'%", "B"}},
        {"A", false, " WHERE (CLIENT_REGION_ID = ? OR CLIENT_REGION_ID IN (?, ?))", {"A", "A1", "A11"}},
        {"A", true, " WHERE (CLIENT_NAME LIKE ?) AND (CLIENT_REGION_ID = ? OR CLIENT_REGION_ID IN (?, ?))",
         {"%'%", "A", "A1", "A11"}},
    };
    for (const Case& k : cases) {
        // An empty condition stands for "no search". With an empty region filter as well, the word
        // WHERE must disappear too.
        const TSqlCondition s =
            ConfiguredList::ListStatement(source, k.searched ? search : TSqlCondition(), ClientList::RegionFilter(k.node), order);
        EXPECT_EQ(s.text, source + QString::fromLatin1(k.where) + order) << k.node << k.searched;
        EXPECT_EQ(s.params, k.params) << k.node << k.searched;
    }
}

// ---- the window ----------------------------------------------------------------

namespace {

class ClientWindow : public ClientWindowTest {
protected:
    // The window as the main window opens it; the sort question is answered
    // with `option` (0 closes it).
    TClientForm* Open(int option = 0, TOffered* seen = nullptr) {
        // The previous window is destroyed before a new one is built, so tests that open the
        // window in a loop never hold two at once.
        form.reset();
        AnswerChoice(option, seen);
        // The fixture keeps ownership. The pointer returned is valid only until the next call of
        // Open or the end of the test.
        form.reset(TForm::Create<TClientForm>());
        form->show();
        return form.get();
    }
    // Reads the rows in the query's own order, so comparing this list checks the filter and the
    // sorting together.
    QStringList Names() { return ColumnValues(form->Query, "CLIENT_NAME"); }
    QStringList Header() { return ShownCaptions(form->DBGrid1); }
    void Select(const QString& id) { SelectNode(form->QXTreeView, id); }
    TQXFindForm* Find() { return form->FindFormDialog->Window(); }
    // The dialog keeps its conditions between searches; a new search starts
    // without them.
    void DropConditions() {
        // Each pass selects the first line and clears it. The loop ends only because every click
        // removes a line, and the list box must therefore show the same lines as Lines.
        while (!Find()->Lines.isEmpty()) {
            Find()->ListBox1->item(0)->setSelected(true);
            Find()->ClearButtonClick();
        }
    }
    // One condition "field relation value", confirmed; the sort question
    // that follows is answered with `option`.
    void Search(const QString& field, const QString& relation, const QString& value, int option = 0) {
        // button_findClick() doesn't return while the dialog is open. The zero timer is set first
        // and fires inside the dialog's own event loop, where it can fill in the condition and
        // confirm it.
        QTimer::singleShot(0, [=, this] {
            (void)QTest::qWaitForWindowExposed(Find());
            DropConditions();
            // findText returns -1 for a caption the box doesn't hold, and setting that index
            // clears the choice without an error. The texts passed in must match the captions
            // exactly.
            Find()->ComboBox1->setCurrentIndex(Find()->ComboBox1->findText(field));
            Find()->ComboBox2->setCurrentIndex(Find()->ComboBox2->findText(relation));
            Find()->TextEdit->setText(value);
            Find()->DownButton->click();
            // Confirming the search raises the sort question, so its answer has to be in place
            // before the click.
            AnswerChoice(option);
            Find()->SureButton->click();
        });
        form->button_findClick();
    }
    // The value is bound but the column name is pasted into the statement, so pass column names
    // written in the test only.
    void SetClient(const QString& recordId, const QString& column, const QVariant& value) {
        Exec(QString("UPDATE QX_CLIENT_TABLE SET %1 = ? WHERE CLIENT_RECORD_ID = ?").arg(column), {value, recordId});
    }

    // A member of the derived class is destroyed before the members of its base, so the window
    // goes before anything the base fixture holds for it.
    std::unique_ptr<TClientForm> form;
};

}  // namespace

TEST_F(ClientWindow, AnEmptyConfigurationIsSeededAndGivesTheColumnsFootersAndCaptions) {
    AddRegion("A", "G001", "东区", 1);
    AddClient("K1", "A", "0002", "乙公司", 100.5);
    AddClient("K2", "A", "0001", "甲公司", 0.25);
    AddClient("K3", "", "0003", "丙公司");
    // An older caption for a column the seeded configuration doesn't name, to show that opening
    // the window merges captions and doesn't clear the map.
    RunContext.ClientCaptions.insert("DATE_FIELD2", "旧标题");
    TOffered seen;
    Open(0, &seen);
    // Opening the window wrote these rows. The inner query sorts them, so the joined string shows
    // the stored order as well as the names.
    EXPECT_EQ(Get("SELECT group_concat(FIELD_NAME, ',') FROM (SELECT FIELD_NAME FROM SYS_CLIENT_FIELD_TABLE "
                  "ORDER BY FIELD_ORDER)"),
              "CLIENT_ID,CLIENT_NAME,CLIENT_REGION_NAME,CLIENT_RELATION_NAME,CLIENT_PHONE,TEXT_FIELD4,TEXT_FIELD1,"
              "CLIENT_EMPLOYEE_NAME,CLIENT_ADD,CLIENT_KICKBACK_MONEY,CLIENT_REAL_MONEY,CLIENT_PAY_MONEY,"
              "CLIENT_OWE_MONEY,TEXT_NOTE");
    EXPECT_EQ(seen.caption, "排序方式选择");
    // Each sort caption is wrapped as "按…排序", so the five seeded sort columns give five choices.
    EXPECT_EQ(seen.items,
              (QStringList{"按客户编号排序", "按客户名称排序", "按客户类别排序", "按主管员工排序", "按客户地址排序"}));
    EXPECT_EQ(Header(), (QStringList{"客户编号", "客户名称", "客户区域", "联系人员", "联系电话", "邮编", "客户类别",
                                     "主管员工", "客户地址", "优惠金额", "实售金额", "已付金额", "未付金额", "客户备注",
                                     "建档人员", "建档日期", "修改人员", "修改日期"}));
    TQXNDBGrid* grid = form->DBGrid1;
    EXPECT_EQ(grid->FooterText(grid->ColumnOf("CLIENT_ID")), "合计");
    EXPECT_EQ(grid->FooterText(grid->ColumnOf("CLIENT_NAME")), "3");
    // 100.5 + 0.25 gives 100.75, and the third client adds nothing. All three numbers are exact in
    // binary, so comparing for equality works.
    EXPECT_EQ(QXFun::MoneyTextToFloat(grid->FooterTotal(grid->ColumnOf("CLIENT_OWE_MONEY"))), 100.75);
    // The top node lists every client; closing the question orders by number.
    EXPECT_EQ(form->SortText(), " ORDER BY CLIENT_ID ");
    // The clients were added with the numbers 0002, 0001, 0003, so this order comes from sorting.
    // The third has an empty region and appears only because the top node applies no filter.
    EXPECT_EQ(Names(), (QStringList{"甲公司", "乙公司", "丙公司"}));
    form->Query->First();
    EXPECT_EQ(form->Query->FieldByName("CLIENT_REGION_NAME")->AsString(), "东区");
    EXPECT_EQ(RunContext.ClientIdCaption, "客户编号");
    EXPECT_EQ(RunContext.ClientCaptions.value("TEXT_FIELD4"), "邮编");
    EXPECT_EQ(RunContext.ClientCaptions.value("CLIENT_PHONE"), "联系电话");
    EXPECT_EQ(RunContext.ClientCaptions.value("DATE_FIELD2"), "旧标题");  // not configured: kept
    EXPECT_FALSE(RunContext.ClientCaptions.contains("CLIENT_OWE_MONEY"));
    EXPECT_EQ(form->Label_Condition->text(), "查找条件：");
    EXPECT_EQ(form->Label_Condition->width(), form->Panel_Right->width() - 10);
    EXPECT_EQ(form->size(), QSize(1190, 665));
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
}

TEST_F(ClientWindow, ASeedFailingAtItsSixthRowWritesNothingAndOpensNoWindow) {
    // The trigger lets five rows in and aborts the sixth, so a seed that saved row by row would
    // leave five behind.
    Exec("CREATE TRIGGER refuse_sixth BEFORE INSERT ON SYS_CLIENT_FIELD_TABLE WHEN NEW.FIELD_ORDER = 6 "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    TLaunchTable table;
    RegisterClientWindows(table);
    EXPECT_THROW(table.Create("ClientForm", nullptr), EAbort);
    // Zero rows means the whole seed is one transaction. A partial one would be harmful: the next
    // opening would find a configuration that isn't empty and keep it.
    EXPECT_EQ(Get("SELECT COUNT(*) FROM SYS_CLIENT_FIELD_TABLE"), "0");
    ASSERT_EQ(rec->entries.size(), 1);
    EXPECT_TRUE(rec->entries[0].text.startsWith("数据保存过程发生错误")) << rec->entries[0].text.toStdString();
    // The exception alone doesn't show that the half-built window is gone, so the top-level
    // widgets are searched for a leftover.
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(qobject_cast<TClientForm*>(w));
    // The next opening seeds the whole configuration.
    Exec("DROP TRIGGER refuse_sixth");
    Open(0);
    EXPECT_EQ(Get("SELECT COUNT(*) FROM SYS_CLIENT_FIELD_TABLE"), "14");
}

TEST_F(ClientWindow, ARegionListsItsOwnAndThoseBelowAndTheSameNodeReadsNothing) {
    AddRegion("A", "G001", "东区", 1);
    AddRegion("A1", "A", "一街", 1);
    AddRegion("B", "G001", "西区", 2);
    AddClient("K1", "A", "0001", "东公司");
    AddClient("K2", "A1", "0002", "一街公司");
    AddClient("K3", "B", "0003", "西公司");
    Open(0);
    EXPECT_EQ(Names(), (QStringList{"东公司", "一街公司", "西公司"}));
    Select("A");
    EXPECT_EQ(Names(), (QStringList{"东公司", "一街公司"}));
    // One question mark for A itself and one for A1, its single descendant.
    EXPECT_EQ(form->Query->SQLText().count('?'), 2);
    // The same node again: not one statement.
    log.Clear();
    // Choosing the item that is already current raises no change signal in Qt, so the handler is
    // called directly to reach its check for an unchanged node.
    form->QXTreeViewChange(form->QXTreeView->currentItem());
    EXPECT_EQ(log.Count("QX_CLIENT_TABLE"), 0) << log.Naming("QX_CLIENT_TABLE").join('\n').toStdString();
    Select("B");
    EXPECT_EQ(Names(), QStringList{"西公司"});
    // The order, once chosen, stays for the other nodes.
    EXPECT_TRUE(form->Query->SQLText().endsWith(" ORDER BY CLIENT_ID "));
    FindNode(form->QXTreeView, "A")->setExpanded(true);
    Select("A1");
    EXPECT_EQ(Names(), QStringList{"一街公司"});
}

TEST_F(ClientWindow, TheTreeShowsFourLevelsAndAPriorCycleStopsTheFilter) {
    AddRegion("L1", "G001", "华东", 1);
    AddRegion("L2", "L1", "江苏", 1);
    AddRegion("L3", "L2", "南京", 1);
    AddRegion("L4", "L3", "鼓楼", 1);
    AddRegion("L5", "L4", "湖南路", 1);
    AddRegion("L6", "L5", "一号", 1);
    // C1 and C2 name each other as parent, so no path from G001 leads to them and the filter is
    // asked for directly. Starting at C1 it adds C2, meets C1 again and stops with the two values
    // C1, C2.
    AddRegion("C1", "C2", "环一", 1);
    AddRegion("C2", "C1", "环二", 1);
    AddClient("K1", "L5", "0001", "深处公司");
    Open(0);
    // Expanded from the top down, as each level must be open before the next one is looked up.
    for (const char* id : {"L1", "L2", "L3", "L4"}) FindNode(form->QXTreeView, id)->setExpanded(true);
    ASSERT_TRUE(FindNode(form->QXTreeView, "L5"));
    // L6 has L5 as its parent but gets no node, because the tree ends at this depth.
    EXPECT_EQ(FindNode(form->QXTreeView, "L5")->childCount(), 0);
    // The client sits in L5, four steps below L1. The filter follows the region table and doesn't
    // depend on which nodes are expanded.
    Select("L1");
    EXPECT_EQ(Names(), QStringList{"深处公司"});
    // A ring of regions ends the filter at the node met again.
    EXPECT_EQ(ClientList::RegionFilter("C1").params, (QVariantList{"C1", "C2"}));
}

TEST_F(ClientWindow, ASearchAsksTheOrderAgainAndAllDataKeepsTheRegion) {
    AddRegion("A", "G001", "东区", 1);
    AddClient("K1", "G001", "0001", "张总公司");
    // This name matches the search for "张" but lies outside region A, so finding only 张三商行 shows
    // that both conditions apply.
    AddClient("K2", "A", "0002", "张三商行");
    AddClient("K3", "A", "0003", "李四商行");
    AddClient("K4", "A", "0004", "50%'商行");
    Open(0);
    Select("A");
    TOffered seen;
    // Written out here because the choices offered are checked as well. Capturing locals by
    // reference works since the timer fires inside button_findClick(), while they are still alive.
    QTimer::singleShot(0, [&] {
        (void)QTest::qWaitForWindowExposed(Find());
        Find()->ComboBox1->setCurrentIndex(Find()->ComboBox1->findText("客户名称"));
        Find()->ComboBox2->setCurrentIndex(Find()->ComboBox2->findText("相似"));
        Find()->TextEdit->setText("张");
        Find()->DownButton->click();
        AnswerChoice(2, &seen);
        Find()->SureButton->click();
    });
    form->button_findClick();
    // Options count from 1 and the list from 0, so option 2 is the item at index 1.
    EXPECT_EQ(seen.items.value(1), "按客户名称排序");
    EXPECT_EQ(form->SortText(), " ORDER BY CLIENT_NAME");
    EXPECT_EQ(Names(), QStringList{"张三商行"});
    EXPECT_TRUE(form->Label_Condition->text().startsWith("查找条件："));
    EXPECT_TRUE(form->Label_Condition->text().contains("张")) << form->Label_Condition->text().toStdString();
    // A quote and a percent sign are searched as text.
    Search("客户名称", "相似", "%'");
    EXPECT_EQ(Names(), QStringList{"50%'商行"}) << rec->Texts().join('|').toStdString();
    // Taken as text, no client has this name and the list is empty. Taken as SQL, '1'='1' would
    // hold for every row.
    Search("客户名称", "等于", "x' OR '1'='1");
    EXPECT_TRUE(Names().isEmpty());
    // The all-data choice drops the condition and keeps the region.
    seen = {};
    // The offered choices were emptied just before, so finding items in them afterwards proves
    // that the all-data button raises the sort question too.
    QTimer::singleShot(0, [&] {
        (void)QTest::qWaitForWindowExposed(Find());
        AnswerChoice(0, &seen);
        Find()->AllDataButton->click();
    });
    form->button_findClick();
    EXPECT_FALSE(seen.items.isEmpty());
    EXPECT_TRUE(form->SearchCondition().empty());
    // Sorted by name, 50%'商行 would come first; standing last, it shows that closing the question
    // went back to sorting by number.
    EXPECT_EQ(Names(), (QStringList{"张三商行", "李四商行", "50%'商行"}));
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
}

TEST_F(ClientWindow, ThePhoneCopyIsWrittenBeforePostAndThePhoneSearchFindsWholeNumbers) {
    Open(0);
    // The first two hold 139 as a whole number, at the end and at the start. The third only begins
    // with those digits, and the fourth carries a quote.
    const QStringList phones{"0571 139", "139 0571", "1390571", "0571-139'8"};
    for (int i = 0; i < phones.size(); ++i) {
        // The rows are saved through the window's own query, because that is where
        // CLIENT_PHONE_NEW gets filled. The test sets CLIENT_PHONE and nothing else about the
        // phone.
        form->Query->AppendRecord();
        form->Query->FieldByName("CLIENT_ID")->SetAsString(QString("000%1").arg(i));
        form->Query->FieldByName("CLIENT_NAME")->SetAsString(QString("客户%1").arg(i));
        form->Query->FieldByName("CLIENT_REGION_ID")->SetAsString("G001");
        form->Query->FieldByName("CLIENT_PHONE")->SetAsString(phones[i]);
        form->Query->SaveRecord();
    }
    ASSERT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
    // The tables keep no trailing blank, so the search also matches a number
    // at the end.
    EXPECT_EQ(Get("SELECT CLIENT_PHONE_NEW FROM QX_CLIENT_TABLE WHERE CLIENT_ID = '0000'"), " 0571 139");
    // The copy starts with an added blank, so a number at the very beginning is also preceded by
    // one and can be found by the same pattern as a later number.
    EXPECT_EQ(Get("SELECT CLIENT_PHONE_NEW FROM QX_CLIENT_TABLE WHERE CLIENT_ID = '0001'"), " 139 0571");
    EXPECT_EQ(Get("SELECT CLIENT_PHONE_NEW FROM QX_CLIENT_TABLE WHERE CLIENT_ID = '0003'"), " 0571-139'8");
    // Through the search dialog's value button, the phone dialog answered.
    auto searchPhone = [&](const QString& number) {
        // Dialogs are nested here. This timer runs in the search dialog's event loop and sets a
        // second one, which runs in the phone dialog's loop.
        QTimer::singleShot(0, [=, this] {
            (void)QTest::qWaitForWindowExposed(Find());
            DropConditions();
            Find()->ComboBox1->setCurrentIndex(Find()->ComboBox1->findText("联系电话"));
            // Set before ValueButtonClick(), which doesn't return until the phone dialog has been
            // answered.
            QTimer::singleShot(0, [=] {
                auto* phone = qobject_cast<TSelectClientPhoneForm*>(QApplication::activeModalWidget());
                // When no phone dialog is up, the lambda leaves without touching the pointer, and
                // the check of the listed names reports the failure.
                if (!phone) return;
                phone->QXEdit1->setText(number);
                phone->Button_ok->click();
            });
            Find()->ValueButtonClick();
            Find()->DownButton->click();
            AnswerChoice(1);
            Find()->SureButton->click();
        });
        form->button_findClick();
    };
    // " 0571 139" and " 139 0571" contain 139 between blanks or before the end. In " 1390571"
    // another digit follows, so that client stays out.
    searchPhone("139");
    EXPECT_EQ(Names(), (QStringList{"客户0", "客户1"}));
    searchPhone("0571-139'8");
    EXPECT_EQ(Names(), QStringList{"客户3"});
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
}

TEST_F(ClientWindow, RowsOfClientsWhoOweArePink) {
    // The balances lie around the limit: 0.01 counts as owing, 0 and -5 don't. "1,200.50" is
    // stored as text with a thousands separator and still has to be read as a positive amount.
    AddClient("K1", "G001", "0001", "欠款", 0.01);
    AddClient("K2", "G001", "0002", "结清", 0);
    AddClient("K3", "G001", "0003", "多付", -5);
    AddClient("K4", "G001", "0004", "欠款二", "1,200.50");
    // Sorting by number puts the clients in rows 0 to 3 in the order they were added, and the row
    // numbers below rely on that.
    Open(1);
    // Makes row 1 the current one, so that rows 0, 2 and 3 are painted without the selection's
    // colour.
    form->DBGrid1->setCurrentIndex(form->DBGrid1->model()->index(1, form->DBGrid1->ColumnOf("CLIENT_NAME")));
    // Only the viewport is grabbed, because visualRect() gives its coordinates relative to the
    // viewport. Image pixels and widget coordinates agree at a device pixel ratio of 1.
    const QImage img = form->DBGrid1->viewport()->grab().toImage();
    auto background = [&](int row) {
        const QRect cell = form->DBGrid1->visualRect(form->DBGrid1->model()->index(row, form->DBGrid1->ColumnOf("CLIENT_ID")));
        // Two pixels inside the cell's top right corner, so that the cell's border isn't sampled.
        return img.pixelColor(cell.right() - 2, cell.top() + 2);
    };
    const QColor pink(255, 215, 215);
    EXPECT_EQ(background(0), pink);
    EXPECT_NE(background(2), pink);
    EXPECT_EQ(background(3), pink);
    // The selected row keeps the selection's colour.
    EXPECT_NE(background(1), pink);
    EXPECT_EQ(Names(), (QStringList{"欠款", "结清", "多付", "欠款二"}));
}

TEST_F(ClientWindow, SortChoicesOrderByTheRegionsNameAndDatesByTheirNames) {
    // By code point: 东 before 南 before 西.
    AddRegion("A", "G001", "西区", 1);
    // The regions' ids, their order numbers and their names all sort differently from one another
    // or from the clients, so a sort by region id would give a different list from the one
    // expected.
    AddRegion("B", "G001", "东区", 2);
    AddRegion("C", "G001", "南区", 3);
    AddClient("K1", "A", "0001", "一");
    AddClient("K2", "B", "0002", "二");
    AddClient("K3", "C", "0003", "三");
    SetClient("K1", "DATE_FIELD1", "2020-01-02");
    SetClient("K2", "DATE_FIELD1", "2021-01-01");
    SetClient("K3", "DATE_FIELD1", "2019-05-05");
    // Seeded by hand before the window opens. The configuration is then no longer empty, so the
    // window uses the changed rows below as they are.
    ASSERT_TRUE(ClientFields::SeedDefaultRows(t.Name()));
    Exec("UPDATE SYS_CLIENT_FIELD_TABLE SET FIELD_ORDER_TYPE = '是' WHERE FIELD_NAME = 'CLIENT_REGION_NAME'");
    Exec("INSERT INTO SYS_CLIENT_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_DISPLAY_WIDTH, "
         "FIELD_FIND_TYPE, FIELD_ORDER_TYPE, FIELD_ORDER) VALUES ('DATE_FIELD1', '生日', 'Date', 'abc', 'D', '是', 9)");
    // Descending dates are asked for, yet DATE_FIELD1 must sort 2019, 2020, 2021, that is 三, 一, 二,
    // with no DESC in its term.
    RunContext.DateDescending = true;
    struct Case {
        int option;
        const char* sort;
        QStringList names;
    };
    // Option 3 is the region's name, giving 东区, 南区, 西区 and so the clients 二, 三, 一.
    const Case cases[] = {
        {3, " ORDER BY CLIENT_REGION_NAME", {"二", "三", "一"}},
        {6, " ORDER BY DATE_FIELD1", {"三", "一", "二"}},
    };
    for (const Case& c : cases) {
        TOffered seen;
        Open(c.option, &seen);
        EXPECT_EQ(seen.items.value(2), "按客户区域排序");
        EXPECT_EQ(form->SortText(), c.sort);
        EXPECT_EQ(Names(), c.names) << c.option;
    }
    // A display width that is no number gives the column no width.
    const TFieldsData* birthday = Described(form->Columns(), "DATE_FIELD1");
    ASSERT_TRUE(birthday);
    EXPECT_EQ(birthday->Width, 0);
    EXPECT_EQ(RunContext.ClientCaptions.value("DATE_FIELD1"), "生日");
}

TEST_F(ClientWindow, AFailingStatementIsReportedAndTheLabelStillShown) {
    AddRegion("A", "G001", "东区", 1);
    Open(0);
    // Renaming the table makes the next list statement fail while the window itself stays intact.
    Exec("ALTER TABLE QX_CLIENT_TABLE RENAME TO QX_CLIENT_GONE");
    Select("A");
    // Exactly one message: the failure is reported once and handled inside the node change, so the
    // label below is still set and sized.
    EXPECT_EQ(rec->Texts(), QStringList{"数据库操作过程发生错误"});
    EXPECT_FALSE(form->Query->Active());
    EXPECT_EQ(form->Label_Condition->text(), "查找条件：");
    EXPECT_EQ(form->Label_Condition->width(), form->Panel_Right->width() - 10);
    // The suspension ended with the failure: the next node builds again.
    Exec("ALTER TABLE QX_CLIENT_GONE RENAME TO QX_CLIENT_TABLE");
    rec->Clear();
    Select("G001");
    EXPECT_TRUE(form->Query->Active());
    EXPECT_TRUE(rec->entries.isEmpty());
}

TEST_F(ClientWindow, TheToolBarAndTheStripCarryTheirCaptions) {
    AddClient("K1", "G001", "0001", "甲");
    // Both titles must be set before the window opens. They become the captions 客户回访资料 and 客户投诉资料,
    // with the second title's button standing before the first's.
    RunContext.FirstKindTitle = "客户回访";
    RunContext.SecondKindTitle = "客户投诉";
    Open(0);
    EXPECT_EQ(form->windowTitle(), "客户资料录入编辑窗口");
    // Here the save and cancel buttons serve as batch and move commands, so their captions, not
    // their names, say what they do.
    EXPECT_EQ(form->button_save->text(), "批处理");
    EXPECT_EQ(form->button_cancel->text(), "移动");
    EXPECT_EQ(form->Button_Other->text(), "设 置");
    EXPECT_FALSE(form->Button_Other->isVisible());
    EXPECT_FALSE(form->button_check->isVisible());
    EXPECT_TRUE(form->button_First->isVisible());
    for (QAction* a : {form->button_add, form->button_edit, form->button_delete, form->button_save, form->button_cancel})
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    EXPECT_TRUE(form->button_find->isEnabled());
    QStringList captions;
    // Seven buttons, all disabled, although a client is listed.
    for (QPushButton* b : form->RelatedButtons()) {
        captions << b->text();
        EXPECT_FALSE(b->isEnabled());
    }
    EXPECT_EQ(captions, (QStringList{"相关电子文档资料", "客户购买商品资料", "客户付款资料", "客户礼品赠送",
                                     "客户投诉资料", "客户回访资料", "事务提醒资料"}));
    EXPECT_TRUE(form->SpeedButton4->isVisible());
    EXPECT_TRUE(form->SpeedButton4->isEnabled());
    for (QAction* a : form->PopupMenu1->actions()) EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    // F8 is the batch command's key: it saves nothing, it asks first.
    rec->answers = {false};
    // The question was set up to be declined, so the key leads to one message and the batch goes
    // no further.
    KeyTo(form.get(), Qt::Key_F8);
    EXPECT_FALSE(form->Query->Editing());
    ASSERT_EQ(rec->Texts().size(), 1);
    EXPECT_TRUE(rec->Texts()[0].startsWith("请在批处理前做个数据备份")) << rec->Texts()[0].toStdString();
    rec->Clear();
    // The seven buttons stay centred in their strip.
    form->Panel6->resize(1000, 24);
    // The strip's resize has to move the inner panel at once; half of the space left over goes to
    // each side, rounded down.
    EXPECT_EQ(form->Panel7->x(), (1000 - form->Panel7->width()) / 2);
    // A right-button press offers to drop the user's column layout.
    rec->answers = {false};
    QTest::mousePress(form->DBGrid1->viewport(), Qt::RightButton);
    EXPECT_EQ(rec->Texts(), QStringList{"是否恢复默认显示设置 ?"});

    // Without the region right the region button and the tree's menu go.
    Grant(3, 6, "否");
    // The region right is withdrawn and the administrator flag set together: Button_Other appears
    // for the administrator, but the region button stays hidden even so.
    RunContext.IsAdministrator = true;
    Open(0);
    EXPECT_FALSE(form->SpeedButton4->isVisible());
    EXPECT_EQ(form->QXTreeView->contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_TRUE(form->Button_Other->isVisible());
    EXPECT_TRUE(form->Button_Other->isEnabled());
}

// ---- opened from the main window --------------------------------------------------

TEST_F(ClientWindow, TheMainWindowOpensBothWindowsFromItsMenus) {
    // Declared first, so the folder outlives the main window whose lock file it holds.
    QTemporaryDir runtime;
    // The single-instance lock lives in the runtime folder: one for this test.
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    AddRegion("A", "G001", "东区", 1);
    AddClient("K1", "A", "0001", "甲公司");
    TLaunchTable launch;
    RegisterClientWindows(launch);
    EXPECT_TRUE(launch.Has("ClientForm"));
    EXPECT_TRUE(launch.Has("ClientRegionForm"));
    std::unique_ptr<TMainForm> main(TForm::Create<TMainForm>(launch));
    ASSERT_TRUE(main->Started());
    main->LoadRunContext();
    main->show();
    ASSERT_TRUE(main->Action("N13")->isEnabled());
    ASSERT_TRUE(main->Action("N30")->isEnabled());
    // Opening the client window asks for the sort order, so the answer is arranged before the menu
    // command is triggered.
    AnswerChoice(1);
    main->Action("N13")->trigger();
    main->Action("N30")->trigger();
    // Delivers what the two commands have posted without starting an event loop.
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
    // The main window opened these windows itself, so they are looked up by form name; the cast
    // gives null if a window of another class is registered under it.
    auto* clients = qobject_cast<TClientForm*>(FindModuleWindow("ClientForm"));
    auto* regions = qobject_cast<TClientRegionForm*>(FindModuleWindow("ClientRegionForm"));
    ASSERT_TRUE(clients);
    ASSERT_TRUE(regions);
    EXPECT_TRUE(clients->isVisible());
    EXPECT_TRUE(regions->isVisible());
    // Without a trailing blank this is the order chosen by option 1. A closed question falls back
    // to " ORDER BY CLIENT_ID " with a blank at the end, so the two cases can be told apart.
    EXPECT_EQ(clients->SortText(), " ORDER BY CLIENT_ID");
    clients->Query->First();
    EXPECT_EQ(clients->Query->FieldByName("CLIENT_NAME")->AsString(), "甲公司");
    QStringList listed;
    for (const auto& c : main->QXMain->Children()) listed << c.FormName;
    EXPECT_EQ(listed.size(), 2);
    EXPECT_TRUE(listed.contains("ClientForm") && listed.contains("ClientRegionForm"));
    clients->close();
    regions->close();
    QCoreApplication::sendPostedEvents();
    // Deferred deletions normally wait for an event loop to return to. Asking for them by type
    // carries them out now, before the main window is destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    main.reset();
    // The variable holds for the whole process, and its folder vanishes with this test. It is
    // removed only after the main window is gone, so the lock's folder stays the same throughout.
    qunsetenv("XDG_RUNTIME_DIR");
}
