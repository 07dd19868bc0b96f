// The sales of one client, opened from the client list: the contract with
// the list (rights, its button, its money statement while open), new sales
// of the client, verification with the totals in the list's row, the
// payments, documents and accessory lines of the current sale, the rights
// on documents and cost, and the sales report.
#include "ClientListTestSupport.h"

#include "XlsxReadBack.h"
#include "core/QXExcelUnit.h"
#include "framework/attachments/AttachmentFormsUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/search/SetStatusFormUnit.h"
#include "PreviewTexts.h"
#include "reports/fixed/PrevFormUnit.h"
#include "sales/RepQuerySellItemUnit.h"
#include "sales/SaleEditorUnit.h"
#include "sales/SelectClientSellEndProductFormUnit.h"
#include "sales/SelectClientSellMneyEditFormUnit.h"
#include "sales/SelectEndproductAdjunctFormUnit.h"

#include <QPdfDocument>
#include <QPushButton>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Client K1 (甲公司) with an unverified sale S1 of 300 and a verified one S2
// of 1000 with 400 paid; K2 (乙公司) without sales; K3's sale stays out.
class ClientSales : public ClientListTest {
protected:
    ClientSales() {
        Exec("INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, CLIENT_ID, CLIENT_NAME, CLIENT_REAL_MONEY, "
             "CLIENT_PAY_MONEY, CLIENT_OWE_MONEY) VALUES ('K1', 'G001', '0001', '甲公司', 1000, 400, 600), "
             "('K2', 'G001', '0002', '乙公司', 0, 0, 0)");
        AddSale("S1", {{"STATUS", "未审核"}, {"SELL_DATE", "2026-05-02"}, {"ENDPRODUCT_TYPE_ID", "T01"},
                       {"ENDPRODUCT_NAME", "笔记本"}, {"ENDPRODUCT_SELL_NUMBER", 3}, {"ENDPRODUCT_SELL_PRICE", 100},
                       {"ENDPRODUCT_SELL_MONEY", 300}, {"ENDPRODUCT_REAL_MONEY", 300}, {"ENDPRODUCT_OWE_MONEY", 300}});
        AddSale("S2", {{"STATUS", "已审核"}, {"SELL_DATE", "2026-05-01"}, {"ENDPRODUCT_TYPE_ID", "T01"},
                       {"ENDPRODUCT_NAME", "台式机"}, {"ENDPRODUCT_SELL_NUMBER", 1}, {"ENDPRODUCT_SELL_PRICE", 1000},
                       {"ENDPRODUCT_SELL_MONEY", 1000}, {"ENDPRODUCT_REAL_MONEY", 1000},
                       {"ENDPRODUCT_PAY_MONEY", 400}, {"ENDPRODUCT_OWE_MONEY", 600}});
        Exec("INSERT INTO QX_CLIENT_BUY_TABLE (SELL_RECORD_ID, CLIENT_RECORD_ID) VALUES ('S3', 'K3')");
        RegisterSaleOpeners([this](const TSaleAdjunctCall& call) { adjuncts << call; });
    }
    ~ClientSales() override {
        RegisterClientRecordOpener(TClientRecordKind::Purchases, {});
        RegisterClientRecordOpener(TClientRecordKind::Payments, {});
    }

    // Opens the sales of the list's current client by its button and runs
    // `step` in the window; false when none opened.
    bool InWindow(const std::function<void(TSelectClientSellEndProductForm*)>& step) {
        bool ran = false;
        WhenModalUp([&](QWidget* w) {
            auto* f = qobject_cast<TSelectClientSellEndProductForm*>(w);
            ASSERT_TRUE(f) << w->metaObject()->className();
            ran = true;
            step(f);
            if (f->Query->Editing()) f->button_cancel->click();
            f->button_close->click();
        });
        List()->SpeedButton2->click();
        return ran;
    }
    // Presses the list's button; true when a sales window came up (it is
    // closed again, so that the test ends).
    bool ButtonOpensAWindow() {
        bool up = false;
        QTimer::singleShot(20, [&] {
            if (auto* f = qobject_cast<TSelectClientSellEndProductForm*>(QApplication::activeModalWidget())) {
                up = true;
                f->button_close->click();
            }
        });
        List()->SpeedButton2->click();
        QTest::qWait(40);
        return up;
    }
    // The columns the spreadsheet export writes (their titles).
    static QStringList ExportTitles(TPrevForm* p) {
        QStringList titles;
        for (int i = 0; i < p->ExcelColumns.size(); ++i) titles << p->ExcelColumns[i].Title;
        return titles;
    }

    QList<TSaleAdjunctCall> adjuncts;
};

}  // namespace

// The window opens on the list's client with the list's query saving only
// its money columns meanwhile; the button and the statement come back.
TEST_F(ClientSales, TheListsButtonOpensItsClientsSalesWithTheMoneyStatementWhileOpen) {
    ASSERT_TRUE(OnClient("K1"));
    db::UpdateSql* ordinary = List()->Query->UpdateObject();
    ASSERT_TRUE(List()->SpeedButton2->isEnabled());
    EXPECT_TRUE(InWindow([&](TSelectClientSellEndProductForm* f) {
        EXPECT_EQ(f->windowTitle(), "客户购买产品资料录入编辑窗口");
        EXPECT_EQ(f->Label_ClientId->text(), "0001");
        EXPECT_EQ(f->Label_ClientName->text(), "甲公司");
        EXPECT_EQ(ColumnValues(f->Query, "SELL_RECORD_ID"), (QStringList{"S2", "S1"}));
        const QStringList shown = ShownCaptions(f->DBGrid);
        EXPECT_EQ(shown.mid(0, 4), (QStringList{"状态", "销售日期", "产品类别", "产品名称"}));
        for (const char* hidden : {"成本价格", "成本金额", "销售利润", "记录编号"})
            EXPECT_FALSE(shown.contains(QString::fromUtf8(hidden))) << hidden;
        EXPECT_EQ(f->DBGrid->LayoutTable, "SYS_SHOW_CLIENT_ENDPRODUCT_TABLE");
        EXPECT_EQ(f->DBGrid->FormName, "SelectClientSellEndProductForm");
        EXPECT_FALSE(List()->SpeedButton2->isEnabled());
        db::UpdateSql* money = List()->Query->UpdateObject();
        ASSERT_NE(money, ordinary);
        EXPECT_EQ(money, f->ClientMoneyUpdate);
        const QString modify = money->ModifySQL.join(' ');
        for (const char* c : {"CLIENT_REGION_ID", "CLIENT_RECORD_ID", "CLIENT_KICKBACK_MONEY", "CLIENT_REAL_MONEY",
                              "CLIENT_PAY_MONEY", "CLIENT_OWE_MONEY"})
            EXPECT_TRUE(modify.contains(QLatin1String(c))) << c;
        EXPECT_FALSE(modify.contains("CLIENT_NAME"));
    }));
    EXPECT_TRUE(List()->SpeedButton2->isEnabled());
    EXPECT_EQ(List()->Query->UpdateObject(), ordinary);
    EXPECT_TRUE(rec->Texts().isEmpty()) << rec->Texts().join('|').toStdString();
}

TEST_F(ClientSales, WithoutTheBrowseRightOrAFailureTheListIsLeftAsItWas) {
    ASSERT_TRUE(OnClient("K1"));
    db::UpdateSql* ordinary = List()->Query->UpdateObject();
    Grant("产品销售资料管理", "是是是否是是是");
    EXPECT_FALSE(ButtonOpensAWindow());
    EXPECT_EQ(rec->Texts(), QStringList{"您没有在程序\"产品销售资料管理\"中的权限"});
    // Reading the sales fails: the statement and the button come back.
    Grant("产品销售资料管理", "是是是是是是是");
    Exec("ALTER TABLE QX_CLIENT_BUY_TABLE RENAME TO QX_SALES_AWAY");
    rec->Clear();
    List()->SpeedButton2->click();
    Exec("ALTER TABLE QX_SALES_AWAY RENAME TO QX_CLIENT_BUY_TABLE");
    EXPECT_EQ(rec->Texts().size(), 1);
    EXPECT_EQ(List()->Query->UpdateObject(), ordinary);
    EXPECT_TRUE(List()->SpeedButton2->isEnabled());
}

TEST_F(ClientSales, AnEmptyListOpensNothing) {
    Exec("DELETE FROM QX_CLIENT_TABLE");
    ASSERT_TRUE(List()->Query->IsEmpty());
    EXPECT_FALSE(ButtonOpensAWindow());
    EXPECT_TRUE(rec->Texts().isEmpty());
}

// A new sale is the client's without a client box touched; the record
// buttons are off while it is being added.
TEST_F(ClientSales, ANewSaleTakesTheClientAndTheRecordButtonsWaitForTheSave) {
    ASSERT_TRUE(OnClient("K1"));
    EXPECT_TRUE(InWindow([&](TSelectClientSellEndProductForm* f) {
        EXPECT_TRUE(f->Button_Pay->isEnabled());
        EXPECT_TRUE(f->Button_Adjunct->isEnabled());
        KeyTo(f, Qt::Key_F5);
        ASSERT_TRUE(f->Query->Editing());
        for (QPushButton* b : {f->Button_Pay, f->Button_File, f->Button_Adjunct})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        f->Query->FieldByName("ENDPRODUCT_TYPE_ID")->SetAsString("T01");
        f->Query->FieldByName("ENDPRODUCT_NAME")->SetAsString("显示器");
        f->Query->FieldByName("ENDPRODUCT_SELL_NUMBER")->SetValue(2);
        KeyTo(f, Qt::Key_F8);
        EXPECT_FALSE(f->Query->Editing()) << rec->Texts().join('|').toStdString();
        for (QPushButton* b : {f->Button_Pay, f->Button_File, f->Button_Adjunct})
            EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    }));
    EXPECT_EQ(Get("SELECT CLIENT_RECORD_ID FROM QX_CLIENT_BUY_TABLE WHERE ENDPRODUCT_NAME = '显示器'"), "K1");
}

// Verifying S1 counts it into K1's totals, in the list's row at once.
TEST_F(ClientSales, AVerificationShowsTheNewTotalsInTheListsRowAtOnce) {
    ASSERT_TRUE(OnClient("K1"));
    EXPECT_TRUE(InWindow([&](TSelectClientSellEndProductForm* f) {
        ASSERT_TRUE(f->Query->Locate({"SELL_RECORD_ID"}, {"S1"}));
        WhenModalUp([](QWidget* w) {
            auto* s = qobject_cast<TSetStatusForm*>(w);
            ASSERT_TRUE(s);
            s->Button_ok->click();
        });
        KeyTo(f, Qt::Key_F3);
        EXPECT_EQ(f->Query->FieldByName("STATUS")->AsString(), "已审核");
        EXPECT_EQ(List()->Query->FieldByName("CLIENT_REAL_MONEY")->AsString(), "1300");
        EXPECT_EQ(List()->Query->FieldByName("CLIENT_OWE_MONEY")->AsString(), "900");
    }));
    EXPECT_EQ(Totals("K1"), "0.0 1300.0 400.0 900.0");
    EXPECT_EQ(List()->Query->FieldByName("CLIENT_REAL_MONEY")->AsString(), "1300");
    EXPECT_TRUE(rec->Texts().isEmpty()) << rec->Texts().join('|').toStdString();
}

// The payments window gets the client, the sale and its amounts; the sale
// query saves only the paid and owed amounts while it is open.
TEST_F(ClientSales, ThePaymentsOfTheCurrentSale) {
    ASSERT_TRUE(OnClient("K1"));
    EXPECT_TRUE(InWindow([&](TSelectClientSellEndProductForm* f) {
        ASSERT_TRUE(f->Query->Locate({"SELL_RECORD_ID"}, {"S2"}));
        bool shown = false;
        f->OnPayments = [&](TSelectClientSellMneyEditForm* p) {
            WhenModalUp([&, p](QWidget* w) {
                EXPECT_EQ(w, p);
                shown = true;
                EXPECT_EQ(p->Label_ClientName->text(), "甲公司");
                EXPECT_EQ(p->Label_RealMoney->text(), "实售金额:1000");
                EXPECT_EQ(p->Label_PayMoney->text(), "已付金额:400");
                EXPECT_EQ(p->Label_OweMoney->text(), "未付金额:600");
                EXPECT_EQ(p->SellRecordId, "S2");
                EXPECT_EQ(p->ClientRecordId, "K1");
                EXPECT_EQ(p->Clients, List()->Query);
                EXPECT_EQ(f->Query->UpdateObject(), f->Updates.UpMoney);
                EXPECT_FALSE(f->Button_Pay->isEnabled());
            });
        };
        f->Button_Pay->click();
        EXPECT_TRUE(shown);
        EXPECT_EQ(f->Query->UpdateObject(), f->UpdateSQL1);
        EXPECT_TRUE(f->Button_Pay->isEnabled());
    }));
}

// The accessory lines get the rights, the sale and the sale query.
TEST_F(ClientSales, TheAccessoryLinesOfTheCurrentSale) {
    ASSERT_TRUE(OnClient("K1"));
    EXPECT_TRUE(InWindow([&](TSelectClientSellEndProductForm* f) {
        ASSERT_TRUE(f->Query->Locate({"SELL_RECORD_ID"}, {"S1"}));
        f->Button_Adjunct->click();
        ASSERT_EQ(adjuncts.size(), 1);
        const TSaleAdjunctCall& c = adjuncts[0];
        EXPECT_EQ(c.SellRecordId, "S1");
        EXPECT_EQ(c.ProductName, "笔记本");
        EXPECT_EQ(c.Master, f->Query);
        EXPECT_EQ(c.SaleDataSet, f->Query);
        EXPECT_EQ(c.SaleDataSetLine, "M,SelectClientSellEndProductForm.Query");
        EXPECT_EQ(c.Rights, f->Rights);
        EXPECT_TRUE(f->Button_Adjunct->isEnabled());
    }));
}

// Documents by the add right; the cost button and the cost and profit
// export columns by the currency right.
TEST_F(ClientSales, DocumentsByTheAddRightCostByTheCurrencyRight) {
    struct Case {
        const char* rights;
        bool documents;
        bool cost;
        int exportColumns;
    } const cases[] = {
        {"是是是是是是是", true, true, 25},
        {"否是是是是是是", false, true, 25},
        {"是是是是是是否", true, false, 22},
    };
    ASSERT_TRUE(OnClient("K1"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rights);
        Grant("产品销售资料管理", QString::fromUtf8(c.rights));
        EXPECT_TRUE(InWindow([&](TSelectClientSellEndProductForm* f) {
            EXPECT_EQ(f->Button_File->isEnabled(), c.documents);
            QToolButton* costButton = nullptr;
            for (QToolButton* b : f->Editor->QXDBComboEdit11->findChildren<QToolButton*>()) costButton = b;
            ASSERT_TRUE(costButton);
            EXPECT_EQ(costButton->isEnabled(), c.cost);
            QStringList titles;
            f->OnPreview = [&](TPrevForm* p) {
                titles = ExportTitles(p);
                QTimer::singleShot(0, p, [p] { p->close(); });
            };
            KeyTo(f, Qt::Key_F11);
            EXPECT_EQ(titles.size(), c.exportColumns);
            EXPECT_EQ(titles.contains("成本金额"), c.cost);
            EXPECT_EQ(titles.contains("销售利润"), c.cost);
            EXPECT_EQ(titles.contains("成本价格"), c.cost);
        }));
    }
}

TEST_F(ClientSales, AClientWithoutSalesHasOnlyThePrompts) {
    ASSERT_TRUE(OnClient("K2"));
    EXPECT_TRUE(InWindow([&](TSelectClientSellEndProductForm* f) {
        EXPECT_TRUE(f->Query->IsEmpty());
        bool previewed = false;
        f->OnPreview = [&](TPrevForm*) { previewed = true; };
        f->Button_Pay->click();
        f->Button_File->click();
        KeyTo(f, Qt::Key_F11);
        f->Button_Adjunct->click();
        EXPECT_FALSE(previewed);
    }));
    EXPECT_EQ(rec->Texts(), (QStringList{"没有客户购买的产品记录，不能有产品销售收款记录",
                                         "没有客户购买产品记录,不能有相关电子文档"}));
    EXPECT_TRUE(adjuncts.isEmpty());
}

// Deleting through the window takes the sale's lines with it; a sale with
// a payment stays.
TEST_F(ClientSales, DeletingASaleTakesItsLinesAndAPaymentRefusesIt) {
    Exec("INSERT INTO QX_CLIENT_BUY_ADJUNCT_TABLE (SELL_RECORD_ID, ADJUNCT_ORDER, ADJUNCT_NAME) VALUES ('S1', 1, '鼠标')");
    ASSERT_TRUE(OnClient("K1"));
    EXPECT_TRUE(InWindow([&](TSelectClientSellEndProductForm* f) {
        ASSERT_TRUE(f->Query->Locate({"SELL_RECORD_ID"}, {"S1"}));
        Exec("INSERT INTO QX_CLIENT_PAY_MONEY_TABLE (SELL_RECORD_ID, PAY_RECORD_ID, CLIENT_RECORD_ID) "
             "VALUES ('S1', 'P1', 'K1')");
        rec->answers = {true};
        KeyTo(f, Qt::Key_F7);
        EXPECT_EQ(ColumnValues(f->Query, "SELL_RECORD_ID"), (QStringList{"S2", "S1"}));
        Exec("DELETE FROM QX_CLIENT_PAY_MONEY_TABLE");
        ASSERT_TRUE(f->Query->Locate({"SELL_RECORD_ID"}, {"S1"}));
        rec->answers = {true};
        KeyTo(f, Qt::Key_F7);
        EXPECT_EQ(ColumnValues(f->Query, "SELL_RECORD_ID"), QStringList{"S2"});
    }));
    EXPECT_EQ(rec->Texts(), (QStringList{"请确认是否删除 ?", "有该产品的付款记录，该产品不能删除", "请确认是否删除 ?"}));
    EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_CLIENT_BUY_ADJUNCT_TABLE"), "0");
}

// 23 sales on pages of 22 rows; the summary and the export's totals row
// carry the same eight totals, the quantity without the yuan sign.
TEST_F(ClientSales, TheSalesReportPagesAndItsTotalsInThePreviewAndTheExport) {
    Exec("DELETE FROM QX_CLIENT_BUY_TABLE");
    for (int k = 1; k <= 23; ++k)
        AddSale(QString("R%1").arg(k, 2, 10, QChar('0')),
                {{"STATUS", "已审核"}, {"SELL_DATE", QString("2026-04-%1").arg(k, 2, 10, QChar('0'))},
                 {"ENDPRODUCT_TYPE_ID", "T01"}, {"ENDPRODUCT_NAME", "耗材"}, {"ENDPRODUCT_SELL_NUMBER", 1.5},
                 {"ENDPRODUCT_COST_PRICE", 10}, {"ENDPRODUCT_SELL_PRICE", 20}, {"ENDPRODUCT_SELL_MONEY", 30},
                 {"ENDPRODUCT_KICKBACK_MONEY", 0.1}, {"ENDPRODUCT_REAL_MONEY", 29.9}, {"ENDPRODUCT_PAY_MONEY", 10},
                 {"ENDPRODUCT_OWE_MONEY", 19.9}});
    QTemporaryDir out;
    RunContext.TempFolder = out.path();
    ASSERT_TRUE(OnClient("K1"));
    EXPECT_TRUE(InWindow([&](TSelectClientSellEndProductForm* f) {
        ASSERT_EQ(f->Query->RecordCount(), 23);
        QStringList pages;
        QMap<QString, XlsxCell> cells;
        f->OnPreview = [&](TPrevForm* p) {
            pages = PreviewPdfTexts(p);
            EXPECT_EQ(p->Document()->Layout().rowsPerPage, 22);
            EXPECT_DOUBLE_EQ(p->Document()->Layout().page.Width(), 297);
            QStringList opened;
            auto previous = SetSpreadsheetOpener([&](const QString& path) {
                opened << path;
                return true;
            });
            p->btnExcel->trigger();
            SetSpreadsheetOpener(std::move(previous));
            if (opened.size() == 1) cells = SheetCells(opened[0]);
            QTimer::singleShot(0, p, [p] { p->close(); });
        };
        KeyTo(f, Qt::Key_F11);
        ASSERT_EQ(pages.size(), 2);
        EXPECT_TRUE(pages[0].contains("客户购买产品记录报表"));
        EXPECT_TRUE(pages[0].contains("客户编号:0001客户名称:甲公司")) << pages[0].toStdString();
        EXPECT_TRUE(pages[0].contains("共2页")) << pages[0].toStdString();
        // Quantity, gross, discount, net, paid, owed.
        EXPECT_TRUE(pages[1].contains("合计：34.50￥690.00￥2.30￥687.70￥230.00￥457.70")) << pages[1].toStdString();
        ASSERT_FALSE(cells.isEmpty());
        QString footerRow;
        QMap<QString, QString> columnOf;
        for (auto it = cells.begin(); it != cells.end(); ++it) {
            const QString column = it.key().left(it.key().indexOf(QRegularExpression("\\d")));
            const QString row = it.key().mid(column.size());
            if (it.value().value == "合计：") footerRow = row;
            if (row == "1" || row == "2") columnOf.insert(it.value().value, column);
        }
        ASSERT_FALSE(footerRow.isEmpty());
        // The sheet holds the totals as numbers.
        auto footer = [&](const char* title) { return cells.value(columnOf.value(QString::fromUtf8(title)) + footerRow).value; };
        EXPECT_EQ(cells.value(columnOf.value("销售价格") + footerRow).value, "合计：");
        EXPECT_EQ(footer("产品数量"), "34.5");
        EXPECT_EQ(footer("产品金额"), "690");
        EXPECT_EQ(footer("优惠金额"), "2.3");
        EXPECT_EQ(footer("实售金额"), "687.7");
        EXPECT_EQ(footer("已付金额"), "230");
        EXPECT_EQ(footer("未付金额"), "457.7");
        EXPECT_EQ(footer("成本金额"), "345");
        EXPECT_EQ(footer("销售利润"), "342.7");
    }));
}

// Registered without an opener of its own, the button opens the accessory
// lines window of the current sale, printing over this window's query.
TEST_F(ClientSales, TheProgramsOpenerShowsTheLinesWindowOfTheSale) {
    RegisterSaleOpeners();
    Exec("INSERT INTO QX_CLIENT_BUY_ADJUNCT_TABLE (SELL_RECORD_ID, ADJUNCT_ORDER, ADJUNCT_NAME) VALUES ('S1', 1, '鼠标'), "
         "('S2', 1, '内存')");
    ASSERT_TRUE(OnClient("K1"));
    EXPECT_TRUE(InWindow([&](TSelectClientSellEndProductForm* f) {
        ASSERT_TRUE(f->Query->Locate({"SELL_RECORD_ID"}, {"S1"}));
        bool shown = false;
        WhenModalUp([&](QWidget* w) {
            auto* lines = qobject_cast<TSelectEndproductAdjunctForm*>(w);
            ASSERT_TRUE(lines) << w->metaObject()->className();
            shown = true;
            EXPECT_EQ(lines->SaleRecordId, "S1");
            EXPECT_EQ(lines->ProductName, "笔记本");
            EXPECT_EQ(lines->SaleDataSet, f->Query);
            EXPECT_EQ(lines->SaleDataSetLine, "M,SelectClientSellEndProductForm.Query");
            EXPECT_EQ(ColumnValues(lines->Query, "ADJUNCT_NAME"), QStringList{"鼠标"});
            EXPECT_FALSE(f->Button_Adjunct->isEnabled());
            lines->button_close->click();
        });
        f->Button_Adjunct->click();
        EXPECT_TRUE(shown);
        EXPECT_TRUE(f->Button_Adjunct->isEnabled());
    }));
    EXPECT_TRUE(adjuncts.isEmpty());
}

// The heading stands above the frame, which starts 78 units below the top
// of the title, so no ruled line crosses its texts.
TEST(RepQuerySellItem, TheHeadingStandsAboveTheFrame) {
    const BandReport::Report r = RepQuerySellItemLayout();
    ASSERT_TRUE(r.pageHeader);
    ASSERT_EQ(r.frames.size(), 1u);
    EXPECT_DOUBLE_EQ(r.frames[0].top, BandReport::Px(78));
    for (const BandReport::Cell& c : r.pageHeader->cells)
        EXPECT_LE(c.top + c.height, r.frames[0].top) << c.text.toStdString();
    EXPECT_EQ(r.rowsPerPage, 22);
    EXPECT_EQ(r.page.orientation, BandReport::Orientation::Landscape);
}
