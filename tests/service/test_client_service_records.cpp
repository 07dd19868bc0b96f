// One client's service records (editable, and read-only) and the
// statistics: the builders' differences as data, then the windows by keys.
#include "AttachmentTestSupport.h"  // WhenModal
#include "ChooserPreview.h"
#include "PrintChooserRecorder.h"
#include "ServiceTestSupport.h"

#include "clients/ClientFormUnit.h"
#include "clients/ClientServices.h"
#include "core/RunContext.h"
#include "framework/attachments/AttachmentFormsUnit.h"
#include "framework/forms/LaunchTableUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/lists/ConfiguredListUnit.h"
#include "framework/search/FindFormDialogUnit.h"
#include "framework/search/QXFindFormUnit.h"
#include "framework/trees/QXTreeViewUnit.h"
#include "service/ClientDemandQueryFormUnit.h"
#include "service/EditServiceRecordFormUnit.h"
#include "service/SelectClientDemandFormUnit.h"
#include "service/SelectShowClientDemandFormUnit.h"
#include "service/ServiceFieldFormsUnit.h"
#include "service/ServiceListUnit.h"
#include "service/ServiceWindowsUnit.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

const TRecordKindProfile& First() { return FirstKindProfile(); }

// A row without a sort mark and with find type T, the default of FieldRow; the cases below vary
// only the name, caption, order and type.
ServiceList::TFieldRow Row(const char* name, const char* caption, double order, const char* type = "String") {
    return FieldRow(name, caption, order, "", type);
}

QList<ServiceList::TFieldRow> SeedRows() { return SeedFieldRows(First()); }

// No captions are handed in, so the tests of the builders run without a database or client
// settings.
QList<ServiceList::TClientCaption> FixedClients() { return ServiceList::ClientCaptions(QList<QPair<QString, QString>>{}); }

QStringList Names(const QList<TPrintFields>& fields) {
    QStringList names;
    for (const TPrintFields& f : fields) names << f.FieldName;
    return names;
}

}  // namespace

// ---- the builders as data --------------------------------------------------------------

TEST(OneClientColumns, NoAliasTheClientHiddenAfterTheNumberAndTheTwoPrintArrays) {
    using W = ServiceList::TRecordsWindow;
    // Both windows of one client must give the same columns. The single difference checked is the
    // export entry of STATUS, at the end of the loop.
    for (W window : {W::OneClient, W::ReadOnlyClient}) {
        SCOPED_TRACE(int(window));
        const ServiceList::TColumns c = ServiceList::BuildColumns(First(), SeedRows(), FixedClients(), false, window);
        // Thirteen columns are visible. The client's six are still described, right after the
        // record number, but hidden, since the window shows one client whose name stands in the
        // banner.
        EXPECT_EQ(DescribedNames(c.Descriptions, true),
                  (QStringList{"STATUS", "DEMAND_ID", "DEMAND_DATE_TIME", "TRANSACT_DATE_TIME", "DEMAND_TEXT_FIELD1",
                               "DEMAND_TEXT_FIELD2", "DEMAND_TEXT_NOTE", "VERIFY_NAME", "VERIFY_DATE", "CREATE_NAME",
                               "CREATE_DATE", "EDIT_NAME", "EDIT_DATE"}));
        const QStringList all = ServiceList::DescribedColumns(c.Descriptions);
        // The position is looked up so that the check holds wherever the number stands; the six
        // client columns must follow it without a gap.
        const int number = int(all.indexOf("DEMAND_ID"));
        EXPECT_EQ(all.mid(number + 1, 6), (QStringList{"CLIENT_REGION_NAME", "CLIENT_ID", "CLIENT_NAME",
                                                       "CLIENT_RELATION_NAME", "CLIENT_PHONE", "CLIENT_ADD"}));
        for (const TFieldsData& d : c.Descriptions) EXPECT_TRUE(d.TableAlias.isEmpty()) << d.FieldName.toStdString();
        // The number column counts the records here, and STATUS carries the word 合计. In the list
        // window, checked below, the word stands under the number column instead.
        EXPECT_EQ(DescriptionOf(c.Descriptions, "DEMAND_ID")->FooterKind, "@Count");
        EXPECT_EQ(DescriptionOf(c.Descriptions, "STATUS")->FooterKind, "合计");
        EXPECT_TRUE(DescriptionOf(c.Descriptions, "CLIENT_ID")->FooterKind.isEmpty());
        EXPECT_EQ(DescriptionOf(c.Descriptions, "CLIENT_NAME")->Width, 20);

        // Templates: the record without its client, master and detail.
        EXPECT_EQ(Names(c.PrintFields),
                  (QStringList{"STATUS", "DEMAND_ID", "DEMAND_DATE_TIME", "TRANSACT_DATE_TIME", "DEMAND_TEXT_FIELD1",
                               "DEMAND_TEXT_FIELD2", "DEMAND_TEXT_NOTE", "VERIFY_NAME", "VERIFY_DATE", "CREATE_NAME",
                               "CREATE_DATE", "EDIT_NAME", "EDIT_DATE"}));
        for (const TPrintFields& p : c.PrintFields) EXPECT_TRUE(p.DataSetAlias == "D" && p.Master && p.Detail);
        // Export: the client too, detail only; the read-only list's status both.
        EXPECT_EQ(Names(c.ExportFields).mid(0, 8), (QStringList{"STATUS", "DEMAND_ID", "CLIENT_REGION_NAME", "CLIENT_ID",
                                                                "CLIENT_NAME", "CLIENT_RELATION_NAME", "CLIENT_PHONE",
                                                                "CLIENT_ADD"}));
        // The 13 record columns plus the client's 6. The templates leave the client out because it
        // reaches them through the caller's own print entries.
        EXPECT_EQ(c.ExportFields.size(), 19);
        for (const TPrintFields& p : c.ExportFields) {
            EXPECT_TRUE(p.Detail);
            // Both sides are booleans: Master is expected for STATUS in the read-only window and
            // for no other export column in either window.
            EXPECT_EQ(p.Master, window == W::ReadOnlyClient && p.FieldName == "STATUS") << p.FieldName.toStdString();
        }
    }
    // The list window keeps its own shape.
    const ServiceList::TColumns list = ServiceList::BuildColumns(First(), SeedRows(), FixedClients(), false);
    // The call without a window argument builds the list window, where the columns are qualified
    // with A and the client is visible. It guards against the one-client shape leaking into the
    // list.
    EXPECT_EQ(DescriptionOf(list.Descriptions, "DEMAND_ID")->TableAlias, "A");
    EXPECT_EQ(DescriptionOf(list.Descriptions, "DEMAND_ID")->FooterKind, "合计");
    EXPECT_TRUE(DescriptionOf(list.Descriptions, "CLIENT_ID")->Visible);
}

TEST(OneClientColumns, TheCallersPrintArrayKeepsItsClientAndTakesTheRecordsFromTheKindsEntryOn) {
    QList<TPrintFields> caller;
    // Fourteen entries, C0 to C13, stand for what the calling window already put in its print
    // array.
    for (int i = 0; i < 14; ++i) caller << TPrintFields{QString("C%1").arg(i), "c", "M", true, false};
    const QList<TPrintFields> records{{"STATUS", "状态", "D", true, true}, {"DEMAND_ID", "回访编号", "D", true, true}};
    // The first kind writes from entry 28, the second from entry 29.
    for (const auto& [kind, first] : {std::pair{&First(), 28}, std::pair{&SecondKindProfile(), 29}}) {
        SCOPED_TRACE(first);
        ASSERT_EQ(kind->CallerPrintFirst, first);
        // With the first kind, entries 0 to 13 keep the client, 14 to 27 are blank, 28 and 29 take
        // the two records and the rest up to 75 is blank. The second kind starts one entry later,
        // at 29.
        const QList<TPrintFields> a = ServiceList::CallerPrintArray(caller, records, kind->CallerPrintFirst);
        ASSERT_EQ(a.size(), 76);
        EXPECT_EQ(a[13].FieldName, "C13");
        EXPECT_TRUE(a[14].FieldName.isEmpty() && a[first - 1].FieldName.isEmpty());
        EXPECT_EQ(a[first].FieldName, "STATUS");
        EXPECT_EQ(a[first + 1].FieldName, "DEMAND_ID");
        EXPECT_TRUE(a[first + 2].FieldName.isEmpty() && a[75].FieldName.isEmpty());
        // Printing again over the rewritten array gives the same array.
        QList<TPrintFields> again = ServiceList::CallerPrintArray(a, records, first);
        // A window writes the result back into the caller's list, so the next print starts from 76
        // entries and not from 14. The client part must not grow and the records must not move.
        EXPECT_EQ(Names(again), Names(a));
        // None at all: blank client entries.
        EXPECT_TRUE(ServiceList::CallerPrintArray({}, records, first)[0].FieldName.isEmpty());
    }
}

TEST(ServiceStatisticsColumns, TheSumListTakesOnlyTheCataloguesNumberColumns) {
    struct Case {
        const char* name;
        QList<ServiceList::TFieldRow> extra;
        QString sums;
        QStringList printed;
    };
    // A column is summed when its name is one of the kind's number columns and its type is
    // numeric. The text column typed Float fails on the name, and the number column typed String
    // fails on the type. The names go into the SQL text and cannot be bound, so an unknown name
    // has to be dropped and not quoted. The four number rows are given as 4, 1, 3, 2 and must come
    // out as 1, 2, 3, 4.
    const QList<Case> cases{
        {"seed rows: no number column", {}, QString(), {}},
        {"one number column",
         {Row("DEMAND_NUMBER_FIELD2", "金额", 7, "Float")},
         "SUM(DEMAND_NUMBER_FIELD2) AS DEMAND_NUMBER_FIELD2",
         {"DEMAND_NUMBER_FIELD2"}},
        {"four, in slot order; a text typed Float, a stranger and an injection passed over",
         {Row("DEMAND_NUMBER_FIELD4", "四", 9, "Float"), Row("DEMAND_NUMBER_FIELD1", "一", 6, "Integer"),
          Row("DEMAND_NUMBER_FIELD3", "三", 8, "Float"), Row("DEMAND_NUMBER_FIELD2", "二", 7, "Float"),
          Row("DEMAND_TEXT_FIELD5", "文字", 10, "Float"), Row("DEMAND_NUMBER_FIELD9", "九", 11, "Float"),
          Row("X) AS Y FROM Z; --", "坏", 12, "Float")},
         "SUM(DEMAND_NUMBER_FIELD1) AS DEMAND_NUMBER_FIELD1,SUM(DEMAND_NUMBER_FIELD2) AS DEMAND_NUMBER_FIELD2,"
         "SUM(DEMAND_NUMBER_FIELD3) AS DEMAND_NUMBER_FIELD3,SUM(DEMAND_NUMBER_FIELD4) AS DEMAND_NUMBER_FIELD4",
         {"DEMAND_NUMBER_FIELD1", "DEMAND_NUMBER_FIELD2", "DEMAND_NUMBER_FIELD3", "DEMAND_NUMBER_FIELD4"}},
        {"a number column typed as text", {Row("DEMAND_NUMBER_FIELD1", "一", 6, "String")}, QString(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ServiceList::TStatistics s = ServiceList::BuildStatistics(First(), SeedRows() + c.extra, FixedClients());
        EXPECT_EQ(s.SumList, c.sums);
        // Client number, client name and record count are printed in every case; the summed
        // columns follow in the order of the sum list.
        EXPECT_EQ(Names(s.PrintFields), QStringList({"CLIENT_ID", "CLIENT_NAME", "DEMAND_NUMBER"}) + c.printed);
        for (const TPrintFields& p : s.PrintFields) EXPECT_TRUE(p.DataSetAlias == "D" && !p.Master && p.Detail);
        EXPECT_EQ(s.PrintFields[2].DisplayName, "客户回访数量");
        const QString source = ServiceList::StatisticsSource(First(), s.SumList);
        // With nothing to sum there must be no comma after DEMAND_NUMBER, as a comma directly
        // before FROM is a syntax error. With sums, the comma joins the count and the list.
        if (c.sums.isEmpty())
            EXPECT_TRUE(source.startsWith(
                "SELECT B.CLIENT_ID,B.CLIENT_NAME,A.CLIENT_RECORD_ID,COUNT(B.CLIENT_ID) AS DEMAND_NUMBER  FROM "))
                << source.toStdString();
        else
            EXPECT_TRUE(source.contains("AS DEMAND_NUMBER," + c.sums + " FROM ")) << source.toStdString();
        // None of the rows passed over may reach the statement by another way, for instance
        // through the grouping. The two dashes would come from the crafted name.
        EXPECT_FALSE(source.contains("FIELD9") || source.contains("TEXT_FIELD5") || source.contains("--"));
    }
    // The descriptions: what the grid shows and what the search offers.
    const ServiceList::TStatistics s = ServiceList::BuildStatistics(
        First(), SeedRows() << Row("DEMAND_NUMBER_FIELD1", "金额", 6, "Float"), FixedClients());
    struct Expect {
        const char* name;
        const char* caption;
        const char* footer;
        const char* alias;
        const char* find;
    };
    // DEMAND_NUMBER has no alias because it is a count and belongs to neither joined table. The
    // moment and its date share the caption 回访时间, but only the date has a find type, so the search
    // offers that caption once. CLIENT_RECORD_ID falls back to its own name as caption and is
    // hidden, as checked below.
    for (const Expect& e : std::initializer_list<Expect>{{"STATUS", "状态", "合计", "A", "B"},
                                                         {"CLIENT_ID", "客户编号", "合计", "B", "T"},
                                                         {"CLIENT_NAME", "客户名称", "@Count", "B", "T"},
                                                         {"DEMAND_NUMBER", "客户回访数量", "", "", ""},
                                                         {"DEMAND_NUMBER_FIELD1", "金额", "@Sum", "A", "T"},
                                                         {"DEMAND_DATE_TIME", "回访时间", "", "A", ""},
                                                         {"DEMAND_DATE", "回访时间", "", "A", "D"},
                                                         {"VERIFY_DATE", "审核日期", "", "A", "D"},
                                                         {"CLIENT_RECORD_ID", "CLIENT_RECORD_ID", "", "", ""}}) {
        const TFieldsData* d = DescriptionOf(s.Descriptions, e.name);
        ASSERT_TRUE(d) << e.name;
        EXPECT_EQ(d->DisplayName, QString::fromUtf8(e.caption)) << e.name;
        EXPECT_EQ(d->FooterKind, QString::fromUtf8(e.footer)) << e.name;
        EXPECT_EQ(d->TableAlias, QString::fromLatin1(e.alias)) << e.name;
        EXPECT_EQ(d->FindKind, QString::fromLatin1(e.find)) << e.name;
    }
    EXPECT_FALSE(DescriptionOf(s.Descriptions, "CLIENT_RECORD_ID")->Visible);
    // The answer to the order question selects the leading column, and the other one settles ties.
    // An answer of 0, the question closed, gives no ORDER BY at all.
    EXPECT_EQ(ServiceList::StatisticsOrder(First(), 1), " ORDER BY CLIENT_ID,DEMAND_NUMBER");
    EXPECT_EQ(ServiceList::StatisticsOrder(First(), 2), " ORDER BY DEMAND_NUMBER,CLIENT_ID");
    EXPECT_TRUE(ServiceList::StatisticsOrder(First(), 0).isEmpty());
}

// ---- one client's records on a database ---------------------------------------------------

namespace {

// Opens the records window of one client as a calling window would: the test owns the client
// dataset, the print array and the button, and the form gets pointers to them. Open can be called
// again for another client. Records K1 and K3 belong to C1, K2 to C2 and K4 to the client whose
// keys contain a quote.
class OneClientRecords : public ServiceTest {
protected:
    OneClientRecords() {
        // Every right of "客户回访资料管理" but those a test takes away.
        Exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, DELETE_RIGHT, "
             "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) VALUES ('0001', 1, 5, '是', '是', '是', '是', "
             "'是', '是', '是')");
        RecordKind::SeedFieldTable(First());
        // The doubled quotes store C'3, A'3 and 丙'公司, which would break any statement that pasted
        // them in as text. C4 points at R404, a region that does not exist, and has no records.
        Exec("INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, CLIENT_ID, CLIENT_NAME) VALUES "
             "('C''3', 'R11', 'A''3', '丙''公司'), ('C4', 'R404', 'A004', '丁公司')");
        AddRecord(First(), "K1", "C1", "R-002");
        AddRecord(First(), "K2", "C2", "R-001");
        AddRecord(First(), "K3", "C1", "R-003", QStringLiteral("已审核"));
        AddRecord(First(), "K4", "C'3", "R-004");
        // The dates run against the numbers: K1 gets 5 - 1 = 4, so 2026-10-04, K2 the 3rd, K3 the
        // 2nd and K4 the 1st. For C1 the number order is R-002, R-003 and the date order R-003,
        // R-002, so a test can tell which one was used.
        Exec("UPDATE QX_CLIENT_DEMAND_TABLE SET DEMAND_DATE = '2026-10-0' || (5 - substr(DEMAND_RECORD_ID, 2))");
        clients.SetDatabaseName(QString::fromLatin1(kDatabaseName));
    }
    // The form is destroyed while the database and the dataset, list and button it points to still
    // exist. Its going also writes: it can delete stored layouts and lower a mark.
    ~OneClientRecords() override { form.reset(); }
    // The caller's client dataset on the client, and the window over it.
    TSelectClientDemandForm* Open(const QString& client, const TQXRights& rights = All()) {
        // The previous window goes before the client dataset it points to is closed and filled
        // with another client.
        form.reset();
        clients.Close();
        clients.SetSQLText("SELECT * FROM QX_CLIENT_TABLE WHERE CLIENT_RECORD_ID = ?");
        clients.SetParams({client});
        clients.Open();
        form.reset(TForm::Create<TSelectClientDemandForm>());
        form->ClientRecordId = client;
        form->ClientRegionId = clients.FieldByName("CLIENT_REGION_ID")->AsString();
        form->ClientId = clients.FieldByName("CLIENT_ID")->AsString();
        form->ClientName = clients.FieldByName("CLIENT_NAME")->AsString();
        form->ClientData = &clients;
        form->ClientDataName = "ClientForm.Query";
        // The form receives the address of the list and not a copy. Printing therefore changes
        // callerFields itself, which the printing tests read back.
        form->CallerPrintFields = &callerFields;
        form->CallerButton = &callerButton;
        form->Rights = rights;
        form->show();
        return form.get();
    }
    static TQXRights All() {
        TQXRights r;
        r.Add = r.Edit = r.Delete = r.Browse = r.Print = r.Verify = 1;
        return r;
    }
    QStringList Numbers() { return ColumnValues(form->Query, "DEMAND_ID"); }
    // Marks add up: a second call leaves the columns of the first one marked, which is how a test
    // gets from one sort key to two.
    void SortKeys(const QStringList& columns) {
        for (const QString& c : columns)
            Exec("UPDATE SYS_CLIENT_DEMAND_FIELD_TABLE SET FIELD_ORDER_TYPE = '是' WHERE FIELD_NAME = ?", {c});
    }
    // Adds through the editor, filling the number, and saves.
    void AddThroughEditor(const QString& number) {
        // The number is captured by value because the callback stays on the form after this method
        // has returned.
        form->OnEditWindow = [number](TEditServiceRecordForm* editor) {
            // The zero timer puts the work off until the editor's own event loop runs. Done
            // directly in the callback, it would come before the editor is up.
            QTimer::singleShot(0, editor, [editor, number] {
                editor->DataSet->FieldByName("DEMAND_ID")->SetAsString(number);
                // As the button runs it: a refusal ends in the central handler.
                RunGuarded(editor, [editor] { editor->button_saveClick(); });
                // A refused save leaves the dataset in edit state. Cancelling drops the row, so
                // that the editor can close and button_addClick below can return.
                if (editor->DataSet->Editing()) editor->button_cancelClick();
                if (editor->isVisible()) editor->close();
            });
        };
        form->button_addClick();
    }

    db::DataSet clients;
    QList<TPrintFields> callerFields;
    QPushButton callerButton;
    std::unique_ptr<TSelectClientDemandForm> form;
};

}  // namespace

TEST_F(OneClientRecords, OnlyTheClientsRecordsBoundWithTheBannerAndNumberOrder) {
    Open("C1");
    // R-001 and R-004 belong to other clients and must be absent. Number order is used although
    // R-003 has the earlier date.
    EXPECT_EQ(Numbers(), (QStringList{"R-002", "R-003"}));
    EXPECT_EQ(form->windowTitle(), "客户回访录入编辑窗口");
    EXPECT_EQ(form->Label_Banner->text(), "客户编号:A001  客户名称:甲公司  客户区域:华东上海");
    EXPECT_EQ(form->SortText(), " ORDER BY A.DEMAND_ID,A.DEMAND_DATE");
    // The client's key must travel as a parameter; found in the text, it would have been pasted
    // in.
    EXPECT_FALSE(form->Query->SQLText().contains("C1"));
    // Date and time two blanks apart.
    EXPECT_EQ(ColumnValues(form->Query, "DEMAND_DATE_TIME").value(0), "2026-10-04  08:00");
    EXPECT_FALSE(ShownCaptions(form->DBGrid).contains("客户编号"));

    // A quote in the identifier is a value.
    Open("C'3");
    EXPECT_EQ(Numbers(), QStringList{"R-004"});
    EXPECT_EQ(form->Label_Banner->text(), "客户编号:A'3  客户名称:丙'公司  客户区域:华东上海");
    // No records; a region gone: the banner ends in the bare caption.
    Open("C4");
    EXPECT_EQ(Numbers(), QStringList{});
    EXPECT_EQ(form->Label_Banner->text(), "客户编号:A004  客户名称:丁公司  客户区域:");
    // Three actions on an empty list leave one prompt, the one about documents. Edit and
    // double-click return without a word and without opening an editor.
    form->Button_FilesClick();
    form->button_editClick();
    form->DBGridDblClick();
    EXPECT_EQ(rec->Texts(), QStringList{"没有客户回访记录,不能有客户回访电子文档"});
}

TEST_F(OneClientRecords, ARecordAddedBelongsToTheCallersClientWithoutPrefixAndNumbersAreChecked) {
    Open("C'3");
    AddThroughEditor("R-100");
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
    const QString key = Get("SELECT DEMAND_RECORD_ID FROM QX_CLIENT_DEMAND_TABLE WHERE DEMAND_ID = 'R-100'");
    // Twelve characters starting with a digit show that the key carries no letter in front, unlike
    // the keys that RecordList makes with its default prefix S.
    EXPECT_EQ(key.size(), 12) << key.toStdString();
    EXPECT_TRUE(key.at(0).isDigit());
    // The client comes from the window and not from the editor, where the test fills in the number
    // alone. The quote in C'3 must survive the insert.
    EXPECT_EQ(Get("SELECT CLIENT_RECORD_ID || '/' || CREATE_NAME || '/' || STATUS FROM QX_CLIENT_DEMAND_TABLE "
                  "WHERE DEMAND_ID = 'R-100'"),
              "C'3/张三/未审核");
    EXPECT_EQ(Numbers(), (QStringList{"R-004", "R-100"}));
    // The saved row shows its moment as a new reading of the list would.
    EXPECT_EQ(ColumnValues(form->Query, "DEMAND_DATE_TIME").value(1),
              Get("SELECT DEMAND_DATE || '  ' || DEMAND_TIME FROM QX_CLIENT_DEMAND_TABLE WHERE DEMAND_ID = 'R-100'"));

    // A number taken by another client's record is refused with its caption.
    AddThroughEditor("R-001");
    // R-001 is taken by a record of C2, which this window does not list, so the check has to cover
    // the whole table and not the rows on screen.
    EXPECT_EQ(rec->Texts().value(0), "回访编号重复");
    // The count stays at one, so the refused record was not written.
    EXPECT_EQ(Count("QX_CLIENT_DEMAND_TABLE", "DEMAND_ID = 'R-001'"), 1);
}

TEST_F(OneClientRecords, OneSortKeyAsksNothingTwoAskOncePerWindow) {
    SortKeys({"DEMAND_ID"});
    Open("C1");
    // A single marked column leaves no choice, so no question comes, and the order is the same as
    // without any mark.
    EXPECT_EQ(form->SortText(), " ORDER BY A.DEMAND_ID,A.DEMAND_DATE");

    SortKeys({"DEMAND_DATE_TIME"});
    TOffered seen;
    // The answer is set before Open because the question comes up while the window is being opened
    // and would otherwise wait for a user. The second item is the order by time.
    AnswerChoice(2, &seen);
    Open("C1");
    EXPECT_EQ(seen.items, (QStringList{"按回访编号排序", "按回访时间排序"}));
    // The moment sorts by its date, never descending here.
    RunContext.DateDescending = true;
    EXPECT_EQ(form->SortText(), " ORDER BY A.DEMAND_DATE");
    // K3 is dated 10-02 and K1 10-04, so ascending dates reverse the number order.
    EXPECT_EQ(Numbers(), (QStringList{"R-003", "R-002"}));
    // Built again (after an add): not asked again.
    AddThroughEditor("R-050");
    EXPECT_EQ(form->SortText(), " ORDER BY A.DEMAND_DATE");
    form->BuildQuery();
    EXPECT_EQ(form->SortText(), " ORDER BY A.DEMAND_DATE");
    // The fixture's constructor does not set this flag, so it has to be put back by hand or it
    // would carry over to later tests.
    RunContext.DateDescending = false;
}

TEST_F(OneClientRecords, DocumentsMayChangeByTheHandedEditRightAndKeepAFixedHeight) {
    struct Case {
        int add, edit;
    };
    // The cases set Add and Edit against each other, so that the result shows which of the two
    // rights decides.
    for (const Case& c : {Case{0, 1}, Case{1, 0}}) {
        TQXRights rights = All();
        rights.Add = c.add;
        rights.Edit = c.edit;
        Open("C1");
        // The rights are replaced after the window is open; the button therefore has to look at
        // them when it is clicked.
        form->Rights = rights;
        // mayChange starts as the opposite of the expected value, so a callback that did not run
        // cannot pass as a right answer.
        bool seen = false, mayChange = !c.edit;
        WhenModal([&](QWidget* w) {
            auto* l = qobject_cast<TSelectAttachmentForm*>(w);
            ASSERT_TRUE(l);
            seen = true;
            mayChange = l->HandOver.MayChange;
            EXPECT_EQ(l->HeaderText(), "回访编号:R-002  客户编号:A001  客户名称:甲公司");
            // Equal minimum and maximum heights are what fixes the height at 360.
            EXPECT_EQ(l->minimumHeight(), 360);
            EXPECT_EQ(l->maximumHeight(), 360);
        });
        form->Button_Files->click();
        EXPECT_TRUE(seen);
        EXPECT_EQ(mayChange, c.edit == 1) << c.add << c.edit;
        EXPECT_TRUE(form->Button_Files->isEnabled());
    }
}

TEST_F(OneClientRecords, PrintingWritesTheCallersArrayFrom28AndNamesTheHandedClientDataset) {
    for (int i = 0; i < 14; ++i) callerFields << TPrintFields{QString("CLIENT_%1").arg(i), "c", "M", true, false};
    ScopedPrintChooserRecorder chooser;
    Open("C1");
    form->Button_Print->click();
    ASSERT_EQ(chooser.requests.size(), 1);
    const TPrintTableRequest& r = chooser.requests[0];
    // One print has turned the caller's 14 entries into 76. The 13 record columns fill 28 to 40,
    // as 28 + 12 = 40, so EDIT_DATE is the last of them.
    ASSERT_EQ(callerFields.size(), 76);
    EXPECT_EQ(callerFields[13].FieldName, "CLIENT_13");
    EXPECT_EQ(callerFields[28].FieldName, "STATUS");
    EXPECT_EQ(callerFields[29].FieldName, "DEMAND_ID");
    EXPECT_EQ(callerFields[40].FieldName, "EDIT_DATE");
    EXPECT_EQ(r.PrintIndex, "SelectClientDemandForm");
    EXPECT_EQ(r.NewTemplateType, 2);
    EXPECT_EQ(r.NewTemplateCaption, "设置客户回访报表(主从报表模版)");
    EXPECT_EQ(r.MasterDataSet, "M,ClientForm.Query");
    // Compares pointers: under the handed name the report must find the caller's own dataset and
    // not a second query on the same client.
    EXPECT_EQ(r.DataSetNamed("ClientForm.Query"), &clients);
    EXPECT_EQ(r.MasterQuery, form->Query);
    ASSERT_EQ(r.PrintFieldsM.size(), 76);
    EXPECT_EQ(r.PrintFieldsM[28].FieldName, "STATUS");
    EXPECT_EQ(r.ExcelReportName, "客户回访报表");
    EXPECT_EQ(r.ExcelColumns.size(), 19);
    // The export order is STATUS, DEMAND_ID, CLIENT_REGION_NAME, CLIENT_ID, which puts the
    // client's number at index 3 of the 19 columns.
    EXPECT_EQ(r.ExcelColumns[3].FieldName, "CLIENT_ID");

    // Without the print right the button is off.
    TQXRights rights = All();
    rights.Print = 0;
    Open("C1", rights);
    EXPECT_FALSE(form->Button_Print->isEnabled());
}

TEST_F(OneClientRecords, ASettingsChangeRaisesBothMarksRecaptionsTheCallerAndTheCloseDropsTheLayout) {
    // The layout belongs to user 0002 while 0001 is logged on, so the checks at the end show that
    // layouts go for everybody and not just for the user who changed the settings.
    Exec("INSERT INTO SYS_SELECT_CLIENT_DEMAND_TABLE (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME) VALUES "
         "('0002', 'SelectClientDemandForm', 'DBGrid', 'STATUS')");
    RunContext.FirstKindTitle = QStringLiteral("售后回访");
    Open("C1");
    EXPECT_TRUE(form->Button_Settings->isVisible());
    form->OnSettingsWindow = [](TServiceFieldSettingsForm* s) {
        // Two levels of callbacks: the settings window clicks slot 4, and the field dialog that
        // opens is closed at once. No entry is made, and the marks must be up all the same.
        s->OnFieldDialog = [](TServiceFieldDialog* d) { QTimer::singleShot(0, d, [d] { d->Button_CloseClick(); }); };
        QTimer::singleShot(0, s, [s] {
            s->SlotButton(4)->click();
            s->Button_CloseClick();
        });
    };
    form->Button_SettingsClick();
    // The caption is the kind's title followed by 资料, written to the caller's button through the
    // pointer it handed over.
    EXPECT_EQ(callerButton.text(), "售后回访资料");
    EXPECT_TRUE(RecordKind::State(First()).ListMark);
    EXPECT_EQ(Numbers(), (QStringList{"R-002", "R-003"}));
    // Another user stores a layout meanwhile; the window's going drops it.
    Exec("INSERT INTO SYS_SELECT_CLIENT_DEMAND_TABLE (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME) VALUES "
         "('0002', 'SelectClientDemandForm', 'DBGrid', 'STATUS')");
    // Checked first, because the mark being down after the reset proves nothing unless it was up
    // before.
    ASSERT_TRUE(RecordKind::State(First()).SideListMark);
    form.reset();
    EXPECT_FALSE(RecordKind::State(First()).SideListMark);
    // This window lowers the side mark that is its own concern and leaves the list mark standing,
    // so the list window can still find it.
    EXPECT_TRUE(RecordKind::State(First()).ListMark);
    EXPECT_EQ(Count("SYS_SELECT_CLIENT_DEMAND_TABLE", "FORM_NAME = 'SelectClientDemandForm'"), 0);

    // Not the administrator: no button, and refused.
    RunContext.IsAdministrator = false;
    Open("C1");
    EXPECT_FALSE(form->Button_Settings->isVisible());
    // The method is called directly because the button is hidden; the right is checked there as
    // well and not by hiding alone.
    form->Button_SettingsClick();
    EXPECT_EQ(rec->Texts(), QStringList{"只有系统管理员才能设置"});
}

TEST_F(OneClientRecords, DeleteTakesTheDocumentsInOneTransactionAndTheirFilesAfterIt) {
    const QString store = QDir(t.Root()).filePath("DataFile");
    QDir().mkpath(store);
    // C1 and C2 are document identifiers here, not clients. A stored file is named after its
    // FILE_RECORD_ID: C1 belongs to record K1 and C2 to K3.
    for (const char* id : {"C1", "C2"}) {
        QFile f(QDir(store).filePath(id));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    Exec("INSERT INTO QX_DEMAND_MASTER_FILE_TABLE (FILE_RECORD_ID, DEMAND_RECORD_ID, FILE_TITLE_NAME, FILE_ORDER) "
         "VALUES ('C1', 'K1', '合同.doc', 1), ('C2', 'K3', '别的.doc', 1)");
    Open("C1");
    // Suppresses the confirmation, which would wait for an answer. It is set again before the
    // second delete.
    form->Query->SkipDeleteQuestion = true;
    ASSERT_TRUE(form->Query->Locate({"DEMAND_ID"}, {"R-002"}));
    RunGuarded(form.get(), [this] { form->button_deleteClick(); });
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
    EXPECT_EQ(Count("QX_CLIENT_DEMAND_TABLE", "DEMAND_RECORD_ID = 'K1'"), 0);
    EXPECT_EQ(Count("QX_DEMAND_MASTER_FILE_TABLE", "DEMAND_RECORD_ID = 'K1'"), 0);
    EXPECT_FALSE(QFile::exists(QDir(store).filePath("C1")));
    // C2 belongs to K3, a record of the same client, so the delete must go by record and not by
    // client.
    EXPECT_TRUE(QFile::exists(QDir(store).filePath("C2")));
    EXPECT_EQ(Numbers(), QStringList{"R-003"});

    // Document rows that cannot go keep the record, the rows and the files.
    Exec("CREATE TRIGGER refuse BEFORE DELETE ON QX_DEMAND_MASTER_FILE_TABLE BEGIN SELECT RAISE(ABORT, 'no'); END");
    // The trigger makes the deletion of document rows fail from here on. R-003 is the last row
    // left, so it is the current one without a Locate.
    form->Query->SkipDeleteQuestion = true;
    RunGuarded(form.get(), [this] { form->button_deleteClick(); });
    EXPECT_EQ(rec->Texts().value(0), "该客户回访的电子文档记录删除过程发生错误");
    // The record is still there although only its document rows were refused, because both
    // deletions stand or fall together. The file also stays, as files go only after the rows are
    // really gone.
    EXPECT_EQ(Count("QX_CLIENT_DEMAND_TABLE", "DEMAND_RECORD_ID = 'K3'"), 1);
    EXPECT_TRUE(QFile::exists(QDir(store).filePath("C2")));
}

TEST_F(OneClientRecords, TheClientListsButtonOpensTheClientsRecords) {
    // The client list reaches the records window through this registry, not directly. The entry
    // outlives the test, so the last line takes it out again.
    RegisterClientRecordOpener(TClientRecordKind::FirstKind, &OpenClientDemands);
    // The fixture's own rights row belongs to the records window; the client list is another
    // program and needs a row for itself.
    Exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, DELETE_RIGHT, "
         "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) VALUES ('0001', 1, 1, '是', '是', '是', '是', "
         "'是', '是', '是')");
    AnswerChoice(1);
    std::unique_ptr<TClientForm> list(TForm::Create<TClientForm>());
    list->show();
    ASSERT_TRUE(list->Query->Locate({"CLIENT_RECORD_ID"}, {"C1"}));
    // The values are copied out inside the callback because the records window is gone by the time
    // the click returns.
    QString banner, key;
    QStringList numbers;
    int printArray = 0;
    ScopedPrintChooserRecorder chooser;
    WhenModal([&](QWidget* w) {
        auto* records = qobject_cast<TSelectClientDemandForm*>(w);
        ASSERT_TRUE(records);
        banner = records->Label_Banner->text();
        numbers = ColumnValues(records->Query, "DEMAND_ID");
        records->OnEditWindow = [](TEditServiceRecordForm* editor) {
            QTimer::singleShot(0, editor, [editor] {
                editor->DataSet->FieldByName("DEMAND_ID")->SetAsString("R-200");
                editor->button_saveClick();
                if (editor->isVisible()) editor->close();
            });
        };
        records->button_addClick();
        records->Button_Print->click();
        // Guards the index below. If no print request was recorded, printArray stays 0 and the
        // check after the click fails.
        if (!chooser.requests.isEmpty()) {
            EXPECT_EQ(chooser.requests[0].DataSetNamed("ClientForm.Query"), list->Query);
            printArray = int(chooser.requests[0].PrintFieldsM.size());
        }
    });
    list->SpeedButton7->click();
    EXPECT_EQ(banner, "客户编号:A001  客户名称:甲公司  客户区域:华东上海");
    EXPECT_EQ(numbers, (QStringList{"R-002", "R-003"}));
    EXPECT_EQ(Get("SELECT CLIENT_RECORD_ID FROM QX_CLIENT_DEMAND_TABLE WHERE DEMAND_ID = 'R-200'"), "C1");
    EXPECT_EQ(printArray, 76);
    // The array printed from is the client list's own ServiceFields, rewritten in place. The size
    // is asserted first, as entry 28 would not exist in a shorter list.
    ASSERT_EQ(list->Columns().ServiceFields.size(), 76);
    EXPECT_EQ(list->Columns().ServiceFields[28].FieldName, "STATUS");
    EXPECT_TRUE(list->SpeedButton7->isEnabled());
    RegisterClientRecordOpener(TClientRecordKind::FirstKind, nullptr);
}

// ---- the statistics --------------------------------------------------------------------

namespace {

// Adds the statistics window to the one-client data, with one more record and a summed number
// column. Answers to its modal questions have to be prepared before the call that raises them,
// which is why OpenStatistics and the tests call Answer first.
class ServiceStatistics : public OneClientRecords {
protected:
    ServiceStatistics() {
        // 甲公司: three records, numbers 2 and 5 in the first number column.
        AddRecord(First(), "K5", "C1", "R-005");
        // The values 2 and 5 add up to 7 for 甲公司. K5 and the other clients' records keep NULL,
        // which SUM passes over; a client with nothing but NULL gets NULL, seen as an empty last
        // part in Rows.
        Exec("UPDATE QX_CLIENT_DEMAND_TABLE SET DEMAND_NUMBER_FIELD1 = 2 WHERE DEMAND_RECORD_ID = 'K1'");
        Exec("UPDATE QX_CLIENT_DEMAND_TABLE SET DEMAND_NUMBER_FIELD1 = 5 WHERE DEMAND_RECORD_ID = 'K3'");
        // The seed rows hold no number column, so without this row the sum column would not be in
        // the statement at all.
        Exec("INSERT INTO SYS_CLIENT_DEMAND_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_FIND_TYPE, "
             "FIELD_ORDER) VALUES ('DEMAND_NUMBER_FIELD1', '金额', 'Float', 'T', 6)");
        // Every right of "客户回访资料统计报表".
        Exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, DELETE_RIGHT, "
             "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) VALUES ('0001', 2, 4, '是', '是', '是', '是', "
             "'是', '是', '是')");
    }
    ~ServiceStatistics() override { stats.reset(); }
    enum TSearch { Cancel, AllData };
    // Opened as the main window opens it: the search answered, then the
    // order question (when one comes) with `order` (0 closes it).
    void OpenStatistics(TSearch search, int order = 1) {
        stats.reset();
        stats.reset(TForm::Create<TClientDemandQueryForm>());
        // Prepared before show, because the search window comes up during show and would block it.
        Answer(search, order);
        stats->show();
    }
    void Answer(TSearch search, int order) {
        TQXFindForm* find = stats->FindFormDialog->Window();
        // The timer fires inside the search window's event loop. The answer to the order question
        // is set before the search button is clicked, since the question follows that click; a
        // cancelled search sets none, and neither does a negative order.
        QTimer::singleShot(0, [find, search, order] {
            (void)QTest::qWaitForWindowExposed(find);
            if (search == AllData && order >= 0) AnswerChoice(order);
            (search == AllData ? find->AllDataButton : find->CloseButton)->click();
        });
    }
    // Each row reads as number/count/sum, for example "A001/3/7". value(i) gives an empty text
    // where a column has no entry, so a missing column shows as a mismatch and does not crash.
    QStringList Rows() {
        QStringList rows;
        const QStringList ids = ColumnValues(stats->Query, "CLIENT_ID");
        const QStringList counts = ColumnValues(stats->Query, "DEMAND_NUMBER");
        const QStringList sums = ColumnValues(stats->Query, "DEMAND_NUMBER_FIELD1");
        for (int i = 0; i < ids.size(); ++i) rows << ids[i] + "/" + counts.value(i) + "/" + sums.value(i);
        return rows;
    }
    std::unique_ptr<TClientDemandQueryForm> stats;
};

}  // namespace

TEST_F(ServiceStatistics, CountsAndSumsPerClientUnderTheRegionsInEitherOrder) {
    OpenStatistics(AllData, 1);
    EXPECT_EQ(stats->windowTitle(), "客户回访资料统计报表窗口");
    // A'3 stands before A001 because the quote sorts before the digits. A001 has K1, K3 and K5,
    // with 2 + 5 = 7 and nothing from K5.
    EXPECT_EQ(Rows(), (QStringList{"A'3/1/", "A001/3/7", "A002/1/"}));
    EXPECT_TRUE(ShownCaptions(stats->DBGrid1).contains("客户回访数量"));
    EXPECT_TRUE(ShownCaptions(stats->DBGrid1).contains("金额"));
    // 上海 holds 甲公司 and 丙公司; 华东 also 乙公司.
    FindNode(stats->QXTreeView, "G001")->setExpanded(true);
    // The tree is opened from the top down, each level before a node below it is looked up.
    FindNode(stats->QXTreeView, "R1")->setExpanded(true);
    SelectNode(stats->QXTreeView, "R11");
    EXPECT_EQ(Rows(), (QStringList{"A'3/1/", "A001/3/7"}));
    EXPECT_FALSE(stats->Query->SQLText().contains("R11"));
    SelectNode(stats->QXTreeView, "R1");
    // R1 holds only 乙公司 itself; all three clients appear because the regions below it count too.
    EXPECT_EQ(Rows().size(), 3);

    // By count: the fewest first; asked again with a new search.
    Answer(AllData, 2);
    stats->button_findClick();
    EXPECT_EQ(stats->SortText(), " ORDER BY DEMAND_NUMBER,CLIENT_ID");
    // A'3 and A002 both have one record, and the client number settles the tie. A001 with three
    // comes last.
    EXPECT_EQ(Rows(), (QStringList{"A'3/1/", "A002/1/", "A001/3/7"}));
    // The order question closed: no order, asked again at the next build.
    Answer(AllData, 0);
    stats->button_findClick();
    EXPECT_TRUE(stats->SortText().isEmpty());
    // Closing the order question costs the order and not the data: the list is still filled.
    EXPECT_EQ(Rows().size(), 3);
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
}

TEST_F(ServiceStatistics, ACancelledFirstSearchStaysEmptyWhateverTheRegionUntilASearchIsConfirmed) {
    OpenStatistics(Cancel);
    EXPECT_EQ(stats->Label_Condition->text(), "查找条件：不显示资料");
    EXPECT_EQ(Rows(), QStringList{});
    // A cancelled search asks for no order and falls back to the first one. This differs from
    // closing the order question, which leaves no order.
    EXPECT_EQ(stats->SortText(), " ORDER BY CLIENT_ID,DEMAND_NUMBER");
    FindNode(stats->QXTreeView, "G001")->setExpanded(true);
    SelectNode(stats->QXTreeView, "R1");
    // Choosing a region builds the query again. The refusal to show data must survive that, or a
    // click in the tree would load what the user had cancelled.
    EXPECT_EQ(Rows(), QStringList{});
    // The buttons on the empty list: only the client view speaks.
    stats->SpeedButton1->click();
    stats->SpeedButton2->click();
    stats->SpeedButton3->click();
    // Three clicks leave one prompt; the other two buttons stay silent.
    EXPECT_EQ(rec->Texts(), QStringList{"没有客户回访记录"});
    // A confirmed search fills it, under the chosen region.
    Answer(AllData, 1);
    stats->button_findClick();
    // R1 is still the chosen region, and it covers all three clients.
    EXPECT_EQ(Rows(), (QStringList{"A'3/1/", "A001/3/7", "A002/1/"}));
    // The window changes no record: its commands are off.
    for (QAction* a : {stats->button_add, stats->button_edit, stats->button_delete, stats->button_save,
                       stats->button_check, stats->Button_Other})
        EXPECT_FALSE(a->isVisible() || a->isEnabled()) << a->objectName().toStdString();
    EXPECT_FALSE(stats->SpeedButton3->isEnabled());  // no reminder opener registered
}

TEST_F(ServiceStatistics, ARowOpensTheClientsRecordsReadOnlyWhateverTheSearch) {
    OpenStatistics(AllData, 1);
    // The list opens on A'3, the first in order, so the row of 甲公司 has to be chosen.
    ASSERT_TRUE(stats->Query->Locate({"CLIENT_ID"}, {"A001"}));
    QStringList numbers;
    QString banner;
    // All three start as true and must turn false, so a callback that does not run makes the test
    // fail.
    bool printEnabled = true, saveShown = true, addShown = true;
    // The records window and the editor over it are both modal, so each is handled by a timer
    // inside the callback that announces it. The double-click returns once the editor has closed,
    // and then the list closes itself.
    stats->OnRecordsWindow = [&](TOneClientRecordsForm* list) {
        QTimer::singleShot(0, list, [&, list] {
            numbers = ColumnValues(list->Query, "DEMAND_ID");
            banner = list->Label_Banner->text();
            printEnabled = list->Button_Print->isEnabled();
            addShown = list->button_add->isVisible() || list->button_add->isEnabled();
            list->OnEditWindow = [&](TEditServiceRecordForm* editor) {
                QTimer::singleShot(0, editor, [&, editor] {
                    // One enabled button out of the four is enough to fail the check, so the
                    // editor must offer neither saving, editing, adding nor deleting.
                    saveShown = editor->button_save->isEnabled() || editor->button_edit->isEnabled() ||
                                editor->Button_add->isEnabled() || editor->button_delete->isEnabled();
                    editor->close();
                });
            };
            list->DBGridDblClick();
            list->close();
        });
    };
    stats->SpeedButton2->click();
    // The dates are 10-01 for K5, 10-02 for K3 and 10-04 for K1. The editable window would list
    // the same records by number, starting with R-002.
    EXPECT_EQ(numbers, (QStringList{"R-005", "R-003", "R-002"}));  // by date, then number
    EXPECT_EQ(banner, "客户编号:A001  客户名称:甲公司  客户区域:华东上海");
    // The user does hold the print right for the records in the table; the read-only window turns
    // printing off regardless.
    EXPECT_FALSE(printEnabled);
    EXPECT_FALSE(addShown);
    EXPECT_FALSE(saveShown);
    EXPECT_TRUE(stats->SpeedButton2->isEnabled());
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
}

TEST_F(ServiceStatistics, PrintHandsTheStatisticsListAndTheCloseDropsAStaleLayout) {
    ScopedPrintChooserRecorder chooser;
    OpenStatistics(AllData, 1);
    stats->button_printClick();
    ASSERT_EQ(chooser.requests.size(), 1);
    const TPrintTableRequest& r = chooser.requests[0];
    EXPECT_EQ(r.PrintIndex, "ClientDemandQueryForm");
    EXPECT_EQ(r.NewTemplateType, 1);
    // The single dataset is named as detail with D, and the template type is 1. The records window
    // asks for type 2 and puts the client in front as master with M.
    EXPECT_EQ(r.MasterDataSet, "D,ClientDemandQueryForm.Query");
    EXPECT_EQ(r.DataSetNamed("ClientDemandQueryForm.Query"), stats->Query);
    EXPECT_EQ(r.NewTemplateCaption, "设置客户回访统计报表(报表模版)");
    EXPECT_EQ(r.ExcelReportName, "客户回访统计报表");
    // Client number, client name and count, plus the one number column the fixture adds, which
    // takes index 3.
    ASSERT_EQ(r.PrintFieldsM.size(), 4);
    EXPECT_EQ(r.PrintFieldsM[3].FieldName, "DEMAND_NUMBER_FIELD1");

    Exec("INSERT INTO SYS_CLIENT_DEMAND_QUERY_TABLE (USE_ID, FORM_NAME, DBGRID_NAME, FIELD_NAME) VALUES "
         "('0002', 'ClientDemandQueryForm', 'DBGrid1', 'CLIENT_ID')");
    // Raised by hand in place of a settings change, so that the close has a reason to drop the
    // layouts.
    RecordKind::State(First()).SideListMark = true;
    // Closing is enough to lower the mark and delete the layout; the window object itself still
    // exists during the checks.
    stats->close();
    EXPECT_FALSE(RecordKind::State(First()).SideListMark);
    EXPECT_EQ(Count("SYS_CLIENT_DEMAND_QUERY_TABLE", "FORM_NAME = 'ClientDemandQueryForm'"), 0);

    TLaunchTable table;
    RegisterServiceWindows(table);
    // The window is created through the table but not shown, so no search comes up that would need
    // an answer.
    std::unique_ptr<QWidget> w(table.Create("ClientDemandQueryForm", nullptr));
    auto* opened = qobject_cast<TClientDemandQueryForm*>(w.get());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->ProgramCaption, "客户回访资料统计报表");
    EXPECT_EQ(opened->GroupCaption, "数据统计报表");
    // RegisterServiceWindows enters the opener for client records as a side effect. It is taken
    // out again so that later tests start without one.
    EXPECT_TRUE(HasClientRecordOpener(TClientRecordKind::FirstKind));
    RegisterClientRecordOpener(TClientRecordKind::FirstKind, nullptr);
}

// The installation templates of both windows, as first-run set-up lists
// them, previewed through the real chooser over real rows.
TEST_F(ServiceStatistics, TheInstalledTemplatesPreviewTheClientsRecordsAndTheStatistics) {
    Exec("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_ID, PRINT_INDEX, PRINT_NAME, PRINT_TYPE) VALUES "
         "('200900000008', 'ClientDemandQueryForm', '客户回访统计报表', 'M'), "
         "('200900000014', 'SelectClientDemandForm', '客户回访资料报表', 'M')");
    // Gives every record a text of its own, such as 反馈K1, so the preview shows which record each
    // printed line came from.
    Exec("UPDATE QX_CLIENT_DEMAND_TABLE SET DEMAND_TEXT_FIELD1 = '反馈' || DEMAND_RECORD_ID");
    RunContext.Company = QStringLiteral("某某服务公司");
    // The client lines of the report are filled through these caller entries, so they have to be
    // in place before the print button is clicked.
    for (const auto& [column, caption] : {std::pair{"CLIENT_ID", "客户编号"}, std::pair{"CLIENT_NAME", "客户名称"},
                                          std::pair{"CLIENT_RELATION_NAME", "联系人员"},
                                          std::pair{"CLIENT_PHONE", "联系电话"}})
        callerFields << TPrintFields{column, QString::fromUtf8(caption), "M", true, false};
    Open("C1");
    const QList<QStringList> records =
        PreviewThroughChooser(QStringLiteral("客户回访资料报表"), [this] { form->Button_Print->click(); });
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].mid(0, 6),
              (QStringList{"客户回访资料报表", "某某服务公司|打印日期:|2026-11-02", "客户编号:|A001|客户名称:|甲公司",
                           "联系人员:|王经理|联系电话:|021-1", "", "序号|状态|回访编号|回访时间|客户反馈|处理结果"}));
    // Lines follow the number order, so R-005 is last although it has the earliest date. The empty
    // end of each line is the second text column, which no record fills.
    EXPECT_EQ(records[0].mid(6), (QStringList{"1|未审核|R-002|2026-10-04  08:00|反馈K1|",
                                             "2|已审核|R-003|2026-10-02  08:00|反馈K3|",
                                             "3|未审核|R-005|2026-10-01  08:00|反馈K5|", "第 1/1 页"}));
    // The records window is closed before the statistics open, so one window at a time works on
    // the shared state and database.
    form.reset();

    OpenStatistics(AllData, 1);
    const QList<QStringList> counts =
        PreviewThroughChooser(QStringLiteral("客户回访统计报表"), [this] { stats->button_printClick(); });
    ASSERT_EQ(counts.size(), 1);
    // The first two lines, title and company, are skipped. This template prints the count but not
    // the sum, so 金额 is absent although the print fields offer it.
    EXPECT_EQ(counts[0].mid(2), (QStringList{"序号|客户编号|客户名称|客户回访数量", "1|A'3|丙'公司|1",
                                            "2|A001|甲公司|3", "3|A002|乙公司|1", "第 1/1 页"}));
    EXPECT_TRUE(rec->Texts().isEmpty()) << rec->Texts().join('|').toStdString();
}
