// The template chooser over a fixture window: a four-column item table,
// print fields for "M" and "MD" templates, templates in the database
// folder and in the template table, prints going to a PDF file.
#include "PrintChooserRecorder.h"
#include "ReportTestSupport.h"
#include "SheetReadBack.h"
#include "TestSupport.h"
#include "WindowTestSupport.h"
#include "XlsxReadBack.h"

#include "core/QXExcelUnit.h"
#include "core/RunContext.h"
#include "core/SettingTablesUnit.h"
#include "framework/folders/DesktopServicesUnit.h"
#include "framework/search/SelectItemFormUnit.h"
#include "platform/db/DataSet.h"
#include "reports/preview/PreviewFormUnit.h"
#include "reports/runtime/ReportRunTimeUnit.h"
#include "reports/template/ReportStream.h"
#include "reports/chooser/SelectPrintTableFormUnit.h"
#include "reports/designer/creport.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QToolButton>

#include <algorithm>

namespace {

const QString kIndex = QStringLiteral("ItemForm");
const QString kBuildFailed = QStringLiteral("形成报表时发生错误，请检查各项参数与模板设置等是否正确");

// A chooser window over a real item table, with a PDF double in place of the print dialogs and a
// recorder for messages. A test fills the table and the template rows first, then calls Open,
// since the window reads its list when it is shown.
class ChooserTest : public ReportTest {
protected:
    ChooserTest() {
        auto d = std::make_unique<TPdfPrintDouble>();
        // The raw pointer is kept for the tests, because ownership moves into
        // SetReportPrintDialogs. It is valid until the destructor puts the previous dialogs back.
        print = d.get();
        print->file = out.filePath(QStringLiteral("printed.pdf"));
        m_previousDialogs = SetReportPrintDialogs(std::move(d));
        RunContext.Company = QStringLiteral("示例公司");
        Exec("CREATE TABLE QX_SPT_ITEM (ITEM_NO VARCHAR(10), ITEM_NAME VARCHAR(20), AMOUNT REAL, NOTE VARCHAR(20))");
        Items(10);
    }
    ~ChooserTest() override {
        // The window goes first, while the print double and the dataset that its request points to
        // still exist.
        form.reset();
        SetReportPrintDialogs(std::move(m_previousDialogs));
    }

    // A failed ASSERT leaves this helper and not the test, which goes on with the failure
    // recorded.
    void Exec(const QString& sql, const QVariantList& params = {}) {
        ASSERT_TRUE(QXFun::ExecSql(t.Name(), sql, params)) << sql.toStdString();
    }
    QString Get(const QString& sql, const QVariantList& params = {}) { return QXFun::GetString(t.Name(), sql, params); }
    // Items "001" .. with names 物品1 .., amounts 1.00 .., the list open on
    // its first record.
    void Items(int rows) {
        // The dataset is closed before its rows are replaced and opened anew, so a test can call
        // this again with another number of rows.
        items.Close();
        Exec("DELETE FROM QX_SPT_ITEM");
        for (int i = 1; i <= rows; ++i)
            Exec("INSERT INTO QX_SPT_ITEM VALUES (?, ?, ?, ?)",
                 {QString::asprintf("%03d", i), QStringLiteral("物品%1").arg(i), i, QStringLiteral("备注")});
        items.SetDatabaseName(t.Name());
        items.SetSQLText("SELECT * FROM QX_SPT_ITEM ORDER BY ITEM_NO");
        items.Open();
    }
    // A title line, the heads, the detail line and the page number.
    static QByteArray ItemTemplate(const QString& title) {
        TReportModel m;
        // The title is the one text that differs between templates, so the first line of a page
        // tells which one was printed. Words in square brackets are the Chinese names given in
        // Fields.
        const QList<QStringList> rows = {{title},
                                         {"序号", "编号", "名称", "金额"},
                                         {"<序号>", "[编号]", "[名称]", "[金额]"},
                                         {"<PAGENUM/>"}};
        for (const QStringList& row : rows) {
            TReportLine* line = AddFilledLine(m, int(row.size()));
            for (int i = 0; i < int(row.size()); ++i) line->Cell(i)->SetCellText(row[i]);
        }
        m.UpdateLines();
        return ReportStream::Write(m.Page(), m.Lines());
    }
    // Adds the row alone. That is enough for the list; printing also needs FileTemplate or an
    // entry in the template table.
    void Row(const QString& id, const QString& name, const QString& type = "M", const QString& index = kIndex) {
        Exec("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_ID, PRINT_INDEX, PRINT_NAME, PRINT_TYPE) VALUES (?, ?, ?, ?)",
             {id, index, name, type});
    }
    void FileTemplate(const QString& id, const QByteArray& bytes) {
        QFile f(QDir(t.Folder()).filePath(id));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A row and its template in the database folder.
    void Stored(const QString& id, const QString& name, const QString& type = "M") {
        Row(id, name, type);
        FileTemplate(id, ItemTemplate(name));
    }
    // The alias matches the letter before the comma in the request's MasterDataSet and
    // DetailDataSet.
    static TPrintFieldsArray Fields(const char* alias) {
        TPrintFieldsArray f(4);
        f[0] = {"ITEM_NO", "编号", alias, true, true};
        f[1] = {"ITEM_NAME", "名称", alias, true, true};
        f[2] = {"AMOUNT", "金额", alias, true, true};
        f[3] = {"NOTE", "备注", alias, true, true};
        return f;
    }
    // Master and detail name the same dataset, which DataSets leads to items. The request holds
    // pointers, so items has to outlive it.
    TPrintTableRequest Request() {
        TPrintTableRequest r;
        r.PrintIndex = kIndex;
        r.PrintFieldsM = Fields("M");
        r.PrintFieldsMD = Fields("D");
        r.NewTemplateCaption = QStringLiteral("设置物品资料报表(单表报表模版)");
        r.MasterDataSet = QStringLiteral("M,ItemForm.Query");
        r.DetailDataSet = QStringLiteral("D,ItemForm.Query");
        r.MasterQuery = &items;
        r.DataSets = {{QStringLiteral("ItemForm.Query"), &items}};
        r.ExcelEnabled = true;
        r.ExcelDataSet = &items;
        r.ExcelReportName = QStringLiteral("物品清单");
        TExcelFieldArray columns(2);
        columns[0] = {"ITEM_NO", "", "编号"};
        columns[1] = {"AMOUNT", "", "金额"};
        r.ExcelColumns = columns;
        TExcelFieldArray footer(1);
        // A fixed text that fits the ten rows of the constructor, 1 + 2 + .. + 10 = 55. It is not
        // recalculated, so an export of three rows still ends with 55.
        footer[0] = {"合计:55", "", ""};
        r.ExcelFooter = footer;
        return r;
    }
    // The request has to be in place before show(), which fills the list from it. The new window
    // is created before reset deletes the one before.
    TSelectPrintTableForm* Open(const TPrintTableRequest& r) {
        form.reset(TForm::Create<TSelectPrintTableForm>());
        form->Request = r;
        form->show();
        return form.get();
    }
    TSelectPrintTableForm* Open() { return Open(Request()); }
    QStringList Listed() const {
        QStringList titles;
        for (QAbstractButton* b : form->RadioItems->buttons()) titles << b->text();
        return titles;
    }
    void Choose(int item) { form->RadioItems->button(item)->setChecked(true); }
    // The file stays once it is written, so this tells whether anything was printed so far and not
    // whether the last click did it.
    bool Printed() const { return QFile::exists(print->file); }
    // The text of a cell of a printed page.
    QString PageText(int page, int line, int cell = 0) {
        // Loads the page into the window's report run, counting pages from 1. A missing page gives
        // a text that no template holds, a missing line an empty one, so an empty result alone
        // does not prove that the line is there.
        if (!form->ReportRunTime1->LoadPage(page)) return QStringLiteral("(no page %1)").arg(page);
        const TReportLines& lines = form->ReportRunTime1->PageLines();
        return line < int(lines.size()) ? lines[size_t(line)]->Cell(cell)->CellText() : QString();
    }
    int PageLineCount(int page) {
        return form->ReportRunTime1->LoadPage(page) ? int(form->ReportRunTime1->PageLines().size()) : -1;
    }

    // Members are destroyed from the bottom up, so the dataset goes before the database it reads
    // from.
    TestDatabase t;
    ScopedRecorder rec;
    QTemporaryDir out;
    TPdfPrintDouble* print = nullptr;
    db::DataSet items;
    std::unique_ptr<TSelectPrintTableForm> form;

private:
    std::unique_ptr<TReportPrintDialogs> m_previousDialogs;
};

}  // namespace

// ---- the list ------------------------------------------------------------------------

TEST_F(ChooserTest, NineRowsListEightInTypeOrderEachHoldingItsId) {
    // Odd ones "MD", even ones "M": the "M" rows come first.
    for (int i = 1; i <= 9; ++i) Row(QStringLiteral("B0%1").arg(i), QStringLiteral("模版%1").arg(i), i % 2 ? "MD" : "M");
    Row("OTHER", "别的窗口", "M", "OtherForm");
    Open();
    EXPECT_EQ(form->windowTitle(), "打印报表选择窗口");
    EXPECT_EQ(form->size(), QSize(393, 270));
    // Four "M" rows, then "MD" rows up to the eighth entry; B09 is left out without a message.
    EXPECT_EQ(Listed(), (QStringList{"模版2", "模版4", "模版6", "模版8", "模版1", "模版3", "模版5", "模版7"}));
    EXPECT_EQ(form->SelectedPrintId(), "B02");
    Choose(5);
    // Position 5 is the second "MD" row, 模版3, so the id comes from the button's own row and not
    // from its number.
    EXPECT_EQ(form->SelectedPrintId(), "B03");
    EXPECT_TRUE(rec->Texts().isEmpty());
}

TEST_F(ChooserTest, AddingIsRefusedFromSevenTemplatesOn) {
    for (int i = 1; i <= 7; ++i) Row(QStringLiteral("B0%1").arg(i), QStringLiteral("模版%1").arg(i));
    Open();
    form->Button_Add->click();
    EXPECT_EQ(rec->Texts(), QStringList{"已有7个报表模版,不能再新增报表模版"});
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ChooserTest, AddAndEditOpenTheDesignerWithTheWindowsSettings) {
    Stored("B01", "单表", "M");
    Row("B02", "主从", "MD");
    FileTemplate("B02", ItemTemplate("主从"));
    TPrintTableRequest r = Request();
    Open(r);
    struct Seen {
        QString type, id, index, folder, master, detail, company;
        bool mFields = false, mdFields = false;
        db::DataSet* query = nullptr;
        int designers = 0;
    } seen;
    // Has to be armed before each click, because the click does not return while the designer is
    // open. The handler copies what the designer was given and cancels, so nothing is saved.
    const auto look = [&] {
        WhenModal<TCreportForm>([&](TCreportForm* d) {
            seen = {d->PrintType, d->PrintId, d->PrintIndex, d->TemplateFolder, d->MasterDataSet, d->DetailDataSet,
                    d->CompanyName, d->PrintFields.SharesWith(r.PrintFieldsM), d->PrintFields.SharesWith(r.PrintFieldsMD),
                    d->MasterQuery, seen.designers + 1};
            d->setModalResult(mrCancel);
        });
    };
    look();
    form->Button_Add->click();
    EXPECT_EQ(seen.designers, 1);
    EXPECT_EQ(seen.type, "M");
    EXPECT_TRUE(seen.id.isEmpty());
    EXPECT_EQ(seen.index, kIndex);
    EXPECT_EQ(seen.folder, t.Folder());
    EXPECT_EQ(seen.master, "M,ItemForm.Query");
    EXPECT_EQ(seen.detail, "D,ItemForm.Query");
    EXPECT_EQ(seen.company, "示例公司");
    EXPECT_TRUE(seen.mFields);
    EXPECT_EQ(seen.query, &items);

    // A new master-detail template previews without the window's query.
    form->Request.NewTemplateType = 2;
    look();
    form->Button_Add->click();
    EXPECT_EQ(seen.type, "MD");
    EXPECT_TRUE(seen.mdFields);
    EXPECT_EQ(seen.query, nullptr);

    // Edit gives the row's id and, as on add, the detail line and the query.
    Choose(1);
    look();
    form->Button_Edit->click();
    EXPECT_EQ(seen.type, "MD");
    EXPECT_EQ(seen.id, "B02");
    EXPECT_TRUE(seen.mdFields);
    EXPECT_EQ(seen.detail, "D,ItemForm.Query");
    // Unlike a new "MD" template, an edited one gets the window's query.
    EXPECT_EQ(seen.query, &items);
    EXPECT_TRUE(rec->Texts().isEmpty()) << rec->Texts().join('|').toStdString();
    // A row added meanwhile is listed once the designer closes.
    Row("B03", "新的");
    look();
    form->Button_Add->click();
    EXPECT_EQ(Listed(), (QStringList{"单表", "新的", "主从"}));
}

// ---- printing and preview --------------------------------------------------------------

TEST_F(ChooserTest, OfTwoEqualTitlesTheChosenOnePrintsAndIsDeleted) {
    // Both rows have the same title, while the first lines of their templates differ. The page
    // text thus shows which file was taken, where the list and the job title cannot.
    Row("B01", "清单");
    FileTemplate("B01", ItemTemplate("甲模版"));
    Row("B02", "清单");
    FileTemplate("B02", ItemTemplate("乙模版"));
    Open();
    Choose(1);
    form->Button_Print->click();
    ASSERT_TRUE(Printed()) << rec->Texts().join('|').toStdString();
    EXPECT_EQ(PageText(1, 0), "乙模版");
    EXPECT_EQ(print->titles.value(0), "清单");
    // Delete asks, takes only the chosen row and leaves its file.
    rec->answers = {true};
    Choose(1);
    form->Button_Delete->click();
    EXPECT_EQ(rec->Texts(), QStringList{"请确认是否删除 ?"});
    EXPECT_EQ(Get("SELECT group_concat(PRINT_ID) FROM SYS_PRINT_NAME_TABLE"), "B01");
    EXPECT_TRUE(QFile::exists(QDir(t.Folder()).filePath("B02")));
    EXPECT_EQ(Listed(), QStringList{"清单"});
}

TEST_F(ChooserTest, TheWholePageSwitchFillsTheLastPageAndHoldsForTheNextTime) {
    Items(3);
    Stored("B01", "清单");
    Open();
    EXPECT_FALSE(form->CheckBox1->isChecked());
    form->Button_Print->click();
    const int plain = PageLineCount(1);
    ASSERT_GT(plain, 0);
    EXPECT_EQ(PageText(1, 4, 2), "物品3");

    form->CheckBox1->click();
    // The click stores the switch at once, before the next print, as 是 or 否.
    EXPECT_EQ(GetSettingValue(QString::fromUtf8(kWholePagePrintKey)), "是");
    form->Button_Print->click();
    const int filled = PageLineCount(1);
    EXPECT_GT(filled, plain + 10);
    // The filler lines print nothing.
    EXPECT_EQ(PageText(1, 5, 2), "");

    // A second window, to show that the switch is read from the setting and not kept in the first
    // one.
    Open();
    EXPECT_TRUE(form->CheckBox1->isChecked());
    form->CheckBox1->click();
    EXPECT_EQ(GetSettingValue(QString::fromUtf8(kWholePagePrintKey)), "否");
}

TEST_F(ChooserTest, AfterPrintingAlsoAFailedPrintTheQueryStandsOnItsRecord) {
    Stored("B01", "清单");
    Open();
    items.SetRecNo(5);
    form->Button_Print->click();
    EXPECT_TRUE(Printed());
    EXPECT_EQ(items.RecNo(), 5);
    // Printing starts at the first record although the query stood on the fifth, so the position
    // has to be saved and put back around it.
    EXPECT_EQ(PageText(1, 2, 2), "物品1");
    // The file cannot be written: the pages were built over the records.
    print->file = out.filePath("missing/printed.pdf");
    items.SetRecNo(7);
    form->Button_Print->click();
    EXPECT_EQ(rec->Texts(), QStringList{kBuildFailed});
    EXPECT_EQ(items.RecNo(), 7);
    // The window stays open.
    EXPECT_TRUE(form->isVisible());
}

TEST_F(ChooserTest, PreviewShowsTheFolderAndTheTableTemplates) {
    Items(100);
    Stored("B01", "清单");
    Exec("INSERT INTO SYS_PRINT_ROOM_AWAKE_TABLE (PRINT_ID, PRINT_TABLE) VALUES (?, ?)",
         {QStringLiteral("B01"), ItemTemplate("表里的模版")});
    for (const bool table : {false, true}) {
        TPrintTableRequest r = Request();
        // An empty folder together with a table name sends the chooser to the template table. The
        // id is B01 in both places, and the first line of the page tells them apart.
        if (table) {
            r.TemplateFolder.clear();
            r.TemplateTable = QStringLiteral("SYS_PRINT_ROOM_AWAKE_TABLE");
        }
        Open(r);
        items.SetRecNo(9);
        QString first;
        int pages = 0;
        // Runs while the preview is open, as the click on Button_Preview returns only after
        // CloseBtn has ended it.
        WhenModal<TPreviewForm>([&](TPreviewForm* p) {
            pages = p->PageCount;
            first = PageText(1, 0);
            p->CloseBtn->click();
        });
        form->Button_Preview->click();
        EXPECT_EQ(first, table ? "表里的模版" : "清单");
        EXPECT_GT(pages, 1);
        EXPECT_EQ(items.RecNo(), 9);
    }
    EXPECT_TRUE(rec->Texts().isEmpty()) << rec->Texts().join('|').toStdString();
    EXPECT_FALSE(Printed());
}

TEST_F(ChooserTest, F11PrintsAndF12Closes) {
    Stored("B01", "清单");
    Open();
    KeyTo(form.get(), Qt::Key_F11);
    EXPECT_TRUE(Printed());
    KeyTo(form.get(), Qt::Key_F12);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(ChooserTest, WithoutExportTheCloseButtonMovesLeft) {
    TPrintTableRequest r = Request();
    r.ExcelEnabled = false;
    Open(r);
    EXPECT_FALSE(form->Button_Excel->isVisible());
    EXPECT_EQ(form->Button_Close->x(), 155);
    Open();
    EXPECT_TRUE(form->Button_Excel->isVisible());
    EXPECT_GT(form->Button_Close->x(), form->Button_Excel->x());
}

// ---- bad input -------------------------------------------------------------------------

TEST_F(ChooserTest, WithoutAKeyTheListIsEmptyAndNothingPrints) {
    Stored("B01", "清单");
    TPrintTableRequest r = Request();
    r.PrintIndex.clear();
    Open(r);
    EXPECT_EQ(rec->Texts(), QStringList{"没有GPRINT_INDEX"});
    EXPECT_TRUE(Listed().isEmpty());
    rec->Clear();
    form->Button_Print->click();
    form->Button_Preview->click();
    form->Button_Edit->click();
    form->Button_Delete->click();
    form->Button_Add->click();
    // Five clicks and four messages: deleting from an empty list does nothing and says nothing.
    // Adding repeats the message about the missing key.
    EXPECT_EQ(rec->Texts(), (QStringList{"没有报表模版记录,不能打印报表", "没有报表模版记录,不能预览报表",
                                         "没有报表模版记录,不能修改报表模版", "没有GPRINT_INDEX"}));
    EXPECT_FALSE(Printed());
}

TEST_F(ChooserTest, ARowOrTemplateThatCannotBePrintedSaysWhyAndPrintsNothing) {
    // arrange runs before the window opens and may change both the stored rows and the request. A
    // null prompt marks the case whose row is deleted after opening, when the list still shows it.
    struct Case {
        const char* name;
        std::function<void(TPrintTableRequest&)> arrange;
        const char* prompt;  // what the recorder's first text starts with
    };
    // A row of type "X" is listed all the same, but the request has a field list for "M" and one
    // for "MD" and none for this type.
    const Case cases[] = {
        {"type neither M nor MD", [this](TPrintTableRequest&) { Row("B01", "清单", "X");
                                                                          FileTemplate("B01", ItemTemplate("清单")); },
         "没有打印字段列表"},
        {"missing file", [this](TPrintTableRequest&) { Row("B01", "清单"); },
         "报表模版文件:"},
        {"id that is no plain file name",
         [this](TPrintTableRequest&) { Row("../B01", "清单"); FileTemplate("B01", ItemTemplate("清单")); },
         "报表模版文件:"},
        {"damaged file", [this](TPrintTableRequest&) { Row("B01", "清单"); FileTemplate("B01", "junk"); },
         "打开报表错误"},
        {"missing table row",
         [this](TPrintTableRequest& r) {
             Row("B01", "清单");
             r.TemplateFolder.clear();
             r.TemplateTable = "SYS_PRINT_ROOM_AWAKE_TABLE";
         },
         "数据库里没有找到报表模版文件"},
        {"a dataset the request lacks",
         [this](TPrintTableRequest& r) {
             // The folder template is sound and the dataset's name is missing from DataSets, so
             // the failure comes while the pages are built.
             Stored("B01", "清单");
             r.MasterDataSet = "M,OtherForm.Query";
         },
         "形成报表时发生错误"},
        {"row gone meanwhile", [this](TPrintTableRequest&) { Stored("B01", "清单"); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Exec("DELETE FROM SYS_PRINT_NAME_TABLE");
        // Cases share the file name B01, so a file left by the case before would let "missing
        // file" print.
        QFile::remove(QDir(t.Folder()).filePath("B01"));
        TPrintTableRequest r = Request();
        c.arrange(r);
        Open(r);
        if (!c.prompt) Exec("DELETE FROM SYS_PRINT_NAME_TABLE");
        rec->Clear();
        form->Button_Print->click();
        ASSERT_FALSE(rec->Texts().isEmpty());
        EXPECT_TRUE(rec->Texts().first().startsWith(QString::fromUtf8(c.prompt ? c.prompt : "没有找到报表模版,不能打印报表")))
            << rec->Texts().join('|').toStdString();
        EXPECT_FALSE(Printed());
        form.reset();
    }
    // Nothing was written outside the folder.
    EXPECT_FALSE(QFile::exists(QDir(t.Root()).filePath("B01")));
}

TEST_F(ChooserTest, ATemplateTableNameIsCheckedBeforeItGoesIntoSql) {
    Stored("B01", "清单");
    // An existing table of another kind, a name with a second statement behind it, and a table
    // that is not there. All three get the same one message, and the ten item rows counted at the
    // end show that nothing was dropped.
    for (const char* table : {"QX_SPT_ITEM", "SYS_PRINT_ROOM_AWAKE_TABLE; DROP TABLE QX_SPT_ITEM", "MISSING_TABLE"}) {
        SCOPED_TRACE(table);
        TPrintTableRequest r = Request();
        r.TemplateFolder.clear();
        r.TemplateTable = QString::fromUtf8(table);
        Open(r);
        rec->Clear();
        form->Button_Print->click();
        ASSERT_EQ(rec->Texts().size(), 1);
        EXPECT_TRUE(rec->Texts()[0].contains("is no table of report templates")) << rec->Texts()[0].toStdString();
        EXPECT_FALSE(Printed());
    }
    EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_SPT_ITEM"), "10");
}

TEST_F(ChooserTest, EachCommandAsksForAChosenTemplate) {
    Stored("B01", "清单");
    Open();
    // An exclusive group does not let its checked button be cleared, so this has to be switched
    // off to reach a list with nothing chosen.
    form->RadioItems->setExclusive(false);
    form->RadioItems->button(0)->setChecked(false);
    form->Button_Print->click();
    form->Button_Preview->click();
    form->Button_Edit->click();
    form->Button_Delete->click();
    EXPECT_EQ(rec->Texts(), (QStringList{"请选择要打印的报表模版", "请选择要预览的报表模版", "请选择要修改的报表模版",
                                         "请选择要删除的报表模版"}));
    EXPECT_EQ(Get("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE"), "1");
}

TEST_F(ChooserTest, ARowGoneMeanwhileIsNotEditedOrDeleted) {
    Stored("B01", "清单");
    Stored("B02", "其他");
    Open();
    Exec("DELETE FROM SYS_PRINT_NAME_TABLE WHERE PRINT_ID = 'B01'");
    // The window still shows B01, which is chosen as the first entry. Edit looks the row up again,
    // reports that it is gone and reads the list anew, without opening the designer.
    form->Button_Edit->click();
    EXPECT_EQ(Listed(), QStringList{"其他"});
    Exec("DELETE FROM SYS_PRINT_NAME_TABLE");
    // The same for delete: no question is asked. The empty list then makes preview give the
    // message for having no templates at all.
    form->Button_Delete->click();
    EXPECT_TRUE(Listed().isEmpty());
    form->Button_Preview->click();
    EXPECT_EQ(rec->Texts(), (QStringList{"没有找到报表模版,不能修改报表模版", "没有找到报表模版,不能删除报表模版",
                                         "没有报表模版记录,不能预览报表"}));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ChooserTest, WithoutAnOutputNothingLoads) {
    Stored("B01", "清单");
    print->hasOutput = false;
    Open();
    form->Button_Print->click();
    // One message in all: the window stops at the printer check and does not go on to complain
    // about the template or the pages.
    ASSERT_EQ(rec->entries.size(), 1);
    EXPECT_EQ(rec->entries[0].caption, "提示信息");
    EXPECT_EQ(rec->entries[0].text, "未安装打印机");
}

// ---- export ------------------------------------------------------------------------------

TEST_F(ChooserTest, ExportToAFileWritesTheSheetUnderTheChosenName) {
    Items(3);
    Open();
    TFileChoice offered;
    // The lambda refers to locals of this test, so the previous chooser is put back directly after
    // the click, before an ASSERT can leave the test.
    const TFileChooser previous = SetFileChooser([&](const TFileChoice& c) {
        offered = c;
        return out.filePath("sheet");
    });
    // The answer to the question where to export, given before the click that asks it: 1 is a
    // file, 2 the spreadsheet.
    AnswerChoice(1);
    form->Button_Excel->click();
    SetFileChooser(previous);
    EXPECT_EQ(offered.Kind, TFileChoiceKind::Save);
    EXPECT_EQ(offered.Filter, "Excl文件 (*.XLS)");
    EXPECT_EQ(offered.Proposed, "物品清单");
    // The chosen name had no extension; the export appends .XLS.
    const QString file = out.filePath("sheet.XLS");
    ASSERT_TRUE(QFile::exists(file)) << rec->Texts().join('|').toStdString();
    ASSERT_EQ(rec->Texts().size(), 1);
    EXPECT_TRUE(rec->Texts()[0].startsWith("数据成功导出到：")) << rec->Texts()[0].toStdString();
    // Row, column, kind and value. Column 0 is a running number the request does not name, so the
    // footer's first entry stands in column 1. ITEM_NO stays text and keeps its zeros.
    EXPECT_EQ(ReadBack(file), (QStringList{"0 0 text 序号", "0 1 text 编号", "0 2 text 金额", "1 0 number 1.0",
                                           "1 1 text 001", "1 2 number 1.0", "2 0 number 2.0", "2 1 text 002",
                                           "2 2 number 2.0", "3 0 number 3.0", "3 1 text 003", "3 2 number 3.0",
                                           "4 1 text 合计:55"}));
}

TEST_F(ChooserTest, ExportIntoTheSpreadsheetReachesTheOpenerWithColumnsAndEntries) {
    Items(3);
    Open();
    QStringList opened;
    // Stands in for starting a spreadsheet program and reports success; the path is all the test
    // needs to read the file back.
    const TSpreadsheetOpener previous = SetSpreadsheetOpener([&](const QString& path) {
        opened << path;
        return true;
    });
    AnswerChoice(2);
    form->Button_Excel->click();
    SetSpreadsheetOpener(previous);
    ASSERT_EQ(opened.size(), 1) << rec->Texts().join('|').toStdString();
    const QMap<QString, XlsxCell> cells = SheetCells(opened[0]);
    QStringList texts;
    for (auto it = cells.begin(); it != cells.end(); ++it) texts << it.key() + "=" + it.value().value;
    const auto has = [&](const QString& value) {
        // The "=" makes the whole value match: "1003" would not pass for "003".
        return std::any_of(texts.begin(), texts.end(), [&](const QString& s) { return s.endsWith("=" + value); });
    };
    for (const char* value : {"序号", "编号", "金额", "003", "合计:55"}) EXPECT_TRUE(has(value)) << value << " in "
                                                                                   << texts.join('|').toStdString();
    // The export leaves its file behind for the spreadsheet, so the test removes it.
    QFile::remove(opened[0]);
}

TEST_F(ChooserTest, ExportOfAClosedOrEmptyDatasetOrToAnUnwritablePathWritesNothing) {
    const TFileChooser previous = SetFileChooser([&](const TFileChoice&) { return out.filePath("none/sheet.XLS"); });
    // An open dataset without rows gives 没有数据, a closed one 没有数据源; in both cases the export ends
    // before anything is written.
    Items(0);
    Open();
    AnswerChoice(1);
    form->Button_Excel->click();
    items.Close();
    AnswerChoice(1);
    form->Button_Excel->click();
    EXPECT_EQ(rec->Texts(), (QStringList{"没有数据", "没有数据源"}));
    Items(2);
    rec->Clear();
    AnswerChoice(1);
    form->Button_Excel->click();
    SetFileChooser(previous);
    EXPECT_FALSE(rec->Texts().isEmpty());
    EXPECT_FALSE(QFile::exists(out.filePath("none/sheet.XLS")));
}

// ---- the call ------------------------------------------------------------------------------

TEST_F(ChooserTest, TheRecordingSeamHoldsAPrintButtonsRequest) {
    QWidget window;
    QPushButton button(&window);
    QObject::connect(&button, &QPushButton::clicked, [&] { ShowPrintTableChooser(&window, Request()); });
    // While it exists, ShowPrintTableChooser hands over its request instead of opening a window,
    // so the click returns at once.
    ScopedPrintChooserRecorder chooser;
    button.click();
    ASSERT_EQ(chooser.requests.size(), 1);
    EXPECT_EQ(chooser.callers[0], &window);
    const TPrintTableRequest& r = chooser.requests[0];
    EXPECT_EQ(r.PrintIndex, kIndex);
    EXPECT_EQ(r.MasterQuery, &items);
    EXPECT_EQ(r.DataSetNamed("itemform.query"), &items);
    EXPECT_EQ(r.DataSetNamed("Other.Query"), nullptr);
    // Request() sets no folder, so the database folder of the run context is the default when a
    // window names none.
    EXPECT_EQ(r.TemplateFolder, RunContext.DatabaseFolder);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ChooserTest, TheCallShowsTheChooserModallyOverTheCaller) {
    Stored("B01", "清单");
    QWidget window;
    QStringList listed;
    QWidget* owner = nullptr;
    // Everything is copied here, as the window belongs to the call and may be gone once that
    // returns. The click on Button_Close is what lets the call return.
    WhenModal<TSelectPrintTableForm>([&](TSelectPrintTableForm* f) {
        for (QAbstractButton* b : f->RadioItems->buttons()) listed << b->text();
        owner = f->parentWidget();
        f->Button_Close->click();
    });
    ShowPrintTableChooser(&window, Request());
    EXPECT_EQ(listed, QStringList{"清单"});
    EXPECT_EQ(owner, &window);
}
