// The gift statistics: the totals statement of both groupings as data, the
// totals on a fixture (regions with sub-regions, a deleted client, both
// statuses, a quote, empty and negative amounts), the order questions, a
// search closing both results, the detail list behind a total row and the
// two printed reports.
#include "CareTestSupport.h"
#include "XlsxReadBack.h"

#include "care/CardGiftQueryFormUnit.h"
#include "care/GiftTotalsReportUnit.h"
#include "care/GiftTotalsRules.h"
#include "care/SelectClientGiftShowFormUnit.h"
#include "core/QXExcelUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/search/FindFormDialogUnit.h"
#include "framework/search/QXFindFormUnit.h"
#include "framework/trees/QXTreeViewUnit.h"
#include "platform/bandreport/Document.h"
#include "reports/fixed/PrevFormUnit.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using GiftTotals::TGrouping;

// Fixture shared by the tests below. The constructor fills the region, client and gift tables, and
// Open then brings up the window with its first search answered. Dialogs are modal steps, so a
// test arms the answer (AnswerChoice, AnswerFind, WhenPreviewed) before the click that raises the
// dialog. Results are read back as plain strings through Rows and Footer.
class GiftTotalsTest : public CareTest {
protected:
    GiftTotalsTest() {
        GrantProgram("数据统计报表", "客户礼品赠送统计报表", "是是是是是是是");
        // Exports land in a directory of this fixture, which QTemporaryDir deletes together with
        // it.
        RunContext.TempFolder = out.path();
        // Exported workbooks are noted in `opened` instead of being started in a spreadsheet
        // program. The lambda holds `this`, so it must be gone before the members are destroyed;
        // the destructor body puts the former opener back in time.
        previous = SetSpreadsheetOpener([this](const QString& path) {
            opened << path;
            return true;
        });
        // 东区 with 东一区 below it, 西区 beside it.
        Exec(
            "INSERT INTO QX_CLIENT_REGION_TABLE (CLIENT_REGION_ID, PRIOR_ID, CLIENT_REGION_NAME, ORDER_ID) VALUES "
            "('R1', 'G001', '东区', '1'), ('R11', 'R1', '东一区', '1'), ('R2', 'G001', '西区', '2')");
        AddClient("K1", "0001", "甲公司");
        AddClient("K2", "0002", "O'Neil 100%");
        AddClient("K3", "0003", "丙公司");
        // K1 sits in the sub-region R11, not in R1 itself, so a query on R1 finds its gifts only
        // if the sub-regions are included.
        Exec("UPDATE QX_CLIENT_TABLE SET CLIENT_REGION_ID = 'R11' WHERE CLIENT_RECORD_ID = 'K1'");
        Exec("UPDATE QX_CLIENT_TABLE SET CLIENT_REGION_ID = 'R2' WHERE CLIENT_RECORD_ID = 'K2'");
        Exec("UPDATE QX_CLIENT_TABLE SET CLIENT_REGION_ID = 'R1' WHERE CLIENT_RECORD_ID = 'K3'");
        // Both statuses count; the client K9 is gone, its record counts
        // nowhere.
        Gift("1", "K1", "2026-01-05", "茶叶", 2, 6, "未赠送");
        // 0.1 here and 0.2 in the next record share one gift name: a plain sum of doubles would
        // give 0.30000000000000004, so the expected 0.3 shows that the sum is exact.
        Gift("2", "K1", "2026-01-06", "花篮", 1, 0.1, "已赠送");
        Gift("3", "K2", "2026-01-02", "花篮", 1, 0.2, "未赠送");
        // The apostrophe in the name would end a quoted SQL literal, the missing quantity must not
        // spoil the row, and the negative value must lower the total.
        Gift("4", "K2", "2026-01-03", "Tom's 茶", QVariant(), -2.5, "已赠送");
        // A null name: the record adds nothing to GIFT_COUNT but its quantity 3 and value 5 still
        // enter the sums.
        Gift("5", "K3", "2026-01-04", QVariant(), 3, 5, "未赠送");
        Gift("6", "K3", "2026-01-07", "茶叶", 1, QVariant(), "已赠送");
        Gift("7", "K9", "2026-01-01", "茶叶", 9, 100, "未赠送");
    }
    ~GiftTotalsTest() override { SetSpreadsheetOpener(std::move(previous)); }

    // Values are bound, not pasted into the text, so quotes need no escaping; a default QVariant()
    // stores NULL in the column.
    void Gift(const QString& id, const QString& client, const QString& date, const QVariant& name,
              const QVariant& number, const QVariant& money, const QString& status) {
        Exec(
            "INSERT INTO QX_CLIENT_GIFT_TABLE (GIFT_ID, CLIENT_RECORD_ID, GIFT_DATE, GIFT_NAME, GIFT_NUMBER, "
            "GIFT_MONEY, STATUS) VALUES (?, ?, ?, ?, ?, ?, ?)",
            {id, client, date, name, number, money, status});
    }
    // Goes through the form on each call, so it may be used only once Open has created the form.
    TQXFindForm* Find() { return form->FindFormDialog->Window(); }
    // Answers the next search dialog: all data, a client name, or cancel.
    void AnswerFind(const QString& clientName = {}, bool cancel = false) {
        // The zero timer fires when an event loop next runs, which is the dialog's own loop, so
        // this must be called before the action that opens the search. The arguments are captured
        // by value because the call has returned by then.
        QTimer::singleShot(0, [this, clientName, cancel] {
            (void)QTest::qWaitForWindowExposed(Find());
            if (cancel) {
                Find()->CloseButton->click();
                return;
            }
            if (clientName.isEmpty()) {
                Find()->AllDataButton->click();
                return;
            }
            // Builds the condition "client name equals clientName". The field is looked up by the
            // caption configured in RunContext, not by a fixed text.
            Find()->ComboBox1->setCurrentIndex(Find()->ComboBox1->findText(RunContext.ClientNameCaption));
            Find()->ComboBox2->setCurrentIndex(Find()->ComboBox2->findText("等于"));
            Find()->TextEdit->setText(clientName);
            Find()->DownButton->click();
            Find()->SureButton->click();
        });
    }
    // The window opened: the first search answered with all data and the
    // order with `option`, or cancelled.
    void Open(bool search = true, int option = 1, TOffered* seen = nullptr) {
        // A first search in the by-gift grouping asks for the order, while a cancelled one asks
        // nothing; an answer armed for the cancelled case would be left waiting for a dialog that
        // does not come.
        if (search) AnswerChoice(option, seen);
        form.reset(TForm::Create<TCardGiftQueryForm>());
        // Armed before show(), because showing the window starts the first search.
        AnswerFind({}, !search);
        form->show();
    }
    // The rows of a grouping: key, count, quantity, value, "|" between.
    QStringList Rows(TGrouping grouping) {
        // Reads the query behind the grid, so the rows come in the order of the statement. A null
        // becomes an empty cell: a gift without a quantity gives "Tom's 茶|1||-2.5". By client the
        // key is the name, although the rows are grouped by number and name.
        TQXQuery* q = form->QueryOf(grouping);
        const QString key = grouping == TGrouping::ByGift ? "GIFT_NAME" : "CLIENT_NAME";
        QStringList rows;
        for (int r = 0; r < q->RecordCount(); ++r) {
            QStringList cells;
            for (const QString& column : {key, QString("GIFT_COUNT"), QString("GIFT_NUMBER"), QString("GIFT_MONEY")})
                cells << q->ValueAt(r, q->FieldByName(column)->Index()).toString();
            rows << cells.join('|');
        }
        return rows;
    }
    static QString FooterOf(TQXNDBGrid* grid, const char* column) {
        return grid->FooterText(grid->ColumnOf(QString::fromLatin1(column)));
    }
    // The default columns are those of the totals grids; the detail list passes its own, since it
    // has no GIFT_COUNT column.
    static QStringList Footer(TQXNDBGrid* grid, std::initializer_list<const char*> columns = {
                                                    "GIFT_COUNT", "GIFT_NUMBER", "GIFT_MONEY"}) {
        QStringList texts;
        for (const char* column : columns) texts << FooterOf(grid, column);
        return texts;
    }

    std::unique_ptr<TCardGiftQueryForm> form;
    QTemporaryDir out;
    // Paths handed over by the export, in order. A test that exports more than once clears it in
    // between.
    QStringList opened;
    // The opener found at construction, moved back by the destructor so that later tests do not
    // call into a dead fixture.
    TSpreadsheetOpener previous;
};

// Expected text up to the point where region and search are appended. NULLIF turns an empty name
// into null and COUNT skips nulls, so nameless gifts are not counted. The join on CLIENT_RECORD_ID
// drops records whose client is gone, such as gift 7 of K9.
const QString kGiftBase =
    "SELECT A.GIFT_NAME,COUNT(NULLIF(A.GIFT_NAME,'')) AS GIFT_COUNT,CAST(QX_MONEY_SUM(A.GIFT_NUMBER) AS REAL) AS "
    "GIFT_NUMBER,CAST(QX_MONEY_SUM(A.GIFT_MONEY) AS REAL) AS GIFT_MONEY FROM QX_CLIENT_GIFT_TABLE A,QX_CLIENT_TABLE B "
    "WHERE A.CLIENT_RECORD_ID = B.CLIENT_RECORD_ID";
// Counts gift names here too, not records: K3 has two gifts, one without a name, and gets count 1
// with quantity 3 + 1 = 4.
const QString kClientBase =
    "SELECT B.CLIENT_ID,B.CLIENT_NAME,COUNT(NULLIF(A.GIFT_NAME,'')) AS GIFT_COUNT,CAST(QX_MONEY_SUM(A.GIFT_NUMBER) AS "
    "REAL) AS GIFT_NUMBER,CAST(QX_MONEY_SUM(A.GIFT_MONEY) AS REAL) AS GIFT_MONEY FROM QX_CLIENT_GIFT_TABLE A,"
    "QX_CLIENT_TABLE B WHERE A.CLIENT_RECORD_ID = B.CLIENT_RECORD_ID";

}  // namespace

// Compares the whole text, blanks included, so a changed space in a fragment fails here.
// RegionFilter reads the regions of the fixture: R1 is passed alone, yet R11 appears among the
// parameters.
TEST_F(GiftTotalsTest, TheStatementJoinsRegionAndSearchWithTheirBlanksAndBindsEveryValue) {
    const TSqlCondition search{"(B.CLIENT_NAME = ?)", {"O'Neil 100%"}};
    // Entries are indexed from 0: [1] is the order by count and, for clients, [3] the order by
    // value.
    const QString giftOrder = GiftTotals::OrderEntries(TGrouping::ByGift)[1].OrderBy;
    const QString clientOrder = GiftTotals::OrderEntries(TGrouping::ByClient)[3].OrderBy;
    struct Case {
        TGrouping grouping;
        const char* region;
        TSqlCondition find;
        QString order;
        QString text;
        // Placeholders are positional, so the parameters must follow the text: region first, then
        // search. For R1 with a name the three marks take "R1", "R11" and "O'Neil 100%".
        QVariantList params;
    };
    // Covers the three forms of the region filter: the top node G001 adds no condition, a region
    // without children compares with one value, and a region with children adds an IN list. Region
    // and search together, or either alone, must each give a well-formed WHERE.
    const Case cases[] = {
        {TGrouping::ByGift, "G001", {}, "", kGiftBase + " GROUP BY A.GIFT_NAME ", {}},
        {TGrouping::ByGift,
         "G001",
         search,
         giftOrder,
         kGiftBase +
             "  AND  (B.CLIENT_NAME = ?) GROUP BY A.GIFT_NAME  ORDER BY GIFT_COUNT DESC,A.GIFT_NAME,GIFT_MONEY DESC",
         {"O'Neil 100%"}},
        {TGrouping::ByGift, "R2", {}, "", kGiftBase + "  AND   B.CLIENT_REGION_ID = ?  GROUP BY A.GIFT_NAME ", {"R2"}},
        {TGrouping::ByClient,
         "R1",
         search,
         clientOrder,
         kClientBase +
             "  AND   (B.CLIENT_REGION_ID = ? OR B.CLIENT_REGION_ID IN (?))  AND (B.CLIENT_NAME = ?) GROUP BY "
             "B.CLIENT_ID,B.CLIENT_NAME  ORDER BY GIFT_MONEY DESC,B.CLIENT_ID,GIFT_NUMBER DESC",
         {"R1", "R11", "O'Neil 100%"}},
        {TGrouping::ByClient,
         "R11",
         {},
         "",
         kClientBase + "  AND   B.CLIENT_REGION_ID = ?  GROUP BY B.CLIENT_ID,B.CLIENT_NAME ",
         {"R11"}},
    };
    for (const Case& c : cases) {
        const TSqlCondition s =
            GiftTotals::TotalsStatement(c.grouping, GiftTotals::RegionFilter(c.region), c.find, c.order);
        EXPECT_EQ(s.text, c.text) << c.region;
        EXPECT_EQ(s.params, c.params) << c.region;
    }
    // A cancelled first search: no gift record meets the condition.
    EXPECT_EQ(GiftTotals::EmptyStatement(TGrouping::ByGift, "").text,
              kGiftBase + "  AND  (1 = 0) GROUP BY A.GIFT_NAME ");
}

// The rule in the table: by gift, a search asks whatever the order is and showing does not ask; by
// client, both ask only while no order has been chosen.
TEST_F(GiftTotalsTest, TheOrdersAndWhenTheyAreAsked) {
    EXPECT_EQ(GiftTotals::OrderEntries(TGrouping::ByGift)[0].OrderBy,
              " ORDER BY A.GIFT_NAME,GIFT_NUMBER DESC,GIFT_MONEY DESC");
    EXPECT_EQ(GiftTotals::OrderEntries(TGrouping::ByClient)[0].OrderBy,
              " ORDER BY B.CLIENT_ID,GIFT_NUMBER DESC,GIFT_MONEY DESC");
    struct Case {
        TGrouping grouping;
        const char* order;
        bool atSearch;
        bool atShowing;
    };
    const Case cases[] = {{TGrouping::ByGift, "", true, false},
                          {TGrouping::ByGift, " ORDER BY GIFT_COUNT DESC", true, false},
                          {TGrouping::ByClient, "", true, true},
                          {TGrouping::ByClient, " ORDER BY B.CLIENT_ID", false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(GiftTotals::SearchAsksOrder(c.grouping, c.order), c.atSearch) << c.order;
        EXPECT_EQ(GiftTotals::ShowingAsksOrder(c.grouping, c.order), c.atShowing) << c.order;
    }
    // A closed question keeps the previous order.
    EXPECT_EQ(GiftTotals::ChosenOrder(TGrouping::ByGift, 0, " ORDER BY X"), " ORDER BY X");
    // Answers count from 1 and 0 means closed, so answer 4 picks entry [3], the order by value.
    EXPECT_EQ(GiftTotals::ChosenOrder(TGrouping::ByClient, 4, ""),
              " ORDER BY GIFT_MONEY DESC,B.CLIENT_ID,GIFT_NUMBER DESC");
}

// Switches the region in both groupings. Only the first showing by client needs an order answer;
// choosing G001 afterwards reloads the rows with the order already kept.
TEST_F(GiftTotalsTest, TotalsByGiftAndByClientUnderTheTopNodeAndARegion) {
    Open(true, 1);
    ASSERT_TRUE(form->DBGrid1->isVisible());
    // By name; the record without a name is counted in no GIFT_COUNT but
    // summed; the value of 0.1 and 0.2 is summed exactly.
    EXPECT_EQ(Rows(TGrouping::ByGift), (QStringList{"|0|3|5", "Tom's 茶|1||-2.5", "花篮|2|2|0.3", "茶叶|2|3|6"}));
    // Five named gifts, quantity 3 + 2 + 3 = 8 with the null left out, and value 5 - 2.5 + 0.3 + 6
    // = 8.8.
    EXPECT_EQ(Footer(form->DBGrid1), (QStringList{"5", "8", "8.8"}));
    SelectNode(form->TreeView1, "R1");
    // R1 covers K3 directly and K1 through R11. K2 in R2 drops out, which removes "Tom's 茶" and
    // takes 0.2 off 花篮, leaving 0.1.
    EXPECT_EQ(Rows(TGrouping::ByGift), (QStringList{"|0|3|5", "花篮|1|1|0.1", "茶叶|2|3|6"}));

    AnswerChoice(1);
    form->RadioButton2->click();
    ASSERT_TRUE(form->DBGrid2->isVisible());
    EXPECT_FALSE(form->DBGrid1->isVisible());
    EXPECT_EQ(Rows(TGrouping::ByClient), (QStringList{"甲公司|2|3|6.1", "丙公司|1|4|5"}));
    SelectNode(form->TreeView1, "G001");
    // For O'Neil the value is 0.2 - 2.5 = -2.3, and the quantity is 1 because the other gift has
    // none.
    EXPECT_EQ(Rows(TGrouping::ByClient), (QStringList{"甲公司|2|3|6.1", "O'Neil 100%|2|1|-2.3", "丙公司|1|4|5"}));
    // The footer of the name column holds the number of clients, not a sum.
    EXPECT_EQ(FooterOf(form->DBGrid2, "CLIENT_NAME"), "3");
    // The recorder collects the messages shown; an empty list means that none came up during the
    // whole run.
    EXPECT_TRUE(rec->Texts().isEmpty()) << rec->Texts().join('|').toStdString();
}

// Follows both orders through a session. A question nobody has armed an answer for is not
// expected, so the steps without AnswerChoice matter as much as those with it.
TEST_F(GiftTotalsTest, TheOrderQuestionsAskedAndNotAsked) {
    // A cancelled first search: an empty by-gift grid, no question.
    Open(false);
    // After a cancel the query is open with no rows, as the statement with (1 = 0) gives it,
    // rather than closed.
    ASSERT_TRUE(form->Query->Active());
    EXPECT_TRUE(form->Query->IsEmpty());
    EXPECT_EQ(form->QX3DLabel1->text(), "查找条件：");

    // A search in the by-gift grouping asks the by-gift order every time.
    TOffered seen;
    AnswerChoice(4, &seen);
    AnswerFind();
    form->button_findClick();
    EXPECT_EQ(seen.caption, "排序选择窗口");
    EXPECT_EQ(seen.items, (QStringList{"按礼品名称排序", "按赠送次数排序", "按赠送数量排序", "按礼品价值排序"}));
    // Ordered by value, 茶叶 with 6 comes before the nameless gift with 5.
    EXPECT_EQ(Rows(TGrouping::ByGift).value(0), "茶叶|2|3|6");
    // Closed: the previous order stays.
    AnswerChoice(0);
    AnswerFind();
    form->button_findClick();
    EXPECT_EQ(form->GiftOrder, GiftTotals::OrderEntries(TGrouping::ByGift)[3].OrderBy);

    // The by-client order is asked when the grouping is first shown, then
    // neither when it is shown again nor at a search in it.
    TOffered client;
    AnswerChoice(2, &client);
    form->RadioButton2->click();
    EXPECT_EQ(client.items, (QStringList{"按客户编号排序", "按赠送次数排序", "按赠送数量排序", "按礼品价值排序"}));
    // Ordered by count, 丙公司 with one named gift follows the two clients with two each.
    EXPECT_EQ(Rows(TGrouping::ByClient).value(2), "丙公司|1|4|5");
    form->RadioButton1->click();
    form->RadioButton2->click();
    AnswerFind();
    form->button_findClick();
    EXPECT_EQ(form->ClientOrder, GiftTotals::OrderEntries(TGrouping::ByClient)[1].OrderBy);
    EXPECT_EQ(Rows(TGrouping::ByClient).size(), 3);
    EXPECT_TRUE(rec->Texts().isEmpty()) << rec->Texts().join('|').toStdString();
}

TEST_F(GiftTotalsTest, ASearchInOneGroupingClosesTheOtherToo) {
    Open(true, 1);
    AnswerChoice(1);
    form->RadioButton2->click();
    // Loads the totals by client first; otherwise the closed query checked below could simply
    // never have been opened.
    ASSERT_EQ(Rows(TGrouping::ByClient).size(), 3);
    form->RadioButton1->click();
    // The search in the by-gift grouping narrows to one client; the totals
    // by client shown next are of that condition.
    AnswerChoice(1);
    AnswerFind("O'Neil 100%");
    form->button_findClick();
    EXPECT_EQ(Rows(TGrouping::ByGift), (QStringList{"Tom's 茶|1||-2.5", "花篮|1|1|0.2"}));
    // Closed, not reloaded: the new condition is applied when the grouping is next shown. The
    // client order survives, so the click below needs no order answer.
    EXPECT_FALSE(form->QueryClient->Active());
    form->RadioButton2->click();
    EXPECT_EQ(Rows(TGrouping::ByClient), QStringList{"O'Neil 100%|2|1|-2.3"});
    EXPECT_TRUE(form->QX3DLabel1->text().startsWith("查找条件：")) << form->QX3DLabel1->text().toStdString();
}

// The quote in a gift name and in a client name must pass from the total row into the detail
// query. The by-client case stands last because the window stays in that grouping once switched.
TEST_F(GiftTotalsTest, TheDetailListOfAGiftAndOfAClientWithAQuote) {
    Open(true, 1);
    struct Case {
        TGrouping grouping;
        // The empty key stands for the row whose gift name is null; it must lead to gift 5 and not
        // to an empty list.
        const char* key;  // the total row's key
        const char* header;
        QStringList ids;
        // A missing quantity shows as "0" in this footer, whereas the total row of the same gift
        // leaves the cell empty.
        QStringList footer;  // count, quantity, value
    };
    const Case cases[] = {
        {TGrouping::ByGift, "Tom's 茶", "礼品名称:Tom's 茶", {"4"}, {"1", "0", "-2.5"}},
        {TGrouping::ByGift, "", "礼品名称:", {"5"}, {"1", "3", "5"}},
        {TGrouping::ByClient, "O'Neil 100%", "客户编号:0002  客户名称:O'Neil 100%", {"3", "4"}, {"2", "1", "-2.3"}},
    };
    for (const Case& c : cases) {
        if (c.grouping == TGrouping::ByClient) {
            AnswerChoice(1);
            form->RadioButton2->click();
        }
        TQXQuery* q = form->QueryOf(c.grouping);
        const QString key = c.grouping == TGrouping::ByGift ? "GIFT_NAME" : "CLIENT_NAME";
        // Button1 takes its key from the current record of the grouping, so the row has to be
        // located before the click.
        ASSERT_TRUE(q->Locate({key}, {QString::fromUtf8(c.key)})) << c.key;
        QString header;
        QStringList ids, footer;
        // The hook receives the list as it opens and reads it while it is filled. It captures
        // locals of this pass by reference, so each pass sets a new one.
        form->OnDetailList = [&](TSelectClientGiftShowForm* list) {
            header = list->Label_Header->text();
            ids = ColumnValues(list->Query, "GIFT_ID");
            footer = Footer(list->DBGrid, {"GIFT_ID", "GIFT_NUMBER", "GIFT_MONEY"});
            // Closing is queued, not done at once, so that the list's event loop is running when
            // the click arrives; Button1->click() returns after that.
            QTimer::singleShot(0, list, [list] { list->button_close->click(); });
        };
        form->Button1->click();
        EXPECT_EQ(header, QString::fromUtf8(c.header));
        EXPECT_EQ(ids, c.ids) << c.key;
        EXPECT_EQ(footer, c.footer) << c.key;
        EXPECT_TRUE(form->Button1->isEnabled());
    }
    // One list, reloaded at each opening; read-only; the columns in the
    // list's order, the employee (no description) hidden.
    TSelectClientGiftShowForm* list = form->DetailList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ShownCaptions(list->DBGrid),
              (QStringList{"状态", "赠送编号", "赠送日期", RunContext.ClientIdCaption, RunContext.ClientNameCaption,
                           "礼品名称", "礼品单价", "赠送数量", "礼品价值", "备注", "审核人员", "审核日期", "修改人员",
                           "修改日期", "建档人员", "建档日期"}));
    for (QPushButton* b : {list->button_add, list->button_edit, list->button_delete, list->button_find,
                           list->Button_Print, list->button_save})
        EXPECT_FALSE(b->isVisibleTo(list)) << b->objectName().toStdString();
    EXPECT_TRUE(rec->Texts().isEmpty()) << rec->Texts().join('|').toStdString();
}

// The client is deleted while the list is open, so the list still shows a record whose client no
// longer exists. The button must answer with the message alone.
TEST_F(GiftTotalsTest, TheDetailListsRemindersOfAClientGoneMeanwhileOpenNothing) {
    Open(true, 1);
    ASSERT_TRUE(form->Query->Locate({"GIFT_NAME"}, {"茶叶"}));
    form->OnDetailList = [&](TSelectClientGiftShowForm* list) {
        QTimer::singleShot(0, list, [this, list] {
            Exec("DELETE FROM QX_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'K1'");
            list->SpeedButton2->click();
            list->button_close->click();
        });
    };
    form->Button1->click();
    EXPECT_EQ(rec->Texts(), QStringList{"数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据"});
}

TEST_F(GiftTotalsTest, PrintAndDetailOnAnEmptyGroupingDoNothing) {
    Open(false);
    form->button_print->trigger();
    form->Button1->click();
    // The list is created at its first opening, so a null pointer shows that the click did not get
    // as far as that.
    EXPECT_EQ(form->DetailList(), nullptr);
    EXPECT_TRUE(rec->Texts().isEmpty()) << rec->Texts().join('|').toStdString();
}

// The boundary where the rows fill the first page and leave no room for the totals: 34 records on
// page one, then a page with no records, 33 blank filler rows and the summary.
TEST_F(GiftTotalsTest, ThirtyFourTotalRowsGiveTwoPagesAndTheTotalsPrintWithTwoDecimals) {
    Exec("DELETE FROM QX_CLIENT_GIFT_TABLE");
    // The number is padded to two digits so that sorting by name gives 01 to 34. Only the first
    // gift has a value, hence the total 12.50.
    for (int k = 1; k <= 34; ++k)
        Gift(QString::number(k), "K1", "2026-01-05", QString("礼品%1").arg(k, 2, 10, QChar('0')), 1, k == 1 ? 12.5 : 0,
             "未赠送");
    Open(true, 1);
    std::unique_ptr<TPrevForm> preview =
        GiftTotalsPrevForm(nullptr, *form->Query, TGrouping::ByGift, "示例公司", "查找条件：客户名称 等于 甲");
    const BandReport::Document* d = preview->Document();
    ASSERT_EQ(d->PageCount(), 2);
    EXPECT_EQ(d->Pages()[0].records, 34);
    EXPECT_EQ(d->Pages()[1].records, 0);
    EXPECT_EQ(d->Pages()[1].Fillers(), 33);
    EXPECT_TRUE(d->Pages()[1].summary);
    // Counts are printed with two decimals as well, not just money.
    EXPECT_EQ(d->TotalText("count"), "34.00");
    EXPECT_EQ(d->TotalText("money"), "12.50");
    const QStringList pages = PdfPageTexts(preview.get());
    EXPECT_TRUE(pages.value(0).contains("礼品赠送数据统计报表")) << pages.value(0).toStdString();
    // The blanks of the condition passed in are absent from the text read back from the PDF, so
    // the expected text has none either.
    EXPECT_TRUE(pages.value(0).contains("查找条件：客户名称等于甲")) << pages.value(0).toStdString();
    // Count 34.00, quantity 34.00 and value 12.50, which run together because the page text has no
    // separators.
    EXPECT_TRUE(pages.value(1).contains("合计：34.0034.0012.50")) << pages.value(1).toStdString();
}

// Checks both sides of the limit: 32 bytes stay on one line at size 9, while 33 and 50 bytes take
// two lines at size 8.
TEST_F(GiftTotalsTest, AClientNameOf33BytesPrintsInTwoSmallerLines) {
    Exec("DELETE FROM QX_CLIENT_GIFT_TABLE");
    // Each name is built from a different character, so a printed text can be assigned to its
    // client by its first characters.
    const QString names[] = {OfBytes(32, QChar(0x4E00)), OfBytes(33, QChar(0x4E8C)), OfBytes(50, QChar(0x4E09))};
    for (int k = 0; k < 3; ++k) {
        Exec("UPDATE QX_CLIENT_TABLE SET CLIENT_NAME = ? WHERE CLIENT_RECORD_ID = ?",
             {names[k], QString("K%1").arg(k + 1)});
        Gift(QString::number(k + 1), QString("K%1").arg(k + 1), "2026-01-05", "茶叶", 1, 1, "未赠送");
    }
    Open(true, 1);
    // Order 1 sorts by client number, which puts K1, K2 and K3 at records 0, 1 and 2 as the cases
    // assume.
    AnswerChoice(1);
    form->RadioButton2->click();
    std::unique_ptr<TPrevForm> preview = GiftTotalsPrevForm(nullptr, *form->QueryClient, TGrouping::ByClient, "", "");
    struct Case {
        int record;
        int lines;
        double fontSize;
    };
    const Case cases[] = {{0, 1, 9}, {1, 2, 8}, {2, 2, 8}};
    const BandReport::PageContent page = preview->Document()->Content(0);
    for (const Case& c : cases) {
        const QString name =
            form->QueryClient->ValueAt(c.record, form->QueryClient->FieldByName("CLIENT_NAME")->Index()).toString();
        bool found = false;
        for (const BandReport::TextItem& t : page.texts) {
            // Keeps the name cell of this record and skips its number and figures. Three
            // characters suffice for the match, as a wrapped text no longer equals the name in one
            // piece.
            if (t.band != BandReport::BandKind::Detail || t.record != c.record || !t.text.startsWith(name.left(3)))
                continue;
            found = true;
            const QStringList lines = t.text.split(QRegularExpression("\r?\n"));
            EXPECT_EQ(lines.size(), c.lines) << c.record;
            // Joining the lines must give back the name, so the break neither drops nor adds a
            // character.
            EXPECT_EQ(lines.join(QString()), name) << c.record;
            EXPECT_EQ(t.fontSize, c.fontSize) << c.record;
        }
        // Without this, a page lacking the name would pass, since the checks in the loop would
        // never run.
        EXPECT_TRUE(found) << c.record;
    }
}

// Prints each grouping through the window and exports from the preview, so the stored margins and
// the workbook are checked along the real path.
TEST_F(GiftTotalsTest, TheExportAndTheStoredMarginsOfEachReport) {
    // The eight margins of the two reports differ, so a swapped side or the row of the other
    // report is noticed.
    Exec(
        "INSERT INTO SYS_PRINT_TABLE (PRINT_NAME, TOP_MARGIN, BUTTOM_MARGIN, LEFT_MARGIN, RIGHT_MARGIN) VALUES "
        "('RepGiftSum', 12, 8, 11, 9), ('RepClientGiftSum', 14, 6, 13, 7)");
    Open(true, 1);
    struct Case {
        TGrouping grouping;
        BandReport::Margins margins;
        const char* title;
        QStringList header;
        // The label stands in the column just before the figures: the second by gift, the third by
        // client, because that report has one key column more.
        QStringList totals;
    };
    const Case cases[] = {
        {TGrouping::ByGift,
         {12, 8, 11, 9},
         "礼品赠送数据统计报表",
         {"序号", "礼品名称", "赠送次数", "赠送数量", "礼品价值"},
         {"", "合计：", "5", "8", "8.8"}},
        {TGrouping::ByClient,
         {14, 6, 13, 7},
         "客户礼品赠送数据统计报表",
         {"序号", RunContext.ClientIdCaption, RunContext.ClientNameCaption, "赠送次数", "赠送数量", "礼品价值"},
         {"", "", "合计：", "5", "8", "8.8"}},
    };
    for (const Case& c : cases) {
        if (c.grouping == TGrouping::ByClient) {
            AnswerChoice(1);
            form->RadioButton2->click();
        }
        opened.clear();
        BandReport::Margins margins;
        // Must be set before the key press that opens the preview. The margins are copied out
        // here, while the preview exists.
        WhenPreviewed([&](TPrevForm* p) {
            margins = p->Document()->Layout().page.margins;
            p->btnExcel->trigger();
        });
        KeyTo(form.get(), Qt::Key_F11);
        EXPECT_EQ(margins, c.margins) << c.title;
        // An assertion, because opened[0] is read next and would be out of range after a failed
        // export.
        ASSERT_EQ(opened.size(), 1) << c.title;
        EXPECT_EQ(SheetName(opened[0]), QString::fromUtf8(c.title));
        const auto cells = SheetCells(opened[0]);
        // Figures are written as numbers: compared as the sheet shows them.
        auto row = [&](int r) {
            QStringList texts;
            for (int k = 0; k < c.header.size(); ++k) {
                // Column letters are counted from A, which covers the five or six columns here; a
                // single letter would end at Z.
                const QString v = cells.value(QString(QChar('A' + k)) + QString::number(r)).value;
                bool number = false;
                const double d = v.toDouble(&number);
                // Fifteen significant digits hide the binary remainder of a stored double, so 8.8
                // compares as "8.8". Headings and empty cells do not parse as numbers and stay as
                // they are.
                texts << (number ? QString::number(d, 'g', 15) : v);
            }
            return texts;
        };
        EXPECT_EQ(row(1), c.header) << c.title;
        // Header, the four or three rows, then the totals.
        const int rows = form->QueryOf(c.grouping)->RecordCount();
        // The header is row 1 and the data start at row 2, so the totals are at rows + 2: row 6
        // for four gifts, row 5 for three clients.
        EXPECT_EQ(row(rows + 2), c.totals) << c.title;
    }
}
