// The payments of one sale: the window by its keys, read-only mode, the
// field entry, the status change through it, and RepPay by paper, read
// back from the PDF and from the export.
#include "AttachmentTestSupport.h"
#include "SaleMoneyTestSupport.h"

#include "PreviewTexts.h"
#include "XlsxReadBack.h"
#include "core/QXExcelUnit.h"
#include "core/RegistryUnit.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/search/SelectEditFormUnit.h"
#include "framework/search/SetStatusFormUnit.h"
#include "platform/bandreport/Output.h"
#include "reports/fixed/PrevFormUnit.h"
#include "sales/RepPayUnit.h"
#include "sales/PaymentEntryUnit.h"
#include "sales/SelectClientSellMneyEditFormUnit.h"

#include <QAction>
#include <QLabel>
#include <QPdfDocument>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

namespace {

// Sets up one client with one sale and one payment, and opens the payments window over them. The
// tests do their work inside InWindow, while the window is modal, and check the stored results
// after it has closed.
class SalePayments : public SaleMoneyTest {
protected:
    // The ids are looked up by name, so the fixture does not depend on how the tables number their
    // entries. The check on the program id is an EXPECT because gtest's ASSERT macros cannot be
    // used in a constructor.
    SalePayments() {
        const QString compose = Get("SELECT COMPOSE_ID FROM SYS_COMPOSE_TABLE WHERE COMPOSE_NAME = '客户服务管理'");
        const QString program = Get("SELECT PROGRAM_ID FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID = ? AND "
                                    "PROGRAM_NAME = '客户付款资料管理'",
                                    {compose});
        EXPECT_FALSE(program.isEmpty());
        // Gives user 0001 all seven rights of the payments program. OR REPLACE overwrites a row
        // that is already there instead of failing on a duplicate key.
        Exec("INSERT OR REPLACE INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, "
             "DELETE_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) VALUES "
             "('0001', ?, ?, '是', '是', '是', '是', '是', '是', '是')",
             {compose, program});
        AddClient("C1");
        // 255 is the net amount and 45 the discount; both come back in the totals that the
        // verifying test reads.
        AddSale("S1", "C1", "已审核", 255, 45);
        // The payment starts unverified, so its 100 does not count as paid yet. That is why
        // InWindow hands over paid 0 and owed 255.
        AddPayment("S1", "P1", "C1", 100, "未审核");
        // Created last, after the rows it is meant to show.
        sales = std::make_unique<SaleQuery>("C1");
    }
    // Opens the payments of S1 and runs `step` while the window is up.
    void InWindow(bool readOnly, const std::function<void(TSelectClientSellMneyEditForm*)>& step) {
        // The form is owned here, so it is destroyed even when an ASSERT below leaves the method
        // early.
        std::unique_ptr<TSelectClientSellMneyEditForm> f(TForm::Create<TSelectClientSellMneyEditForm>(nullptr));
        f->ClientNumber = "AC1";
        f->ClientName = "客户C1";
        f->ClientRecordId = "C1";
        f->SellRecordId = "S1";
        f->RealMoney = "255";
        f->PayMoney = "0";
        f->OweMoney = "255";
        // The window only borrows the query. The fixture owns it and outlives the form, so tests
        // can still read the sale's row from it afterwards.
        f->Sales = sales->query.get();
        f->SaleMoneyUpdate = sales->upMoney;
        // Puts the sales query on S1, the sale whose payments are shown. A failure returns from
        // InWindow only: the step does not run, and the test goes on after the call.
        ASSERT_TRUE(sales->Locate("SELL_RECORD_ID", "S1"));
        f->LoadPayments();
        // Hiding the add button is the whole switch: with it hidden the form reports ReadOnly and
        // its other keys do nothing.
        if (readOnly) f->button_add->hide();
        // Must be set up before ShowModal, which does not return until the window is closed.
        WhenModal([&](QWidget* w) {
            auto* form = qobject_cast<TSelectClientSellMneyEditForm*>(w);
            ASSERT_TRUE(form);
            step(form);
            // A step may end with a new row still open, or stop halfway on a failed ASSERT, which
            // leaves only the step itself. Cancelling here keeps such a row out of the database in
            // both cases.
            if (form->Query->Editing()) form->Query->CancelRecord();
        });
        f->ShowModal();
    }

    std::unique_ptr<SaleQuery> sales;
};

// Works only while the window is up, as isVisible is false for a child of a hidden window.
QStringList Visible(TSelectClientSellMneyEditForm* f) {
    QStringList shown;
    for (QPushButton* b : f->Panel2->findChildren<QPushButton*>())
        if (b->isVisible()) shown << b->text();
    // findChildren follows the object tree and not the layout, so sorting gives a stable order.
    // Expected lists must be written in the same order, by character code.
    shown.sort();
    return shown;
}

}  // namespace

// Runs the window twice on the same data, first with all buttons and then read-only, so the second
// list of buttons can be set against the first.
TEST_F(SalePayments, ReadOnlyModeLeavesTheCloseButtonAloneAndTheKeysDoNothing) {
    InWindow(false, [](TSelectClientSellMneyEditForm* f) {
        EXPECT_FALSE(f->ReadOnly());
        EXPECT_EQ(Visible(f), (QStringList{"保存[F8]", "关闭[F12]", "删除[F7]", "取消[F9]", "审核[F3]", "打印[F11]",
                                           "新增[F5]", "编辑[F6]"}));
        EXPECT_EQ(f->windowTitle(), "产品销售收款资料录入编辑窗口");
        EXPECT_EQ(f->Label_RealMoney->text(), "实售金额:255");
        EXPECT_EQ(ColumnValues(f->Query, "PAY_RECORD_ID"), QStringList{"P1"});
        // The grid in the order of the descriptions, the status first.
        EXPECT_EQ(ShownCaptions(f->DBGrid),
                  (QStringList{"状态", "付款日期", "付款方式", "付款金额", "帐款名称", "票据编号", "收款人员", "备注",
                               "建档人员", "建档日期", "修改人员", "修改日期", "审核人员", "审核日期"}));
    });
    InWindow(true, [this](TSelectClientSellMneyEditForm* f) {
        EXPECT_TRUE(f->ReadOnly());
        EXPECT_EQ(Visible(f), QStringList{"关闭[F12]"});
        // A copy of all tables, compared after the keys, so that a write to an unexpected table is
        // noticed as well.
        const QString before = AllTables();
        // The keys of all the buttons seen in the first run except F12, which closes the window
        // and is therefore tried last.
        for (int key : {Qt::Key_F3, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9, Qt::Key_F11}) {
            KeyTo(f, key);
            EXPECT_FALSE(f->Query->Editing()) << key;
            // No key may open a dialog on top, such as a status choice or a preview.
            EXPECT_EQ(QApplication::activeModalWidget(), f) << key;
        }
        EXPECT_EQ(AllTables(), before);
        // Nor may a key be answered with a message; it is simply ignored.
        EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
        KeyTo(f, Qt::Key_F12);
        EXPECT_FALSE(f->isVisible());
    });
}

// Enter in an empty method box opens the list, and blanks count as empty. A text that is already
// there is kept and no list appears. In all three cases the focus ends in the next box.
TEST_F(SalePayments, EnterInThePaymentMethodOpensItsListOnlyWhenEmpty) {
    // Gives the list an entry to offer; confirming the list at once puts this text into the box.
    Exec("INSERT INTO QX_PAY_MODEL_TABLE (PAY_MODEL) VALUES ('支票')");
    struct Case {
        const char* typed;
        bool listOpens;
        const char* stored;
    } const cases[] = {{"", true, "支票"}, {"  ", true, "支票"}, {"现金", false, "现金"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Lives outside the window's step so that it can be checked after the window has closed.
        bool opened = false;
        InWindow(false, [&](TSelectClientSellMneyEditForm* f) {
            KeyTo(f, Qt::Key_F5);
            ASSERT_TRUE(f->Query->Editing());
            // A new payment starts in the first box, the date, so the test moves to the method box
            // itself.
            EXPECT_EQ(f->focusWidget(), f->Entry->QXDBComboEdit1);
            f->Entry->QXDBComboEdit2->setFocus();
            Retype(f->Entry->QXDBComboEdit2, c.typed);
            // The handler is set up only when a list is expected; otherwise it would be left
            // waiting and could catch some later window.
            if (c.listOpens)
                WhenModal([&](QWidget* w) {
                    auto* list = qobject_cast<TSelectEditForm*>(w);
                    // A dialog of another kind leaves this false, so the check after the window
                    // fails instead of passing on just any dialog.
                    opened = list != nullptr;
                    if (list) list->button_Ok->click();
                });
            KeyTo(f, Qt::Key_Return);
            // Whether or not the list came up, the payments window must be the active one again.
            EXPECT_EQ(QApplication::activeModalWidget(), f);
            // What the box shows goes into the row when the row is saved.
            f->Query->UpdateRecord();
            EXPECT_EQ(f->Query->FieldByName("PAY_MODEL")->AsString(), c.stored);
            EXPECT_EQ(f->focusWidget(), f->Entry->QXDBComboEdit3);
        });
        EXPECT_EQ(opened, c.listOpens);
        rec->Clear();
    }
}

// Follows one status change to the four places that show it: the payment's row, the labels of the
// window, the stored totals and the sales query behind the window.
TEST_F(SalePayments, VerifyingAPaymentShowsTheSalesNewAmounts) {
    InWindow(false, [&](TSelectClientSellMneyEditForm* f) {
        QString preselected;
        // Set up before F3 is sent, because the status dialog is modal and holds up the key call
        // until it is closed.
        WhenModal([&](QWidget* w) {
            auto* s = qobject_cast<TSetStatusForm*>(w);
            ASSERT_TRUE(s);
            preselected = s->QXComboBox1->currentText();
            s->Button_ok->click();
        });
        KeyTo(f, Qt::Key_F3);
        // For an unverified payment the dialog already proposes the verified status, so pressing
        // OK is enough.
        EXPECT_EQ(preselected, "已审核");
        EXPECT_EQ(f->Query->FieldByName("STATUS")->AsString(), "已审核");
        // The 100 now counts: paid goes from 0 to 100 and owed from 255 to 255 - 100 = 155.
        EXPECT_EQ(f->Label_PayMoney->text(), "已付金额:100");
        EXPECT_EQ(f->Label_OweMoney->text(), "未付金额:155");
        // After the status change the payments query must have the form's own UpdateSQL1 as its
        // update object.
        EXPECT_EQ(f->Query->UpdateObject(), f->UpdateSQL1);
    });
    // Read after the window has closed, in the order discount, net, paid, owed.
    EXPECT_EQ(Totals("C1"), "45.0 255.0 100.0 155.0");
    // The borrowed query must show the new amount too, without being opened again by the test.
    EXPECT_EQ(sales->query->FieldByName("ENDPRODUCT_OWE_MONEY")->AsString(), "155");
}

namespace {

class RepPay : public SalePayments {
protected:
    // Removes the setting after each test, even a failed one, so that a paper chosen here does not
    // reach other tests.
    ~RepPay() override { SetPaper(std::nullopt); }
    // An absent value and an empty one are different cases: nullopt deletes the entry, while an
    // empty string is stored as such.
    void SetPaper(const std::optional<QString>& value) {
        if (value) WriteRegString(kRegReceiptPaper, *value);
        else if (auto key = OpenRegKey()) key->remove(kRegReceiptPaper);
    }
};

}  // namespace

// Only 1 and 2 choose another paper. A missing, empty, unreadable, fractional or negative setting
// falls back to A4; 1.6 is neither cut to 1 nor rounded to 2.
TEST_F(RepPay, TheSettingChoosesThePaperAndItsRowsAPage) {
    // Adds 39 payments to the fixture's P1, which makes 40.
    for (int k = 2; k <= 40; ++k)
        AddPayment("S1", QString("P%1").arg(k, 2, 10, QChar('0')), "C1", k == 40 ? 1234.5 : 0.1, "已审核");
    struct Case {
        std::optional<QString> setting;
        TRepPayPaper paper;
        double width, height;  // the page, mm
        int rows;
        // The summary makes 41 rows: at 36 a page that is 2 pages, at 13 or 12 a page it is 4.
        int pages;  // of 40 payments, the summary taking the last row
    } const cases[] = {
        {"0", TRepPayPaper::A4, 210, 297, 36, 2},   {std::nullopt, TRepPayPaper::A4, 210, 297, 36, 2},
        {"", TRepPayPaper::A4, 210, 297, 36, 2},    {"abc", TRepPayPaper::A4, 210, 297, 36, 2},
        {"1.6", TRepPayPaper::A4, 210, 297, 36, 2}, {"-1", TRepPayPaper::A4, 210, 297, 36, 2},
        {"1", TRepPayPaper::A5Landscape, 210, 148, 13, 4}, {"2", TRepPayPaper::Custom, 210, 140, 12, 4},
    };
    // Opened once and used for all the cases, so building a report must not depend on where the
    // one before left the rows.
    auto rows = QXFun::OpenSql(t.Name(), PaymentRecord::SalePayments("C1", "S1").text, {"C1", "S1"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting.value_or("<missing>").toStdString());
        SetPaper(c.setting);
        ASSERT_EQ(RepPayPaper(), c.paper);
        auto form = RepPayPrevForm(nullptr, *rows, "示例公司", {"AC1", "客户C1", "255", "100"}, RepPayPaper());
        const BandReport::Document* d = form->Document();
        EXPECT_EQ(d->Layout().rowsPerPage, c.rows);
        EXPECT_DOUBLE_EQ(d->Layout().page.Width(), c.width);
        EXPECT_DOUBLE_EQ(d->Layout().page.Height(), c.height);
        // An ASSERT, because the next line reads the first page. The check on the number of PDF
        // pages below guards the page texts in the same way.
        ASSERT_EQ(d->PageCount(), c.pages);
        EXPECT_EQ(d->Pages()[0].records, c.rows);
        // The entries of ChoiceList stand in the order of the enum, so the number of the paper is
        // also its place in the list. A change to one needs the same change to the other.
        EXPECT_EQ(form->ChoiceIndex, int(c.paper));
        EXPECT_EQ(form->ChoiceList, "A4;A5横向打印;自定义:210 ×140");
        const QStringList pages = PreviewPdfTexts(form.get());
        ASSERT_EQ(pages.size(), c.pages);
        for (const char* s : {"示例公司", "产品销售收款记录", "客户编号:AC1客户名称:客户C1实售金额:255已付金额:100", "序号",
                              "付款日期", "帐款名称", "票据编号", "收款人员", "付款金额", "共" , "打印日期:2026-11-02"})
            EXPECT_TRUE(pages[0].contains(QString::fromUtf8(s))) << s;
        // The total is on the last page and covers unverified payments too: 100 for P1, 38 x 0.1 =
        // 3.80 and 1234.50 make 1338.30.
        EXPECT_TRUE(pages.last().contains(QString("合计：1,338.30"))) << pages.last().toStdString();
        EXPECT_TRUE(pages[0].contains(QString("共%1页第1页").arg(c.pages))) << pages[0].toStdString();
    }
}

// A sale's export has the amount fourth, "合计：" under the account name; a
// client's the bill number fourth and the amount fifth, "合计：" under the
// bill number; with or without the serial.
TEST_F(RepPay, TheExportPutsTheTotalUnderTheAmountWithOrWithoutTheSerial) {
    // With the fixture's 100 this gives the 100.2 expected in the footer.
    AddPayment("S1", "P2", "C1", 0.2, "已审核");
    QTemporaryDir out;
    // Sends the exported file into the temporary directory, which is deleted when the test ends.
    RunContext.TempFolder = out.path();
    auto rows = QXFun::OpenSql(t.Name(), PaymentRecord::SalePayments("C1", "S1").text, {"C1", "S1"});
    struct Case {
        TRepPayOf of;
        bool serial;
        const char* caption;  // the column of "合计："
        const char* order;    // the first six titles
    } const cases[] = {
        {TRepPayOf::Sale, false, "帐款名称", "状态,付款日期,帐款名称,付款金额,付款方式,票据编号"},
        {TRepPayOf::Sale, true, "帐款名称", "状态,付款日期,帐款名称,付款金额,付款方式,票据编号"},
        {TRepPayOf::Client, false, "票据编号", "状态,付款日期,帐款名称,票据编号,付款金额,付款方式"},
        {TRepPayOf::Client, true, "票据编号", "状态,付款日期,帐款名称,票据编号,付款金额,付款方式"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        SCOPED_TRACE(c.serial);
        QStringList opened;
        // Records the path instead of starting a spreadsheet program, and returns true as if the
        // file had been opened.
        auto previous = SetSpreadsheetOpener([&](const QString& path) {
            opened << path;
            return true;
        });
        auto form = RepPayPrevForm(nullptr, *rows, "示例公司", {"AC1", "客户C1", "255", "0"}, TRepPayPaper::A4, c.of);
        QStringList titles;
        for (const auto& column : form->ExcelColumns) titles << column.Title;
        EXPECT_EQ(titles.mid(0, 6).join(','), QString::fromUtf8(c.order));
        EXPECT_EQ(titles.size(), 14);
        // Set before the export is triggered. The serial is no entry of ExcelColumns, so the
        // titles checked above are the same with and without it.
        form->ExcelSerial = c.serial;
        form->btnExcel->trigger();
        // Put back before the ASSERT below: the replacement refers to the local list opened and
        // must not stay installed if the test leaves here.
        SetSpreadsheetOpener(std::move(previous));
        ASSERT_EQ(opened.size(), 1);
        const auto cells = SheetCells(opened[0]);
        // Searches the sheet for a cell with exactly this text and cuts its address before the
        // first digit, so B12 gives B. rowOf keeps the other part, 12.
        auto columnOf = [&](const QString& text) {
            for (auto it = cells.begin(); it != cells.end(); ++it)
                if (it.value().value == text) return it.key().left(it.key().indexOf(QRegularExpression("\\d")));
            return QString("<none>");
        };
        auto rowOf = [&](const QString& text) {
            for (auto it = cells.begin(); it != cells.end(); ++it)
                if (it.value().value == text) return it.key().mid(it.key().indexOf(QRegularExpression("\\d")));
            return QString("<none>");
        };
        EXPECT_EQ(columnOf("合计："), columnOf(QString::fromUtf8(c.caption)));
        const QString footerRow = rowOf("合计：");
        // Looks up the cell where the amount column meets the footer row, which ties the total to
        // both. The value is the plain number, without the two decimals of the printed report.
        EXPECT_EQ(cells.value(columnOf("付款金额") + footerRow).value, "100.2");
        // The serial takes column A and moves the data one column to the right.
        EXPECT_EQ(columnOf("状态"), c.serial ? "B" : "A");
    }
}

// Covers a date of the right form that does not exist, a date in another form, and a good one. A
// refusal gives one message, offers the calendar and keeps the focus in the date box.
TEST_F(SalePayments, AMistypedDateIsRefusedAndOffersTheCalendar) {
    struct Case {
        const char* typed;
        bool refused;
    } const cases[] = {{"2023-02-30", true}, {"18/09/2000", true}, {"2026-05-04", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QString offered;
        InWindow(false, [&](TSelectClientSellMneyEditForm* f) {
            KeyTo(f, Qt::Key_F5);
            ASSERT_EQ(f->focusWidget(), f->Entry->QXDBComboEdit1);
            Retype(f->Entry->QXDBComboEdit1, c.typed);
            // The calendar is closed without a date.
            if (c.refused) WhenModal([&](QWidget* w) { offered = w->windowTitle(); });
            KeyTo(f, Qt::Key_Return);
            // The good date moves on to the next box. The cast gives both branches a common type,
            // as the two boxes are of different classes.
            EXPECT_EQ(f->focusWidget(), c.refused ? static_cast<QWidget*>(f->Entry->QXDBComboEdit1) : f->Entry->QXDBEdit1);
        });
        // Stays empty for the good date, since no calendar may come up then.
        EXPECT_EQ(offered, c.refused ? "日期选择窗口" : "");
        EXPECT_EQ(rec->entries.size(), c.refused ? 1 : 0);
        // The message is read only for a refused date; with a good one the list is empty and has
        // no first entry.
        if (c.refused) {
            EXPECT_TRUE(rec->entries[0].text.contains("错误的日期格式")) << rec->entries[0].text.toStdString();
        }
        // Without this the count of messages would include those of the case before.
        rec->Clear();
    }
}
