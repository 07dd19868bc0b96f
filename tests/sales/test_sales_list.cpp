#include "SalesTestSupport.h"

#include "clients/ClientCaptionsUnit.h"
#include "sales/SalesListUnit.h"

#include "WindowTestSupport.h"

#include <QMap>

namespace {

// Regions G001 > R1 > R11 > R111, and R2 without regions below it; the
// clients K1 in R1, K2 in R11, K3 in R2, K4 in R111; one sale each.
class SalesListTest : public SalesTest {
protected:
    SalesListTest() {
        for (auto [id, name, prior, order] :
             {std::tuple{"R1", "华东", "G001", 1}, std::tuple{"R11", "上海", "R1", 1},
              std::tuple{"R111", "浦东", "R11", 1}, std::tuple{"R2", "华北", "G001", 2}})
            Exec("INSERT INTO QX_CLIENT_REGION_TABLE (CLIENT_REGION_ID, CLIENT_REGION_NAME, PRIOR_ID, ORDER_ID) "
                 "VALUES (?, ?, ?, ?)",
                 {id, name, prior, order});
        for (auto [id, number, region] : {std::tuple{"K1", "C1", "R1"}, std::tuple{"K2", "C2", "R11"},
                                          std::tuple{"K3", "C3", "R2"}, std::tuple{"K4", "C4", "R111"}})
            Exec("INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_ID, CLIENT_NAME, CLIENT_REGION_ID) VALUES "
                 "(?, ?, ?, ?)",
                 {id, number, QStringLiteral("客户") + number, region});
        // Dates, numbers and amounts in different orders.
        Sale("S1", "K1", "2026-05-02", "D-3", "10", "300", "0", "300");
        Sale("S2", "K2", "2026-05-01", "D-1", "30", "100", "100", "0");
        Sale("S3", "K3", "2026-05-03", "D-2", "20", "200", "50", "150");
        Sale("S4", "K4", "2026-05-01", "D-4", "40", "400", "20", "380");
    }
    void Sale(const char* id, const char* client, const char* date, const char* number, const char* kickback,
              const char* real, const char* paid, const char* owed) {
        AddSale(id, {{"SELL_DATE", date}, {"SELL_ID", number}, {"ENDPRODUCT_NAME", QStringLiteral("电脑'%_")},
                     {"ENDPRODUCT_KICKBACK_MONEY", kickback}, {"ENDPRODUCT_REAL_MONEY", real},
                     {"ENDPRODUCT_PAY_MONEY", paid}, {"ENDPRODUCT_OWE_MONEY", owed}});
        Exec("UPDATE QX_CLIENT_BUY_TABLE SET CLIENT_RECORD_ID = ? WHERE SELL_RECORD_ID = ?", {client, id});
    }
    // The SELL_IDs the statement lists, in its order.
    QStringList Listed(const TSqlCondition& statement) {
        auto rows = QXFun::OpenSql(t.Name(), statement.text, statement.params);
        return ColumnValues(rows.get(), "SELL_ID");
    }
};

const QString kRegion = QStringLiteral("(B.CLIENT_REGION_ID = ? OR B.CLIENT_REGION_ID IN (?, ?))");

TEST_F(SalesListTest, ABuildTakesTheSearchAndTheRegionOnlyWhenTheNodeChanged) {
    const TSqlCondition search{QStringLiteral("(A.ENDPRODUCT_NAME LIKE ? AND A.SELL_DATE >= ?)"),
                               {QStringLiteral("电脑'%_"), QStringLiteral("2026-05-02")}};
    const QString date = QStringLiteral(" ORDER BY A.SELL_DATE,A.SELL_ID");
    struct Case {
        const char* what;
        SalesList::TListState state;
        bool build;
        QString conditions;  // behind the source, before the order
        QVariantList params;
        QStringList listed;
    } cases[] = {
        {"the first build, at the top node", {"G001", "", false, {}, date}, true, "", {}, {"D-1", "D-4", "D-3", "D-2"}},
        {"the top node again", {"G001", "R1", true, {}, date}, true, "", {}, {"D-1", "D-4", "D-3", "D-2"}},
        {"a region with regions below", {"R1", "G001", true, {}, date}, true, " AND " + kRegion,
         {"R1", "R11", "R111"}, {"D-1", "D-4", "D-3"}},
        {"a region without", {"R2", "R1", true, {}, date}, true, " AND B.CLIENT_REGION_ID = ?", {"R2"}, {"D-2"}},
        {"the same node while open", {"R1", "R1", true, {}, date}, false, "", {}, {}},
        {"the same node, closed", {"R1", "R1", false, {}, date}, true, "", {}, {"D-1", "D-4", "D-3", "D-2"}},
        {"a search: every region", {"R2", "", true, search, date}, true, " AND " + search.text, search.params,
         {"D-3", "D-2"}},
        {"the node after a search", {"R1", "R2", true, search, date}, true, " AND " + search.text + " AND " + kRegion,
         search.params + QVariantList{"R1", "R11", "R111"}, {"D-3"}},
        {"the cancelled search", {"R1", "G001", true, SalesList::SaleNoRows(), SalesList::kSaleNoRowsOrder}, true,
         " AND SELL_RECORD_ID ='SELL_RECORD_ID' AND " + kRegion, {"R1", "R11", "R111"}, {}},
    };
    for (const Case& c : cases) {
        bool asked = false;
        const SalesList::TListBuild b = SalesList::BuildQuery(SalesList::SaleSource(), c.state, [&] {
            asked = true;
            return QString();
        });
        EXPECT_EQ(b.Build, c.build) << c.what;
        EXPECT_FALSE(asked) << c.what;
        if (!c.build) continue;
        EXPECT_EQ(b.Statement.text, SalesList::SaleSource() + c.conditions + c.state.SortText) << c.what;
        EXPECT_EQ(b.Statement.params, c.params) << c.what;
        EXPECT_EQ(b.SortText, c.state.SortText) << c.what;
        EXPECT_EQ(Listed(b.Statement), c.listed) << c.what;
    }
}

TEST_F(SalesListTest, TheRegionPartStopsAtARegionMetBeforeAndIsEmptyForAGoneOne) {
    // R1 below R111, which is below R1: the walk ends at the region met
    // before.
    Exec("UPDATE QX_CLIENT_REGION_TABLE SET PRIOR_ID = 'R111' WHERE CLIENT_REGION_ID = 'R1'");
    EXPECT_EQ(SalesList::RegionPart("R1", "G001").params, (QVariantList{"R1", "R11", "R111"}));
    // A region deleted in another seat lists nothing.
    const SalesList::TListBuild b =
        SalesList::BuildQuery(SalesList::SaleSource(), {"R9", "G001", true, {}, " ORDER BY A.SELL_DATE"}, [] {
            return QString();
        });
    EXPECT_EQ(b.Region.text, "B.CLIENT_REGION_ID = ?");
    EXPECT_EQ(Listed(b.Statement), QStringList{});
}

TEST_F(SalesListTest, TheOrderIsAskedWhileNoneIsKeptAndEachChoiceSortsAsItSays) {
    struct Case {
        int choice;
        bool descending;
        const char* order;
        QStringList listed;
    } cases[] = {
        {1, true, " ORDER BY A.SELL_DATE DESC,A.SELL_ID DESC,A.ENDPRODUCT_REAL_MONEY", {"D-2", "D-3", "D-4", "D-1"}},
        {1, false, " ORDER BY A.SELL_DATE,A.ENDPRODUCT_REAL_MONEY", {"D-1", "D-4", "D-3", "D-2"}},
        {2, true, " ORDER BY A.SELL_ID DESC,A.SELL_DATE DESC,A.ENDPRODUCT_REAL_MONEY", {"D-4", "D-3", "D-2", "D-1"}},
        {2, false, " ORDER BY A.SELL_ID,A.SELL_DATE,A.ENDPRODUCT_REAL_MONEY", {"D-1", "D-2", "D-3", "D-4"}},
        {3, true, " ORDER BY A.ENDPRODUCT_KICKBACK_MONEY,A.SELL_DATE", {"D-3", "D-2", "D-1", "D-4"}},
        {3, false, " ORDER BY A.ENDPRODUCT_KICKBACK_MONEY,A.SELL_DATE", {"D-3", "D-2", "D-1", "D-4"}},
        {4, true, " ORDER BY A.ENDPRODUCT_REAL_MONEY,A.SELL_DATE", {"D-1", "D-2", "D-3", "D-4"}},
        {4, false, " ORDER BY A.ENDPRODUCT_REAL_MONEY,A.SELL_DATE", {"D-1", "D-2", "D-3", "D-4"}},
        {5, true, " ORDER BY A.ENDPRODUCT_OWE_MONEY,A.SELL_DATE", {"D-1", "D-2", "D-3", "D-4"}},
        {5, false, " ORDER BY A.ENDPRODUCT_OWE_MONEY,A.SELL_DATE", {"D-1", "D-2", "D-3", "D-4"}},
        {6, true, " ORDER BY A.ENDPRODUCT_PAY_MONEY,A.SELL_DATE", {"D-3", "D-4", "D-2", "D-1"}},
        {6, false, " ORDER BY A.ENDPRODUCT_PAY_MONEY,A.SELL_DATE", {"D-3", "D-4", "D-2", "D-1"}},
        {0, true, " ORDER BY A.SELL_DATE,A.SELL_ID", {"D-1", "D-4", "D-3", "D-2"}},
        {0, false, " ORDER BY A.SELL_DATE,A.SELL_ID", {"D-1", "D-4", "D-3", "D-2"}},
    };
    for (const Case& c : cases) {
        int asked = 0;
        TOffered seen;
        AnswerChoice(c.choice, &seen);
        const SalesList::TListBuild b = SalesList::BuildQuery(SalesList::SaleSource(), {"G001", "", false, {}, {}}, [&] {
            ++asked;
            return SalesList::ChooseSaleOrder(c.descending);
        });
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(seen.caption, "排序方式选择");
        EXPECT_EQ(seen.items, SalesList::SaleSortCaptions());
        EXPECT_EQ(b.SortText, c.order) << c.choice << c.descending;
        EXPECT_EQ(Listed(b.Statement), c.listed) << c.order;
    }
    EXPECT_EQ(SalesList::SaleSortCaptions(),
              (QStringList{"按销售日期排序", "按单据编号排序", "按优惠金额排序", "按实售金额排序", "按未付金额排序",
                           "按已付金额排序"}));
}

TEST_F(SalesListTest, TheListCarriesTheClientTheRegionNameAndTheCalculatedColumns) {
    Exec("UPDATE QX_CLIENT_BUY_TABLE SET ENDPRODUCT_TYPE_ID = 'T01', ENDPRODUCT_SELL_NUMBER = '2', "
         "ENDPRODUCT_COST_PRICE = '90' WHERE SELL_RECORD_ID = 'S4'");
    auto rows = QXFun::OpenSql(t.Name(), SalesList::SaleSource() + " AND A.SELL_RECORD_ID = ?", {"S4"});
    ASSERT_FALSE(rows->IsEmpty());
    const QMap<QString, QString> expected{{"CLIENT_ID", "C4"},         {"CLIENT_NAME", "客户C4"},
                                          {"CLIENT_REGION_ID", "R111"}, {"CLIENT_REGION_NAME", "浦东"},
                                          {"ENDPRODUCT_TYPE_NAME", "电脑"}, {"ENDPRODUCT_COST_MONEY", "180"},
                                          {"ENDPRODUCT_GAIN_MONEY", "220"}, {"CLIENT_RECORD_ID", "K4"}};
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(rows->FieldByName(it.key())->AsString(), it.value()) << it.key().toStdString();
}

TEST(ClientFieldCaption, ConfiguredCaptionsOrTheBuiltInOnesForAnEmptyTable) {
    const ClientCaptions::TFieldRows full{{"CLIENT_ID", "会员号"},           {"CLIENT_NAME", "会员"},
                                          {"CLIENT_RELATION_NAME", "联系人"}, {"CLIENT_PHONE", "电话"},
                                          {"CLIENT_ADD", "地址"},            {"TEXT_FIELD1", "级别"}};
    ClientCaptions::TFieldRows phoneless = full;
    phoneless.removeAt(3);
    struct Case {
        const char* column;
        const char* empty;
        const char* full;
        const char* phoneless;
    } cases[] = {
        {"CLIENT_ID", "客户编号", "会员号", "会员号"},
        {"CLIENT_NAME", "客户名称", "会员", "会员"},
        {"CLIENT_REGION_NAME", "客户区域", "", ""},
        {"CLIENT_RELATION_NAME", "联系人员", "联系人", "联系人"},
        {"CLIENT_PHONE", "联系电话", "电话", ""},
        {"CLIENT_ADD", "客户地址", "地址", "地址"},
        {"TEXT_FIELD1", "客户类别", "级别", "级别"},
        {"DATE_FIELD1", "投诉日期", "", ""},
        {"TEXT_FIELD4", "邮编", "", ""},
        {"TEXT_NOTE", "备注", "", ""},
        {"TEXT_FIELD2", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClientCaptions::ClientFieldCaption({}, c.column), QString::fromUtf8(c.empty)) << c.column;
        EXPECT_EQ(ClientCaptions::ClientFieldCaption(full, c.column), QString::fromUtf8(c.full)) << c.column;
        EXPECT_EQ(ClientCaptions::ClientFieldCaption(phoneless, c.column), QString::fromUtf8(c.phoneless)) << c.column;
    }
}

TEST_F(SalesListTest, TheCaptionRowsAreReadInTheTablesOrder) {
    Exec("DELETE FROM SYS_CLIENT_FIELD_TABLE");
    EXPECT_EQ(ClientCaptions::ReadFieldRows(), ClientCaptions::TFieldRows{});
    Exec("INSERT INTO SYS_CLIENT_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_ORDER) VALUES "
         "('CLIENT_NAME', '会员', 2), ('CLIENT_ID', '会员号', 1)");
    EXPECT_EQ(ClientCaptions::ReadFieldRows(),
              (ClientCaptions::TFieldRows{{"CLIENT_ID", "会员号"}, {"CLIENT_NAME", "会员"}}));
}

}  // namespace

// ---- the list window by keys ------------------------------------------------------------

#include "ChooserPreview.h"
#include "PrintChooserRecorder.h"
#include "clients/ClientFieldsUnit.h"
#include "framework/attachments/AttachmentFormsUnit.h"
#include "clients/ClientServices.h"
#include "framework/forms/LaunchTableUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/search/QXFindFormUnit.h"
#include "framework/search/SetStatusFormUnit.h"
#include "framework/search/FindFormDialogUnit.h"
#include "framework/trees/QXTreeViewUnit.h"
#include "sales/ClientEndproductFormUnit.h"
#include "sales/SelectClientSellEndProductFormUnit.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Answers every choice window that comes up while it lives with "closed",
// keeping what each asked.
class ChoiceWatch {
public:
    ChoiceWatch() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->findChild<QObject*>(QStringLiteral("RadioGroup"))) return;
            asked << dialog->windowTitle();
            dialog->reject();
        });
        m_timer.start(10);
    }
    QStringList asked;

private:
    QTimer m_timer;
};

void Choose(QComboBox* box, const QString& text) {
    const int at = box->findText(text);
    ASSERT_GE(at, 0) << text.toStdString();
    box->setCurrentIndex(at);
}

class SalesListWindow : public SalesListTest {
protected:
    SalesListWindow() {
        RunContext.UserId = QStringLiteral("0001");
        RunContext.DateDescending = false;
        EXPECT_TRUE(ClientFields::SeedDefaultRows(t.Name()));
        Grant("是是是是是是是");
        Exec("UPDATE QX_CLIENT_BUY_TABLE SET STATUS = CASE WHEN SELL_RECORD_ID IN ('S1', 'S4') THEN '未审核' ELSE "
             "'已审核' END, ENDPRODUCT_TYPE_ID = 'T01', ENDPRODUCT_SELL_NUMBER = 1");
    }
    ~SalesListWindow() override {
        RunContext.DateDescending = false;
        RegisterSalePopup({});
    }
    void Grant(const QString& rights) {
        GrantProgramRights(t.Name(), QStringLiteral("客户服务管理"), QStringLiteral("产品销售资料管理"), rights);
    }
    // The search window's answer: cancelled, all data, or the conditions
    // `fill` adds.
    using TFill = std::function<void(TQXFindForm*)>;
    void Answer(const TFill& fill, int sort, TOffered* seen) {
        TQXFindForm* find = form->FindFormDialog->Window();
        QTimer::singleShot(0, [find, fill, sort, seen] {
            (void)QTest::qWaitForWindowExposed(find);
            if (sort >= 0) AnswerChoice(sort, seen);
            if (fill) fill(find);
            else find->CloseButton->click();
        });
    }
    static TFill AllData() {
        return [](TQXFindForm* w) { w->AllDataButton->click(); };
    }
    // "备注 相似 text".
    static TFill NoteLike(const QString& text) {
        return [text](TQXFindForm* w) {
            Choose(w->ComboBox1, "备注");
            Choose(w->ComboBox2, "相似");
            w->TextEdit->setText(text);
            w->DownButton->click();
            w->SureButton->click();
        };
    }
    TClientEndproductForm* Open(const TFill& fill, int sort = -1, TOffered* seen = nullptr) {
        form.reset();
        form.reset(TForm::Create<TClientEndproductForm>());
        Answer(fill, sort, seen);
        form->show();
        return form.get();
    }
    void Search(const TFill& fill, int sort = -1, TOffered* seen = nullptr) {
        Answer(fill, sort, seen);
        form->button_findClick();
    }
    QStringList Listed() { return ColumnValues(form->Query, "SELL_ID"); }
    void Select(const QString& id) { SelectNode(form->QXTreeView, id); }
    void Expand(const QString& id) { FindNode(form->QXTreeView, id)->setExpanded(true); }
    bool OnSale(const QString& id) { return form->Query->Locate({"SELL_RECORD_ID"}, {id}); }

    std::unique_ptr<TClientEndproductForm> form;
};

TEST_F(SalesListWindow, ACancelledOpeningSearchShowsNothingAndNodesLeaveItSo) {
    ChoiceWatch watch;
    Open({});
    EXPECT_EQ(form->windowTitle(), "产品销售资料管理窗口");
    EXPECT_EQ(form->Label_Condition->text(), "查找条件：不显示资料");
    EXPECT_EQ(form->SortText(), " ORDER BY SELL_ID");
    EXPECT_TRUE(form->Query->Active());
    EXPECT_EQ(Listed(), QStringList{});
    Expand("G001");
    Select("R1");
    Select("R2");
    EXPECT_EQ(Listed(), QStringList{});
    EXPECT_EQ(form->Label_Condition->text(), "查找条件：不显示资料");
    EXPECT_EQ(watch.asked, QStringList{});
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
}

TEST_F(SalesListWindow, ASearchCoversEveryRegionUntilTheNodeChangesAndOnlyASearchAsksTheOrder) {
    TOffered seen;
    Open(AllData(), 1, &seen);
    EXPECT_EQ(seen.caption, "排序方式选择");
    EXPECT_EQ(seen.items, SalesList::SaleSortCaptions());
    EXPECT_EQ(form->SortText(), " ORDER BY A.SELL_DATE,A.ENDPRODUCT_REAL_MONEY");
    EXPECT_EQ(Listed(), (QStringList{"D-1", "D-4", "D-3", "D-2"}));
    {
        ChoiceWatch watch;
        Expand("G001");
        Select("R1");
        EXPECT_EQ(Listed(), (QStringList{"D-1", "D-4", "D-3"}));
        Expand("R1");
        Select("R11");
        EXPECT_EQ(Listed(), (QStringList{"D-1", "D-4"}));
        EXPECT_EQ(watch.asked, QStringList{});
    }
    // A search at R11 lists the matches of every region, sorted anew.
    Exec("UPDATE QX_CLIENT_BUY_TABLE SET NOTE = CASE SELL_RECORD_ID WHEN 'S1' THEN '五折%_''' WHEN 'S3' THEN "
         "'五折%_''' WHEN 'S2' THEN '五折 X' ELSE '' END");
    Search(NoteLike("%_'"), 2, &seen);
    EXPECT_EQ(form->Label_Condition->text().left(5), "查找条件：");
    EXPECT_EQ(form->SortText(), " ORDER BY A.SELL_ID,A.SELL_DATE,A.ENDPRODUCT_REAL_MONEY");
    EXPECT_EQ(Listed(), (QStringList{"D-2", "D-3"}));
    {
        ChoiceWatch watch;
        Select("R1");
        EXPECT_EQ(Listed(), QStringList{"D-3"});
        Select("G001");
        EXPECT_EQ(Listed(), (QStringList{"D-2", "D-3"}));
        EXPECT_EQ(watch.asked, QStringList{});
    }
    // A cancelled search changes nothing.
    Search({});
    EXPECT_EQ(Listed(), (QStringList{"D-2", "D-3"}));
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
}

TEST_F(SalesListWindow, ARegionGoneInAnotherSeatListsNothing) {
    Open(AllData(), 0);
    Expand("G001");
    Exec("DELETE FROM QX_CLIENT_REGION_TABLE WHERE CLIENT_REGION_ID IN ('R1', 'R11', 'R111')");
    Exec("UPDATE QX_CLIENT_TABLE SET CLIENT_REGION_ID = 'R2' WHERE CLIENT_REGION_ID LIKE 'R1%'");
    Select("R1");
    EXPECT_EQ(Listed(), QStringList{});
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
}

TEST_F(SalesListWindow, UnverifiedAndOwingRowsAreColoured) {
    Open(AllData(), 2);
    ASSERT_EQ(Listed(), (QStringList{"D-1", "D-2", "D-3", "D-4"}));
    TQXNDBGrid* grid = form->DBGrid1;
    grid->resize(900, 300);
    // Away from the rows looked at.
    grid->setCurrentIndex(grid->model()->index(0, grid->ColumnOf("STATUS")));
    const QImage img = grid->viewport()->grab().toImage();
    auto background = [&](int row) {
        const QRect cell = grid->visualRect(grid->model()->index(row, grid->ColumnOf("STATUS")));
        return img.pixelColor(cell.right() - 2, cell.top() + 2);
    };
    // D-2 verified and owing, D-3 unverified, D-4 unverified; D-1 (row 0)
    // is selected.
    EXPECT_EQ(background(1), QColor(255, 215, 215));
    EXPECT_EQ(background(2), QColor(255, 210, 255));
    EXPECT_EQ(background(3), QColor(255, 210, 255));
    Exec("UPDATE QX_CLIENT_BUY_TABLE SET ENDPRODUCT_OWE_MONEY = 0 WHERE SELL_RECORD_ID = 'S3'");
    Search(AllData(), 2);
    const QImage paid = grid->viewport()->grab().toImage();
    const QRect cell = grid->visualRect(grid->model()->index(1, grid->ColumnOf("STATUS")));
    EXPECT_NE(paid.pixelColor(cell.right() - 2, cell.top() + 2), QColor(255, 215, 215));
}

TEST_F(SalesListWindow, TheFooterSumsTheListedAmounts) {
    Open(AllData(), 2);
    TQXNDBGrid* grid = form->DBGrid1;
    EXPECT_EQ(grid->FooterText(grid->ColumnOf("ENDPRODUCT_REAL_MONEY")), "1000");
    EXPECT_EQ(grid->FooterText(grid->ColumnOf("ENDPRODUCT_PAY_MONEY")), "170");
    EXPECT_EQ(grid->FooterText(grid->ColumnOf("SELL_DATE")), "4");
    EXPECT_EQ(grid->FooterText(grid->ColumnOf("STATUS")), "合计:");
}

TEST_F(SalesListWindow, AVerificationSetsTheClientsTotals) {
    Open(AllData(), 2);
    ASSERT_TRUE(OnSale("S4"));
    WhenModalUp([](QWidget* w) {
        auto* s = qobject_cast<TSetStatusForm*>(w);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->QXComboBox1->currentText(), "已审核");
        s->Button_ok->click();
    });
    form->button_checkClick();
    EXPECT_EQ(form->Query->FieldByName("STATUS")->AsString(), "已审核");
    EXPECT_EQ(Get("SELECT CLIENT_REAL_MONEY || ' ' || CLIENT_PAY_MONEY || ' ' || CLIENT_OWE_MONEY FROM "
                  "QX_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'K4'"),
              "400.0 20.0 380.0");
    EXPECT_EQ(Column("S4", "VERIFY_NAME"), "张三");
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
}

TEST_F(SalesListWindow, ADeleteRunsTheCascadeWithTheListsWording) {
    Exec("INSERT INTO QX_CLIENT_BUY_ADJUNCT_TABLE (SELL_RECORD_ID, ADJUNCT_ORDER, ADJUNCT_NAME) VALUES ('S4', 1, "
         "'鼠标'), ('S1', 1, '键盘')");
    struct Case {
        const char* sale;
        const char* setUp;
        const char* prompt;
    } cases[] = {
        {"S1", "INSERT INTO QX_CLIENT_PAY_MONEY_TABLE (SELL_RECORD_ID, PAY_RECORD_ID, CLIENT_RECORD_ID) VALUES "
               "('S1', 'P9', 'K1')",
         "有该产品的付款记录，该产品不能删除"},
        {"S4", "CREATE TRIGGER FAIL BEFORE DELETE ON QX_CLIENT_BUY_ADJUNCT_TABLE BEGIN SELECT RAISE(ABORT, 'x'); END",
         "有该产品的配件记录删除过程发生错误"},
    };
    Open(AllData(), 2);
    for (const Case& c : cases) {
        rec->Clear();
        Exec(QString::fromUtf8(c.setUp));
        ASSERT_TRUE(OnSale(c.sale));
        form->Query->SkipDeleteQuestion = true;
        RunGuarded(form.get(), [this] { form->Query->DeleteRecord(); });
        EXPECT_EQ(rec->Texts(), QStringList{QString::fromUtf8(c.prompt)}) << c.sale;
        EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_CLIENT_BUY_TABLE WHERE SELL_RECORD_ID = ?", {c.sale}), "1");
        EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_CLIENT_BUY_ADJUNCT_TABLE WHERE SELL_RECORD_ID = ?", {c.sale}), "1");
    }
    Exec("DROP TRIGGER FAIL");
    rec->Clear();
    ASSERT_TRUE(OnSale("S4"));
    form->Query->SkipDeleteQuestion = true;
    form->Query->DeleteRecord();
    EXPECT_EQ(Listed(), (QStringList{"D-1", "D-2", "D-3"}));
    EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_CLIENT_BUY_ADJUNCT_TABLE WHERE SELL_RECORD_ID = 'S4'"), "0");
}

TEST_F(SalesListWindow, PrintingHandsTheChooserTheListAndCostOnlyWithTheCurrencyRight) {
    for (const bool currency : {true, false}) {
        Grant(currency ? "是是是是是是是" : "是是是是是是否");
        ScopedPrintChooserRecorder chooser;
        Open(AllData(), 2);
        form->button_print->trigger();
        ASSERT_EQ(chooser.requests.size(), 1);
        const TPrintTableRequest& r = chooser.requests[0];
        EXPECT_EQ(r.PrintIndex, "ClientEndproductForm");
        EXPECT_EQ(r.NewTemplateCaption, "设置产品销售资料报表(报表模版)");
        EXPECT_EQ(r.NewTemplateType, 1);
        EXPECT_EQ(r.MasterDataSet, "M,ClientEndproductForm.Query");
        EXPECT_EQ(r.DataSetNamed("ClientEndproductForm.Query"), form->Query);
        EXPECT_EQ(r.MasterQuery, form->Query);
        EXPECT_TRUE(r.ExcelEnabled);
        EXPECT_EQ(r.ExcelDataSet, form->Query);
        EXPECT_EQ(r.ExcelReportName, "产品销售资料报表");
        EXPECT_TRUE(r.ExcelSerial);
        QStringList exported, printed;
        for (const TExcelFieldName& f : r.ExcelColumns) exported << f.FieldName;
        for (const TPrintFields& f : r.PrintFieldsM)
            if (!f.FieldName.isEmpty()) printed << f.FieldName + "/" + f.DataSetAlias;
        const int owed = int(exported.indexOf("ENDPRODUCT_OWE_MONEY"));
        ASSERT_GE(owed, 0);
        EXPECT_EQ(exported.value(owed + 1), currency ? "ENDPRODUCT_COST_MONEY" : "ENDPRODUCT_SERIAL_ID");
        EXPECT_EQ(exported.contains("ENDPRODUCT_GAIN_MONEY"), currency);
        EXPECT_EQ(exported.size(), currency ? 31 : 29);
        EXPECT_EQ(printed.size(), 29);
        EXPECT_EQ(printed.value(2), "CLIENT_ID/D");
        EXPECT_FALSE(printed.contains("ENDPRODUCT_COST_MONEY/D"));
    }
}

TEST_F(SalesListWindow, TheInstalledTemplatePreviewsTheListedSales) {
    RunContext.Company = QStringLiteral("示例公司");
    Exec("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_ID, PRINT_INDEX, PRINT_NAME, PRINT_TYPE) VALUES "
         "('200900000009', 'ClientEndproductForm', '产品销售资料报表', 'M')");
    Open(AllData(), 2);
    Expand("G001");
    Select("R2");
    ASSERT_EQ(Listed(), QStringList{"D-2"});
    Exec("UPDATE QX_CLIENT_BUY_TABLE SET ENDPRODUCT_NAME = '笔记本' WHERE SELL_RECORD_ID = 'S3'");
    Search(AllData(), 2);
    Select("R1");
    ASSERT_EQ(Listed(), (QStringList{"D-1", "D-3", "D-4"}));
    const QList<QStringList> pages =
        PreviewThroughChooser(QStringLiteral("产品销售资料报表"), [this] { form->button_printClick(); });
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0].mid(0, 3),
              (QStringList{"产品销售资料报表", "示例公司|打印日期:|" + QDate(2026, 5, 6).toString("yyyy-MM-dd"),
                           "序号|状态|销售日期|客户名称|产品名称|产品数量|实售金额|已付金额|未付金额"}));
    ASSERT_EQ(pages[0].size(), 7) << pages[0].join('\n').toStdString();
    EXPECT_EQ(pages[0][3], "1|已审核|2026-05-01|客户C2|电脑'%_|1|100|100|0");
    EXPECT_EQ(pages[0][4], "2|未审核|2026-05-02|客户C1|电脑'%_|1|300|0|300");
    EXPECT_EQ(pages[0][5], "3|未审核|2026-05-01|客户C4|电脑'%_|1|400|20|380");
    EXPECT_TRUE(rec->Texts().isEmpty()) << rec->Texts().join('|').toStdString();
}

// The window's edit right, not its add right, lets the documents change.
TEST_F(SalesListWindow, TheDocumentsChangeByTheEditRight) {
    for (const auto& [rights, mayChange] : {std::pair{"是否是是是是是", false}, std::pair{"否是是是是是是", true}}) {
        Grant(QString::fromUtf8(rights));
        Open(AllData(), 2);
        ASSERT_TRUE(OnSale("S3"));
        bool shown = false;
        WhenModalUp([&, mayChange = mayChange](QWidget* w) {
            auto* l = qobject_cast<TSelectAttachmentForm*>(w);
            ASSERT_TRUE(l) << w->metaObject()->className();
            shown = true;
            EXPECT_EQ(l->HandOver.OwnerId, "S3");
            EXPECT_EQ(l->HandOver.MayChange, mayChange);
            EXPECT_EQ(l->Rights.Add != 0, mayChange);
            EXPECT_FALSE(form->SpeedButton4->isEnabled());
            l->button_close->click();
        });
        form->SpeedButton4->click();
        EXPECT_TRUE(shown) << rights;
        EXPECT_TRUE(form->SpeedButton4->isEnabled());
    }
}

TEST_F(SalesListWindow, TheLinesGetTheListsQueryForTheirPrinting) {
    QList<TSaleAdjunctCall> calls;
    RegisterSaleOpeners([&](const TSaleAdjunctCall& call) { calls << call; });
    Open({});
    rec->Clear();
    form->SpeedButton3->click();
    EXPECT_EQ(rec->Texts(), QStringList{"没有没有客户购买产品记录"});
    Search(AllData(), 2);
    ASSERT_TRUE(OnSale("S3"));
    form->SpeedButton3->click();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].SellRecordId, "S3");
    EXPECT_EQ(calls[0].Master, form->Query);
    EXPECT_EQ(calls[0].SaleDataSet, form->Query);
    EXPECT_EQ(calls[0].SaleDataSetLine, "M,ClientEndproductForm.Query");
    RegisterSaleOpeners();
    RegisterClientRecordOpener(TClientRecordKind::Purchases, {});
}

TEST_F(SalesListWindow, ThePopupOpensForAddEditAndDoubleClickWithAddAndEditOff) {
    Open({});
    QStringList calls;
    RegisterSalePopup([&](const TSalePopupCall& call) {
        EXPECT_EQ(call.List, form.get());
        EXPECT_FALSE(form->button_add->isEnabled());
        EXPECT_FALSE(form->button_edit->isEnabled());
        calls << QString("%1%2").arg(call.Add).arg(call.Edit);
    });
    // An empty list: add and double click open it, edit does not.
    form->button_addClick();
    form->button_editClick();
    form->DBGrid1DblClick();
    EXPECT_EQ(calls, (QStringList{"10", "00"}));
    EXPECT_TRUE(form->button_add->isEnabled());
    Search(AllData(), 2);
    form->button_editClick();
    EXPECT_EQ(calls.value(2), "01");
    EXPECT_TRUE(form->button_edit->isEnabled());
}

TEST_F(SalesListWindow, TheStripsEmptyListPromptsAndTheSettingsButton) {
    RunContext.IsAdministrator = true;
    Open({});
    EXPECT_TRUE(form->Button_Other->isVisible());
    EXPECT_FALSE(form->Button_Other->isEnabled());
    EXPECT_EQ(form->Button_Other->text(), "设 置");
    struct Case {
        QPushButton* button;
        const char* prompt;
    } cases[] = {
        {form->SpeedButton1, "没有没有客户购买产品记录"},
        {form->SpeedButton4, "没有客户购买产品记录,不能有相关电子文档"},
        {form->SpeedButton2, "没有客户购买的产品记录，不能有产品销售收款记录"},
    };
    for (const Case& c : cases) {
        rec->Clear();
        c.button->click();
        EXPECT_EQ(rec->Texts(), QStringList{QString::fromUtf8(c.prompt)}) << c.prompt;
    }
    RunContext.IsAdministrator = false;
    Open({});
    EXPECT_FALSE(form->Button_Other->isVisible());
}

TEST_F(SalesListWindow, RemindersWaitForTheirOpener) {
    GrantProgramRights(t.Name(), QStringLiteral("客户服务管理"), QStringLiteral("事务提醒资料管理"), "是是是是是是是");
    RegisterClientRecordOpener(TClientRecordKind::Reminders, {});
    Open({});
    EXPECT_FALSE(form->SpeedButton6->isEnabled());
    QStringList opened;
    RegisterClientRecordOpener(TClientRecordKind::Reminders, [&](const TClientRecordCall& call) {
        opened << call.RecordId + " " + call.ClientId + " " + call.ClientName;
    });
    Open({});
    ASSERT_TRUE(form->SpeedButton6->isEnabled());
    rec->Clear();
    form->SpeedButton6->click();
    EXPECT_EQ(rec->Texts(), QStringList{"没有没有客户购买产品记录"});
    Search(AllData(), 2);
    ASSERT_TRUE(OnSale("S3"));
    form->SpeedButton6->click();
    EXPECT_EQ(opened, QStringList{"K3 C3 客户C3"});
    RegisterClientRecordOpener(TClientRecordKind::Reminders, {});
}

TEST_F(SalesListWindow, ClientCaptionsComeFromTheFieldTableAndAnUncaptionedPhoneIsLeftOut) {
    Exec("DELETE FROM SYS_CLIENT_FIELD_TABLE WHERE FIELD_NAME = 'CLIENT_PHONE'");
    Exec("UPDATE SYS_CLIENT_FIELD_TABLE SET FIELD_DISPLAY_NAME = '会员号' WHERE FIELD_NAME = 'CLIENT_ID'");
    Open({});
    QStringList described;
    for (const TFieldsData& d : form->Descriptions()) described << d.FieldName;
    EXPECT_FALSE(described.contains("CLIENT_PHONE"));
    EXPECT_TRUE(described.contains("CLIENT_ADD"));
    EXPECT_EQ(described.size(), 33);
    EXPECT_EQ(ShownCaptions(form->DBGrid1).mid(0, 4), (QStringList{"状态", "销售日期", "会员号", "客户名称"}));
    for (const TPrintFields& f : form->PrintFields()) EXPECT_NE(f.FieldName, "CLIENT_PHONE");
    EXPECT_EQ(RunContext.ClientIdCaption, "会员号");
    // An empty field table: the built-in captions, every client column.
    Exec("DELETE FROM SYS_CLIENT_FIELD_TABLE");
    Open({});
    EXPECT_EQ(form->Descriptions().size(), 34);
    EXPECT_EQ(ShownCaptions(form->DBGrid1).mid(2, 2), (QStringList{"客户编号", "客户名称"}));
}

TEST_F(SalesListWindow, TheMainWindowOpensItByItsFormName) {
    TLaunchTable table;
    RegisterSaleWindows(table);
    RunContext.MainClientWidth = 1000;
    RunContext.MainClientHeight = 700;
    std::unique_ptr<QWidget> w(table.Create(QStringLiteral("ClientEndproductForm"), nullptr));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->size(), QSize(990, 665));
    RunContext.MainClientWidth = 0;
    RunContext.MainClientHeight = 0;
}

}  // namespace
