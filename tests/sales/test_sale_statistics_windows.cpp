// The sales and the payment statistics by keys on a small fixture, the
// questions answered from a script: the figures against a hand count, the
// cancelled first search, the sort questions, the rows behind a group of
// the shown grouping, and the printed reports read back.
#include "PreviewTexts.h"
#include "SalesTestSupport.h"

#include "WindowTestSupport.h"
#include "core/SettingTablesUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/search/FindFormDialogUnit.h"
#include "framework/search/QXFindFormUnit.h"

#include <vector>
#include "framework/trees/QXTreeViewUnit.h"
#include "platform/bandreport/Document.h"
#include "reports/fixed/PrevFormUnit.h"
#include "sales/ClientPayMomeyQueryFormUnit.h"
#include "sales/ClientSellQueryFormUnit.h"
#include "sales/SaleStatisticsReportUnit.h"
#include "sales/ShowClientEndproductFormUnit.h"
#include "sales/ShowClientPayMoneyFormUnit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

using SaleStatistics::TGrouping;
using SaleStatistics::TSubject;

// A text of `bytes` GBK bytes: Chinese characters, an ASCII letter for an
// odd count.
QString OfBytes(int bytes, QChar c = QChar(0x4E00)) {
    QString s(bytes / 2, c);
    if (bytes % 2) s += 'a';
    return s;
}

// Types T1 (电器) over T11 (电视); T2 (书籍). Regions R1 over R11; R2.
// Clients K1 甲公司 (R11), K2 乙公司 (R2). Sales of both statuses, one
// without a cost price and without a salesperson; a sale and a payment
// of a client that is gone.
class StatisticsWindows : public SalesTest {
protected:
    StatisticsWindows() {
        RunContext.UserId = "0001";
        RunContext.Company = "示例公司";
        RunContext.DateDescending = true;
        Grant("是是是是是是否");
        Exec(
            "INSERT INTO BOM_ENDPRODUCT_TYPE_TABLE (ENDPRODUCT_TYPE_ID, ENDPRODUCT_TYPE_NAME, PRIOR_ID, ORDER_ID) "
            "VALUES ('T1', '电器', 'G001', 2), ('T11', '电视', 'T1', 1), ('T2', '书籍', 'G001', 3)");
        Exec(
            "INSERT INTO QX_CLIENT_REGION_TABLE (CLIENT_REGION_ID, PRIOR_ID, CLIENT_REGION_NAME, ORDER_ID) VALUES "
            "('R1', 'G001', '东区', '1'), ('R11', 'R1', '东一区', '1'), ('R2', 'G001', '西区', '2')");
        Exec(
            "INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, CLIENT_ID, CLIENT_NAME) VALUES "
            "('K1', 'R11', '0001', '甲公司'), ('K2', 'R2', '0002', '乙公司')");
        Sale("S1", "K1", "T11", "电视", 2, 180, 100, 50, "王五", "已审核", "2026-03-01");
        Sale("S2", "K1", "T2", "书", 1, 30, 0, QVariant(), QVariant(), "未审核", "2026-03-02");
        Sale("S3", "K2", "T11", "电视", 1, 90, 90, 40, "王五", "未审核", "2026-03-03");
        Payment("P1", "K1", "2026-03-05", 100, "王五", "已审核");
        Payment("P2", "K2", "2026-03-05", 90, QVariant(), "未审核");
        Payment("P3", "K2", "2026-03-06", 0.5, "李四", "未审核");
        Payment("P9", "K9", "2026-03-06", 1000, "李四", "未审核");
    }
    void Grant(const QString& rights) {
        GrantProgramRights(t.Name(), "数据统计报表", "产品销售数据统计报表", rights);
        GrantProgramRights(t.Name(), "数据统计报表", "产品销售收款统计报表", rights);
    }
    void Sale(const QString& id, const QString& client, const QString& type, const QString& name, double number,
              double real, double paid, const QVariant& costPrice, const QVariant& person, const QString& status,
              const QString& date) {
        Exec(
            "INSERT INTO QX_CLIENT_BUY_TABLE (SELL_RECORD_ID, CLIENT_RECORD_ID, ENDPRODUCT_TYPE_ID, ENDPRODUCT_NAME, "
            "ENDPRODUCT_SELL_NUMBER, ENDPRODUCT_SELL_MONEY, ENDPRODUCT_REAL_MONEY, ENDPRODUCT_PAY_MONEY, "
            "ENDPRODUCT_OWE_MONEY, ENDPRODUCT_COST_PRICE, SELL_EMPLOYEE_NAME, STATUS, SELL_DATE) VALUES "
            "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {id, client, type, name, number, real, real, paid, real - paid, costPrice, person, status, date});
    }
    void Payment(const QString& id, const QString& client, const QString& date, double amount, const QVariant& person,
                 const QString& status) {
        Exec(
            "INSERT INTO QX_CLIENT_PAY_MONEY_TABLE (PAY_RECORD_ID, SELL_RECORD_ID, CLIENT_RECORD_ID, PAY_MONEY_DATE, "
            "PAY_MONEY_NUMBER, PAY_EMPLOYEE_NAME, STATUS) VALUES (?, 'S1', ?, ?, ?, ?, ?)",
            {id, client, date, amount, person, status});
    }

    TQXFindForm* Find() { return form->FindFormDialog->Window(); }
    // Answers the next search dialog: all data, a status, or cancel.
    void AnswerFind(const QString& status = {}, bool cancel = false) {
        QTimer::singleShot(0, [this, status, cancel] {
            (void)QTest::qWaitForWindowExposed(Find());
            if (cancel) return Find()->CloseButton->click();
            if (status.isEmpty()) return Find()->AllDataButton->click();
            Find()->ComboBox1->setCurrentIndex(Find()->ComboBox1->findText("状态"));
            Find()->ComboBox2->setCurrentIndex(Find()->ComboBox2->findText("等于"));
            Find()->ComboBox3->setCurrentIndex(Find()->ComboBox3->findText(status));
            Find()->DownButton->click();
            Find()->SureButton->click();
        });
    }
    template <typename Form>
    Form* Open(bool search, int option = 1, TOffered* seen = nullptr) {
        if (search) AnswerChoice(option, seen);
        auto* f = TForm::Create<Form>();
        form.reset(f);
        AnswerFind({}, !search);
        form->show();
        return f;
    }
    // The rows of a grouping: the given columns, "|" between.
    QStringList Rows(TGrouping grouping, const QStringList& columns) {
        TQXQuery* q = form->Sums.QueryOf(grouping);
        QStringList rows;
        for (int r = 0; r < q->RecordCount(); ++r) {
            QStringList cells;
            for (const QString& c : columns) cells << q->ValueAt(r, q->FieldByName(c)->Index()).toString();
            rows << cells.join('|');
        }
        return rows;
    }
    QStringList SaleRows(TGrouping grouping) {
        const QString key = grouping == TGrouping::First    ? "ENDPRODUCT_NAME"
                            : grouping == TGrouping::Client ? "CLIENT_NAME"
                                                            : "SELL_EMPLOYEE_NAME";
        return Rows(grouping, {key, "SELL_COUNT", "ENDPRODUCT_SELL_NUMBER", "ENDPRODUCT_REAL_MONEY",
                               "ENDPRODUCT_OWE_MONEY", "ENDPRODUCT_COST_MONEY", "ENDPRODUCT_GAIN_MONEY"});
    }
    // Drills into the current group; the list's heading and its rows' ids.
    std::pair<QString, QStringList> Drill(TClientSellQueryForm* f) {
        std::pair<QString, QStringList> seen{"(none)", {}};
        f->OnRowsList = [&](TShowClientEndproductForm* list) {
            seen = {list->Label_Heading->text(), ColumnValues(list->Query, "SELL_RECORD_ID")};
            QTimer::singleShot(0, list, [list] { list->button_close->click(); });
        };
        f->SpeedButton4->click();
        return seen;
    }
    std::pair<QString, QStringList> Drill(TClientPayMomeyQueryForm* f) {
        std::pair<QString, QStringList> seen{"(none)", {}};
        f->OnRowsList = [&](TShowClientPayMoneyForm* list) {
            seen = {list->Label_Heading->text(), ColumnValues(list->Query, "PAY_RECORD_ID")};
            QTimer::singleShot(0, list, [list] { list->button_close->click(); });
        };
        f->SpeedButton4->click();
        return seen;
    }

    std::unique_ptr<TSaleStatisticsForm> form;
};

}  // namespace

// Every status counts; the NULL cost price counts 0; the sale without a
// salesperson makes a group that counts 0; the client that is gone counts
// in no client group.
TEST_F(StatisticsWindows, SalesFiguresAgreeWithAHandCountInEachGrouping) {
    TOffered seen;
    auto* f = Open<TClientSellQueryForm>(true, 2, &seen);
    EXPECT_EQ(f->windowTitle(), "产品销售数据统计报表窗口");
    // Without the cost right: five options, the cost and profit hidden.
    EXPECT_EQ(seen.caption, "排序选择窗口");
    EXPECT_EQ(seen.items,
              (QStringList{"按销售数量排序", "按实售金额排序", "按优惠金额排序", "按未付金额排序", "按产品名称排序"}));
    EXPECT_FALSE(ShownCaptions(f->Grids[0]).contains("成本金额"));
    EXPECT_EQ(SaleRows(TGrouping::First), (QStringList{"电视|2|3|270|80|140|130", "书|1|1|30|30|0|30"}));
    EXPECT_EQ(f->Grids[0]->FooterText(f->Grids[0]->ColumnOf("ENDPRODUCT_REAL_MONEY")), "300");

    AnswerChoice(1);
    f->RadioButtons[1]->click();
    EXPECT_TRUE(f->Grids[1]->isVisible());
    EXPECT_FALSE(f->Grids[0]->isVisible());
    EXPECT_EQ(SaleRows(TGrouping::Client), (QStringList{"甲公司|2|3|210|110|100|110", "乙公司|1|1|90|0|40|50"}));
    AnswerChoice(5);
    f->RadioButtons[2]->click();
    EXPECT_EQ(SaleRows(TGrouping::Person), (QStringList{"|0|1|30|30|0|30", "王五|2|3|270|80|140|130"}));

    // An inner type node: the node and those below it.
    SelectNode(f->QXTreeView, "T1");
    EXPECT_EQ(SaleRows(TGrouping::Person), QStringList{"王五|2|3|270|80|140|130"});
    EXPECT_TRUE(rec->Texts().isEmpty()) << rec->Texts().join('|').toStdString();
}

// A cancelled first search: an empty product grid and an inert tree; the
// client grouping then runs, and its rows open although the product
// result is empty.
TEST_F(StatisticsWindows, ACancelledFirstSearchThenTheShownGroupingDrillsDown) {
    auto* f = Open<TClientSellQueryForm>(false);
    EXPECT_EQ(f->QX3DLabel1->text(), "查找条件：不显示资料");
    ASSERT_TRUE(f->Query->Active());
    EXPECT_TRUE(f->Query->IsEmpty());
    const QString before = f->Sums.LastStatement.text;
    SelectNode(f->QXTreeView, "T2");
    EXPECT_EQ(f->Sums.LastStatement.text, before);
    EXPECT_EQ(f->Sums.BuiltFor(TGrouping::First), "G001");
    // Nothing to drill or print in the empty product grid.
    EXPECT_EQ(Drill(f).first, "(none)");
    f->button_print->trigger();

    AnswerChoice(1);
    f->RadioButtons[1]->click();
    EXPECT_EQ(SaleRows(TGrouping::Client), QStringList{"甲公司|1|1|30|30|0|30"});
    EXPECT_EQ(Drill(f), (std::pair<QString, QStringList>{"客户编号:0001  客户名称:甲公司", {"S2"}}));
    EXPECT_TRUE(f->SpeedButton4->isEnabled());
    EXPECT_TRUE(f->Query->IsEmpty());
    EXPECT_TRUE(rec->Texts().isEmpty()) << rec->Texts().join('|').toStdString();
}

// The group without a salesperson lists its sale; a second search in the
// client grouping asks no sort; a search closes the shown result only.
TEST_F(StatisticsWindows, AKeylessGroupOpensItsRowsAndTheClientSortIsAskedOnce) {
    auto* f = Open<TClientSellQueryForm>(true, 1);
    AnswerChoice(1);
    f->RadioButtons[2]->click();
    ASSERT_TRUE(f->Sums.QueryOf(TGrouping::Person)->Locate({"SELL_EMPLOYEE_NAME"}, {QString()}));
    EXPECT_EQ(Drill(f), (std::pair<QString, QStringList>{"销售人员:", {"S2"}}));
    ASSERT_TRUE(f->Sums.QueryOf(TGrouping::Person)->Locate({"SELL_EMPLOYEE_NAME"}, {"王五"}));
    EXPECT_EQ(Drill(f).second, (QStringList{"S1", "S3"}));

    AnswerChoice(1);
    f->RadioButtons[1]->click();
    AnswerFind("未审核");
    f->button_findClick();  // no sort question comes
    EXPECT_EQ(SaleRows(TGrouping::Client), (QStringList{"乙公司|1|1|90|0|40|50", "甲公司|1|1|30|30|0|30"}));
    // The product result of the top node stays as it was opened.
    EXPECT_TRUE(f->Query->Active());
    f->RadioButtons[0]->click();
    EXPECT_EQ(SaleRows(TGrouping::First).size(), 2);
    EXPECT_EQ(SaleRows(TGrouping::First).value(0), "电视|2|3|270|80|140|130");
}

// Payments: a cancelled first search leaves an empty date grid and a
// live tree; the dates by the switch; a date group binds its date; the
// collector sort only with the cost right.
TEST_F(StatisticsWindows, PaymentsByDateClientAndCollector) {
    auto* f = Open<TClientPayMomeyQueryForm>(false);
    EXPECT_EQ(f->windowTitle(), "产品销售收款统计报表窗口");
    EXPECT_EQ(f->QX3DLabel1->text(), "查找条件：不显示资料");
    EXPECT_TRUE(f->Query->IsEmpty());
    EXPECT_EQ(Drill(f).first, "(none)");
    SelectNode(f->QXTreeView, "R2");
    const QStringList date{"PAY_MONEY_DATE", "PAY_COUNT", "PAY_MONEY_NUMBER"};
    // Still no date order: by the grouping's key only.
    EXPECT_EQ(Rows(TGrouping::First, date).size(), 2);
    SelectNode(f->QXTreeView, "G001");

    TOffered seen;
    AnswerChoice(1, &seen);
    AnswerFind();
    f->button_findClick();
    EXPECT_EQ(seen.items, (QStringList{"按收款日期排序", "按收款金额排序"}));
    EXPECT_EQ(Rows(TGrouping::First, date), (QStringList{"2026-03-06|1|0.5", "2026-03-05|2|190"}));
    f->Query->Last();
    EXPECT_EQ(Drill(f), (std::pair<QString, QStringList>{"收款日期:2026-03-05", {"P1", "P2"}}));

    RunContext.DateDescending = false;
    AnswerChoice(1);
    AnswerFind();
    f->button_findClick();
    EXPECT_EQ(Rows(TGrouping::First, date).value(0), "2026-03-05|2|190");

    // Without the cost right the collector search asks nothing; the
    // collectorless group opens its payment.
    AnswerChoice(2);
    f->RadioButtons[2]->click();
    const QStringList person{"PAY_EMPLOYEE_NAME", "PAY_COUNT", "PAY_MONEY_NUMBER"};
    EXPECT_EQ(Rows(TGrouping::Person, person), (QStringList{"王五|1|100", "|0|90", "李四|1|0.5"}));
    AnswerFind("未审核");
    f->button_findClick();
    EXPECT_EQ(Rows(TGrouping::Person, person), (QStringList{"|0|90", "李四|1|0.5"}));
    ASSERT_TRUE(f->Sums.QueryOf(TGrouping::Person)->Locate({"PAY_EMPLOYEE_NAME"}, {QString()}));
    EXPECT_EQ(Drill(f), (std::pair<QString, QStringList>{"收款人员:", {"P2"}}));
    EXPECT_TRUE(rec->Texts().isEmpty()) << rec->Texts().join('|').toStdString();
}

// While a search and its sort question are up the window is not painted
// (the answer replaces what it shows); afterwards it paints again whatever
// the answer: a confirmed search, a question closed without a choice, a
// cancelled search, a grouping's first question.
TEST_F(StatisticsWindows, TheWindowPaintsAgainOnceTheSearchAndItsQuestionAreAnswered) {
    auto* f = Open<TClientSellQueryForm>(true);
    ASSERT_TRUE(f->updatesEnabled());
    std::vector<bool> painting;
    const auto answerFind = [&](bool cancel) {
        QTimer::singleShot(0, [&, cancel] {
            (void)QTest::qWaitForWindowExposed(Find());
            painting.push_back(f->updatesEnabled());
            if (cancel) return Find()->CloseButton->click();
            Find()->AllDataButton->click();
        });
    };
    AnswerChoice(1);
    answerFind(false);
    f->button_findClick();
    EXPECT_TRUE(f->updatesEnabled());
    AnswerChoice(0);
    answerFind(false);
    f->button_findClick();
    EXPECT_TRUE(f->updatesEnabled());
    answerFind(true);
    f->button_findClick();
    EXPECT_TRUE(f->updatesEnabled());
    EXPECT_EQ(painting, (std::vector<bool>{false, false, false}));
    AnswerChoice(1);
    f->RadioButtons[1]->click();
    EXPECT_TRUE(f->updatesEnabled());
    EXPECT_EQ(f->Sums.BuiltFor(TGrouping::Client), "G001");
}

// 34 groups fill one page; the 35th opens a second, filled to 34 with
// fillers less the summary's row; the summary of the printed amounts is
// the export's footer.
TEST_F(StatisticsWindows, ReportsPageByThirtyFourRowsAndTheSummaryIsTheExportFooter) {
    Exec("DELETE FROM QX_CLIENT_BUY_TABLE");
    const double amounts[] = {0.1, 0.2, 0.3};
    for (int k = 0; k < 35; ++k)
        Sale(QString("X%1").arg(k, 2, 10, QChar('0')), "K1", "T2", QString("品%1").arg(k, 2, 10, QChar('0')), 1,
             k < 3 ? amounts[k] : 0, 0, 1, "王五", "未审核", "2026-03-01");
    auto* f = Open<TClientSellQueryForm>(true, 5);
    std::unique_ptr<TPrevForm> preview = SaleStatisticsPrevForm(
        nullptr, *f->Query, {TSubject::Sales, TGrouping::First, {}, false, "示例公司", "查找条件：x"});
    const BandReport::Document* d = preview->Document();
    ASSERT_EQ(d->PageCount(), 2);
    EXPECT_EQ(d->Pages()[0].records, 34);
    EXPECT_EQ(d->Pages()[1].records, 1);
    EXPECT_EQ(d->Pages()[1].Fillers(), 32);
    EXPECT_EQ(d->TotalText("ENDPRODUCT_REAL_MONEY"), "￥0.60");
    EXPECT_EQ(d->TotalText("SELL_COUNT"), "35.00");
    const QStringList pages = PreviewPdfTexts(preview.get());
    EXPECT_TRUE(pages.value(0).contains("产品销售数据统计报表")) << pages.value(0).toStdString();
    EXPECT_TRUE(pages.value(0).contains("查找条件：x"));
    EXPECT_TRUE(pages.value(1).contains("合计：35.00￥0.60")) << pages.value(1).toStdString();
    // The export: serial, 8 columns, the totals under their columns.
    ASSERT_EQ(preview->ExcelColumns.size(), 8);
    EXPECT_EQ(preview->ExcelFooter[0].FieldName, "合计：");
    EXPECT_EQ(preview->ExcelFooter[5].FieldName, "{plain:ENDPRODUCT_REAL_MONEY}");
    EXPECT_TRUE(preview->btnExcel->isVisible());
}

// A client name below 24 bytes prints on one line; from 24 bytes wrapped
// every 23 bytes, a 50-byte one in three lines, every line printed.
TEST_F(StatisticsWindows, ClientNamesWrapFromTwentyFourBytesAndNoLineIsLost) {
    const QString names[] = {OfBytes(23), OfBytes(24, QChar(0x4E8C)), "ab" + OfBytes(21, QChar(0x4E09)) + OfBytes(27)};
    for (int k = 0; k < 3; ++k) {
        Exec(
            "INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, CLIENT_ID, CLIENT_NAME) VALUES "
            "(?, 'G001', ?, ?)",
            {QString("N%1").arg(k), QString("9%1").arg(k), names[k]});
        Sale(QString("N%1").arg(k), QString("N%1").arg(k), "T2", "书", 1, 1, 0, 1, "王五", "未审核", "2026-03-01");
    }
    auto* s = Open<TClientSellQueryForm>(true, 1);
    AnswerChoice(6 - 1);
    s->RadioButtons[1]->click();
    TQXQuery* q = s->Sums.QueryOf(TGrouping::Client);
    std::unique_ptr<TPrevForm> preview =
        SaleStatisticsPrevForm(nullptr, *q, {TSubject::Sales, TGrouping::Client, {}, false, "", ""});
    const BandReport::PageContent page = preview->Document()->Content(0);
    struct Case {
        int name;
        int lines;
        double fontSize;
    };
    for (const Case& c : {Case{0, 1, 9}, Case{1, 2, 8}, Case{2, 3, 8}}) {
        bool found = false;
        for (const BandReport::TextItem& t : page.texts) {
            QString joined = t.text;
            if (t.band != BandReport::BandKind::Detail || joined.remove('\r').remove('\n') != names[c.name]) continue;
            found = true;
            EXPECT_EQ(t.text.split('\n').size(), c.lines) << c.name;
            EXPECT_EQ(t.fontSize, c.fontSize) << c.name;
        }
        EXPECT_TRUE(found) << c.name;
    }
    // Read back from the PDF: every byte of the three-line name is there.
    const QString pdf = PreviewPdfTexts(preview.get()).value(0);
    EXPECT_TRUE(pdf.contains(names[2])) << pdf.toStdString();
}

// 70 dates: two record columns of 34 a page, the heads repeated; the
// count and money totals are those of the printed rows.
TEST_F(StatisticsWindows, SeventyDatesPrintInTwoColumnsWithoutPrintSettings) {
    Exec("DELETE FROM QX_CLIENT_PAY_MONEY_TABLE");
    for (int k = 0; k < 70; ++k)
        Payment(QString("Q%1").arg(k), "K1", QDate(2026, 1, 1).addDays(k).toString("yyyy-MM-dd"), k == 0 ? 0.1 : 1,
                "王五", "未审核");
    auto* f = Open<TClientPayMomeyQueryForm>(true, 1);
    std::unique_ptr<TPrevForm> preview =
        SaleStatisticsPrevForm(nullptr, *f->Query, {TSubject::Payments, TGrouping::First, {}, false, "示例公司", ""});
    const BandReport::Document* d = preview->Document();
    ASSERT_EQ(d->PageCount(), 2);
    EXPECT_EQ(d->Pages()[0].records, 68);
    EXPECT_EQ(d->TotalText("PAY_COUNT"), "70.00");
    EXPECT_EQ(d->TotalText("PAY_MONEY_NUMBER"), "￥69.10");
    const QStringList pages = PreviewPdfTexts(preview.get());
    EXPECT_EQ(pages.value(0).count("付款日期"), 2) << pages.value(0).toStdString();
    EXPECT_TRUE(pages.value(1).contains("合计：70.00￥69.10")) << pages.value(1).toStdString();
    EXPECT_FALSE(preview->btnPrintSet->isVisible());
}
