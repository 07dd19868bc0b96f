// The product import: a sheet's rows through the stored mapping into the
// selected type, appended to the product list's own query, and the two
// windows reached from the list's "批量导入".
#include "ProductTestSupport.h"
#include "AttachmentTestSupport.h"  // WhenModal
#include "SheetImportTestSupport.h"

#include "catalogue/SelectEndproductExcelFieldFormUnit.h"
#include "catalogue/SelectEndproductExcelIntoFormUnit.h"
#include "framework/folders/DesktopServicesUnit.h"
#include "framework/search/ErrorMsgUnit.h"

#include "platform/Exceptions.h"
#include "platform/db/EngineError.h"
#include "platform/sheet/SheetReader.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSet>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// Builds a sheet in memory under the default limits, so these tests need no workbook file. The
// first row holds the captions, and sheet row numbers count it as row 1.
sheet::SheetTable Sheet(QList<QStringList> grid) { return sheet::SheetTable::FromGrid(std::move(grid), sheet::Limits()); }

const TSheetImportProfile& P() { return EndproductImportProfile(); }

// Maps table columns to sheet captions. A caption that a sheet lacks leaves its column empty,
// which lets sheets of one or three columns use the same mapping.
const QList<TImportPair> kNameAndPrices = {
    {"ENDPRODUCT_NAME", "名称"}, {"COST_PRICE", "成本"}, {"SELL_PRICE", "售价"}, {"NOTE", "说明"}};

// The list window on 台式电脑 (A1), its query holding the import's one check.
class ProductImport : public ProductTest {
protected:
    // P0 is the one product that was there before; Products() therefore returns 1 when an import
    // left nothing.
    ProductImport() {
        Types();
        Product("P0", "A1", "旧机型", 1, 2, 3);
    }
    // Replaces the checks of the list's query by the identifier check alone. The name check is
    // thus off, and rows with a name already taken come in.
    void SetUp() override {
        Open();
        Select("A1");
        form->Query->SetCheckData(CatalogueList::IdentifierCheck(form->Profile()));
    }
    TSheetImportResult Run(const sheet::SheetTable& s, const QList<TImportPair>& mapping = kNameAndPrices) {
        return SheetImport::ImportRows(P(), s, mapping, *form->Query, QStringLiteral("A1"));
    }
    int Products() { return Get("SELECT COUNT(*) FROM BOM_ENDPRODUCT_TABLE").toInt(); }
    // A column of the imported rows (the stored P0 left out), in insert order.
    QStringList Column(const char* column) {
        QStringList values;
        db::DataSet d;
        d.SetDatabaseName(t.Name());
        d.SetSQLText(QStringLiteral("SELECT %1 FROM BOM_ENDPRODUCT_TABLE WHERE ENDPRODUCT_RECORD_ID <> 'P0' ORDER BY rowid")
                         .arg(QLatin1String(column)));
        d.Open();
        for (d.First(); !d.Eof(); d.Next()) values << d.Fields(0)->AsString();
        return values;
    }
};

}  // namespace

TEST_F(ProductImport, BlankRowsAreSkippedAndWhatTheHundredthLeavesUnreadIsLogged) {
    // The caption with blanks around it must still match 名称. Sheet row 3 holds a lone space and
    // counts as blank.
    QList<QStringList> grid{{" 名称 ", "成本", "售价", "说明"}, {"甲", "1", "2", ""}, {"", " ", "", ""}, {"乙", "", "", ""}};
    // Rows 5 to 102 are blank and 丙 is row 103. Blanks are counted over the whole sheet and not in
    // a run: 1 (row 3) + 98 + 1 (row 104) = 100, although 乙 and 丙 lie between.
    for (int i = 0; i < 98; ++i) grid.append(QStringList{});
    grid.append(QStringList{"丙", "", "", ""});
    // 100 blank rows in all: the stop, at sheet row 104.
    grid.append(QStringList{});
    grid.append(QStringList{});
    grid.append(QStringList{"丁", "", "", ""});
    const TSheetImportResult r = Run(Sheet(grid));
    EXPECT_EQ(r.Imported, 3);
    EXPECT_EQ(Column("ENDPRODUCT_NAME"), (QStringList{"甲", "乙", "丙"}));
    EXPECT_EQ(Column("ENDPRODUCT_TYPE_ID"), (QStringList{"A1", "A1", "A1"}));
    EXPECT_EQ(Column("CREATE_NAME").value(0), "张三");
    EXPECT_EQ(r.Log, (QStringList{"Excel文件第104行是第100个空行，从第105行起的产品资料没有读入", QString(50, '-')}));

    // Nothing after the hundredth but blanks: nothing to tell.
    QList<QStringList> blanks{{"名称"}, {"戊"}};
    // 120 blanks pass the hundredth too, but no filled row follows, so no log line is written.
    for (int i = 0; i < 120; ++i) blanks.append(QStringList{""});
    const TSheetImportResult quiet = Run(Sheet(blanks), {{"ENDPRODUCT_NAME", "名称"}});
    EXPECT_EQ(quiet.Imported, 1);
    EXPECT_TRUE(quiet.Log.isEmpty()) << quiet.Log.join("\n").toStdString();
}

TEST_F(ProductImport, IdentifiersStayDistinctWhenTheClockStandsStill) {
    QList<QStringList> grid{{"名称"}};
    for (int i = 0; i < 2500; ++i) grid.append(QStringList{QStringLiteral("产品%1").arg(i)});
    const TSheetImportResult r = Run(Sheet(grid), {{"ENDPRODUCT_NAME", "名称"}});
    EXPECT_EQ(r.Imported, 2500);
    const QStringList ids = Column("ENDPRODUCT_RECORD_ID");
    ASSERT_EQ(ids.size(), 2500);
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 2500);
    for (int i = 0; i < ids.size(); ++i) {
        EXPECT_TRUE(ids[i].startsWith("C261102")) << ids[i].toStdString();
        EXPECT_LE(ids[i].size(), 16) << ids[i].toStdString();
        // The identifier is a 13-character front part and the row counter modulo 1000 without
        // padding: 产品7 ends in 7, 产品1234 in 234. 产品7 and 产品1007 share that ending, so the front
        // part has to differ between them even with a still clock. The longest is 13 + 3 = 16
        // characters.
        EXPECT_EQ(ids[i].mid(13), QString::number(i % 1000)) << ids[i].toStdString();
    }
}

// A stored mapping may name any column; only the five importable ones are
// written, so the type, the identifier and the audit values stay the
// import's own.
TEST_F(ProductImport, OnlyTheFiveImportableColumnsAreWritten) {
    const struct {
        const char* column;
        const char* kept;  // the value the column keeps, "" for the generated identifier
    } cases[] = {
        {"ENDPRODUCT_TYPE_ID", "A1"},
        {"ENDPRODUCT_RECORD_ID", ""},
        {"CREATE_NAME", "张三"},
        {"EDIT_NAME", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        Exec("DELETE FROM BOM_ENDPRODUCT_TABLE WHERE ENDPRODUCT_RECORD_ID <> 'P0'");
        // Each case maps its column to 外来, whose cell holds B. The row still counts as imported;
        // the pair is dropped without failing it.
        const TSheetImportResult r = Run(Sheet({{"名称", "外来"}, {"甲", "B"}}),
                                         {{"ENDPRODUCT_NAME", "名称"}, {QString::fromLatin1(c.column), "外来"}});
        EXPECT_EQ(r.Imported, 1) << r.Log.join("\n").toStdString();
        const QString value = Column(c.column).value(0);
        EXPECT_NE(value, "B");
        if (*c.kept) {
            EXPECT_EQ(value, QString::fromUtf8(c.kept));
        }
    }
    EXPECT_TRUE(Column("ENDPRODUCT_RECORD_ID").value(0).startsWith("C"));
    // All five are written, a sheet column feeding two of them.
    Exec("DELETE FROM BOM_ENDPRODUCT_TABLE WHERE ENDPRODUCT_RECORD_ID <> 'P0'");
    const TSheetImportResult all = Run(Sheet({{"名称", "价", "数", "注"}, {"甲", "5.5", "3", "备"}}),
                                       {{"ENDPRODUCT_NAME", "名称"},
                                        {"COST_PRICE", "价"},
                                        {"SELL_PRICE", "价"},
                                        {"ENDPRODUCT_STORE_NUMBER", "数"},
                                        {"NOTE", "注"}});
    EXPECT_EQ(all.Failed, 0) << all.Log.join("\n").toStdString();
    EXPECT_EQ(Get("SELECT COST_PRICE || '/' || SELL_PRICE || '/' || ENDPRODUCT_STORE_NUMBER || '/' || NOTE FROM "
                  "BOM_ENDPRODUCT_TABLE WHERE ENDPRODUCT_NAME = '甲'"),
              "5.5/5.5/3.0/备");
}

TEST_F(ProductImport, BadRowsAreLoggedByTheirLeadingCellsAndTheRestCommit) {
    // Rows 3 and 4 fail, one for its missing name and one for a cost that isn't a number. The
    // SQL-like name and the repeated 甲 are ordinary values and come in, giving 3 imported and 2
    // failed.
    const sheet::SheetTable s = Sheet({{"名称", "成本", "售价", "说明"},
                                       {"甲", "1", "2", "a"},
                                       {"", "3", "4", "无名"},
                                       {"乙", "abc", "4", "b"},
                                       {"'); DROP TABLE BOM_ENDPRODUCT_TABLE;--", "", "", "=1+1"},
                                       {"甲", "", "", "同名"}});
    const TSheetImportResult r = Run(s);
    EXPECT_EQ(r.Imported, 3);
    EXPECT_EQ(r.Failed, 2);
    // A failure takes six lines here: three cells, the fixed message, the cause and a rule of
    // dashes. Two failures make 12, with the causes at 4 and 10 and the last rule at 11.
    ASSERT_EQ(r.Log.size(), 12);
    // More than three columns: three cells name the row.
    EXPECT_EQ(r.Log.mid(0, 4), (QStringList{"产品资料:", "3", "4", "该产品资料导入过程发生错误，没能导入到产品资料库中"}));
    EXPECT_TRUE(r.Log[4].startsWith("第3行: ") && r.Log[4].contains("产品名称")) << r.Log[4].toStdString();
    EXPECT_EQ(r.Log.mid(6, 3), (QStringList{"产品资料:乙", "abc", "4"}));
    EXPECT_TRUE(r.Log[10].startsWith("第4行 成本: ") && r.Log[10].contains("abc")) << r.Log[10].toStdString();
    EXPECT_EQ(r.Log[11], QString(50, '-'));
    // Names already there come in; texts go in as given.
    EXPECT_EQ(Column("ENDPRODUCT_NAME"), (QStringList{"甲", "'); DROP TABLE BOM_ENDPRODUCT_TABLE;--", "甲"}));
    EXPECT_EQ(Column("NOTE").value(1), "=1+1");

    // Three columns or fewer: two cells; one column: the one.
    Exec("CREATE TRIGGER refuse_x BEFORE INSERT ON BOM_ENDPRODUCT_TABLE WHEN NEW.ENDPRODUCT_NAME = 'X' "
         "BEGIN SELECT RAISE(ABORT, 'X refused'); END");
    // ABORT refuses just the X row, so this failure is logged like a bad cell and doesn't end the
    // import.
    const TSheetImportResult two = Run(Sheet({{"名称", "成本", "售价"}, {"X", "1", "2"}}));
    EXPECT_EQ(two.Log.mid(0, 3), (QStringList{"产品资料:X", "1", "该产品资料导入过程发生错误，没能导入到产品资料库中"}));
    const TSheetImportResult one = Run(Sheet({{"名称"}, {"X"}}));
    EXPECT_EQ(one.Log.mid(0, 2), (QStringList{"产品资料:X", "该产品资料导入过程发生错误，没能导入到产品资料库中"}));
}

TEST_F(ProductImport, MappedColumnsAreMatchedTrimmedAndAMissingOneIsLeftEmpty) {
    const QString longCaption = QStringLiteral("产").repeated(40);
    // Blanks are trimmed on both sides: 名称 has them in the sheet, the long caption in the mapping.
    // 售价 is mapped but not in the sheet, which fails no row and leaves SELL_PRICE empty.
    const TSheetImportResult r = Run(Sheet({{" 名称 ", longCaption}, {"甲", "长标题"}}), {{"ENDPRODUCT_NAME", "名称"},
                                                                                          {"NOTE", longCaption + " "},
                                                                                          {"SELL_PRICE", "售价"}});
    EXPECT_EQ(r.Failed, 0) << r.Log.join("\n").toStdString();
    EXPECT_EQ(Column("ENDPRODUCT_NAME"), QStringList{"甲"});
    EXPECT_EQ(Column("NOTE"), QStringList{"长标题"});
    EXPECT_EQ(Column("SELL_PRICE"), QStringList{""});
}

TEST_F(ProductImport, ASheetImportedTwiceGivesEveryProductTwice) {
    const sheet::SheetTable s = Sheet({{"名称"}, {"甲"}, {"乙"}});
    Run(s, {{"ENDPRODUCT_NAME", "名称"}});
    Run(s, {{"ENDPRODUCT_NAME", "名称"}});
    // Importing does not look for products already present; the second run adds the same names
    // under new identifiers.
    EXPECT_EQ(Column("ENDPRODUCT_NAME"), (QStringList{"甲", "乙", "甲", "乙"}));
    const QStringList ids = Column("ENDPRODUCT_RECORD_ID");
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 4);
}

TEST_F(ProductImport, AnEngineFailureAtRowOneThousandLeavesNoProduct) {
    QList<QStringList> grid{{"名称"}};
    // Counting starts at 0, so 产品999 is the thousandth row and 999 products were appended before
    // it.
    for (int i = 0; i < 1500; ++i) grid.append(QStringList{QStringLiteral("产品%1").arg(i)});
    // Not a refusal of the row alone: the whole transaction ends there.
    Exec("CREATE TRIGGER fail_999 BEFORE INSERT ON BOM_ENDPRODUCT_TABLE WHEN NEW.ENDPRODUCT_NAME = '产品999' "
         "BEGIN SELECT RAISE(ROLLBACK, 'the file ends here'); END");
    // RAISE(ROLLBACK) ends the transaction itself, unlike the ABORT used elsewhere, which refuses
    // one statement. The import therefore throws and returns no log.
    EXPECT_THROW(Run(Sheet(grid), {{"ENDPRODUCT_NAME", "名称"}}), Exception);
    EXPECT_EQ(Products(), 1);
    // The query must not stay in editing after the throw, or the list would still hold the unsaved
    // row.
    EXPECT_FALSE(form->Query->Editing());
}

TEST_F(ProductImport, ConfirmingAMappingReplacesItInOneTransaction) {
    SheetImport::StoreMapping(t.Name(), P(), {{"ENDPRODUCT_NAME", "名称"}, {"NOTE", "说明"}});
    // The first pair is valid and the second, with a 31-character column name, is refused by the
    // engine. Both old pairs are read back afterwards, so neither the removal of the old mapping
    // nor the first new pair survived.
    EXPECT_THROW(SheetImport::StoreMapping(t.Name(), P(), {{"COST_PRICE", "成本"}, {QString(31, 'X'), "名称"}}),
                 db::EDBEngineError);
    const QList<TImportPair> kept = SheetImport::ReadMapping(t.Name(), P());
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept[0].TableField, "ENDPRODUCT_NAME");
    EXPECT_EQ(kept[1].ExcelField, "说明");
    // A caption as long as a sheet's is kept whole.
    const QString longCaption = QString(255, QChar(0x4EA7));
    SheetImport::StoreMapping(t.Name(), P(), {{"NOTE", longCaption}});
    EXPECT_EQ(SheetImport::ReadMapping(t.Name(), P()).value(0).ExcelField, longCaption);
    // The client mapping is another table.
    EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_INTO_CLIENT_FIELD_TABLE"), "0");
}

// ---- the windows, from the list's "批量导入" --------------------------------------------

namespace {

class ProductImportWindow : public ProductImport, protected SheetImportFiles {
protected:
    // "批量导入" of the list; `step` runs on the import window once it is up.
    void BatchImport(const std::function<void(TSelectEndproductExcelIntoForm*)>& step) {
        rec->answers.push_back(true);  // the backup question
        // Choice 3 is the import; the batch tests of the list use 1 for moving and 2 for deleting.
        AnswerChoice(3);
        // The timer fires once KeyTo runs the dialogs. KeyTo comes back after the import window
        // has closed, so capturing step by reference holds.
        QTimer::singleShot(0, [&] {
            WhenModal([&](QWidget* w) {
                auto* import = qobject_cast<TSelectEndproductExcelIntoForm*>(w);
                ASSERT_TRUE(import);
                step(import);
            });
        });
        KeyTo(form.get(), Qt::Key_F8);
    }
};

}  // namespace

TEST_F(ProductImportWindow, TheListImportsASheetThroughTheMappingDialog) {
    chosen = Workbook({{"名称", "价格", "数量"}, {"旧机型", "10", "2"}, {"新机型", "20", ""}});
    // A stored row naming the type is never offered.
    SheetImport::StoreMapping(t.Name(), P(), {{"ENDPRODUCT_TYPE_ID", "名称"}, {"NOTE", "数量"}});
    QStringList offered, storedPairs, refusals;
    BatchImport([&](TSelectEndproductExcelIntoForm* w) {
        EXPECT_EQ(w->windowTitle(), "产品资料从Excel文件导入窗口");
        w->QXComboEdit1Button->click();
        EXPECT_TRUE(w->SheetOpen());
        EXPECT_EQ(w->DBGrid1->model()->rowCount(), 2);
        // Queued ahead of the click, because the question is asked before that click returns.
        rec->answers.push_back(true);  // 是否开始导入
        // WhenModal is set up before Button_ok is pressed for the same reason: the mapping dialog
        // blocks the click until it closes.
        WhenModal([&](QWidget* d) {
            auto* mapping = qobject_cast<TSelectEndproductExcelFieldForm*>(d);
            ASSERT_TRUE(mapping);
            for (int i = 0; i < mapping->ComboBox_Field->count(); ++i) offered << mapping->ComboBox_Field->itemText(i);
            for (int i = 0; i < mapping->ListBox_Field->count(); ++i) storedPairs << mapping->ListBox_Field->item(i)->text();
            rec->Clear();
            Pair(mapping, "名称", "产品名称");
            Pair(mapping, "价格", "成本价格");
            Pair(mapping, "价格", "销售价格");  // one sheet column feeds two
            // 成本价格 is already fed by 价格, and a table column takes one sheet column, though a sheet
            // column may feed several.
            Pair(mapping, "数量", "成本价格");  // refused
            refusals = rec->Texts();
            EXPECT_EQ(mapping->focusWidget(), mapping->ComboBox_Field);
            mapping->Button_ok->click();
        });
        w->Button_ok->click();
    });
    EXPECT_EQ(choices, QStringList{"选择记录客户资料的Excel文件 | Excel (*.doc *.xls *.docx *.xlsx)"});
    EXPECT_EQ(offered, (QStringList{"产品名称", "成本价格", "销售价格", "库存数量", "备注"}));
    EXPECT_EQ(storedPairs, QStringList{"备注"});
    EXPECT_EQ(refusals, QStringList{"已有此项产品资料导入字段"});
    EXPECT_EQ(rec->Texts().mid(rec->Texts().size() - 2), (QStringList{"是否开始导入 ?", "产品资料导入完成"}));
    // P0 has this name already, so 2 means that the import added a second one and didn't update
    // the first.
    EXPECT_EQ(Get("SELECT COUNT(*) FROM BOM_ENDPRODUCT_TABLE WHERE ENDPRODUCT_NAME = '旧机型'"), "2");
    EXPECT_EQ(Get("SELECT SELL_PRICE FROM BOM_ENDPRODUCT_TABLE WHERE ENDPRODUCT_NAME = '新机型'").toDouble(), 20);
    // The stored pair shown and kept, the three added after it.
    EXPECT_EQ(SheetImport::ReadMapping(t.Name(), P()).size(), 4);
    // The list shows them with their type's name.
    EXPECT_EQ(Listed("ENDPRODUCT_TYPE_NAME"), (QStringList{"台式电脑", "台式电脑", "台式电脑"}));

    // The name is checked again once the window is gone.
    rec->Clear();
    for (form->Query->First(); form->Query->FieldByName("ENDPRODUCT_NAME")->AsString() != "新机型";) form->Query->Next();
    form->Query->EditRecord();
    form->Query->FieldByName("ENDPRODUCT_NAME")->SetAsString("旧机型");
    // SetUp left the identifier check alone on the query, and the import accepted a second 旧机型.
    // This refusal shows that the list's own checks are back after the window closes.
    EXPECT_THROW(form->Query->SaveRecord(), EAbort);
    EXPECT_EQ(rec->Texts(), QStringList{"产品名称重复"});
    form->Query->CancelRecord();
}

TEST_F(ProductImportWindow, FailedRowsShowTheLogAfterTheCommit) {
    chosen = Workbook({{"名称", "成本"}, {"甲", "很多"}, {"乙", "1"}});
    SheetImport::StoreMapping(t.Name(), P(), {{"ENDPRODUCT_NAME", "名称"}, {"COST_PRICE", "成本"}});
    QString logText;
    int productsWhenLogShown = -1;
    BatchImport([&](TSelectEndproductExcelIntoForm* w) {
        w->QXComboEdit1Button->click();
        rec->answers.push_back(true);
        WhenModal([&](QWidget* d) {
            static_cast<TSelectExcelFieldForm*>(d)->Button_ok->click();
            // Set up after the mapping's OK, so that it catches the next modal window, the log,
            // and not the mapping dialog itself.
            WhenModal([&](QWidget* log) {
                logText = static_cast<TErrorMsgForm*>(log)->Memo1->toPlainText();
                productsWhenLogShown = Products();
            });
        });
        w->Button_ok->click();
    });
    // P0 and 乙; 甲 failed on its cost. The count is taken while the log is open, so it shows the
    // good row is in place by then.
    EXPECT_EQ(productsWhenLogShown, 2);
    EXPECT_TRUE(logText.startsWith("产品资料:甲\n很多\n该产品资料导入过程发生错误，没能导入到产品资料库中\n第2行 成本: "))
        << logText.toStdString();
    EXPECT_EQ(rec->Texts().last(), "产品资料导入完成");
}

TEST_F(ProductImportWindow, RefusalsPutTheFocusOnTheFileField) {
    QStringList texts;
    bool focused = true;
    BatchImport([&](TSelectEndproductExcelIntoForm* w) {
        // Moves the focus to Button_Close first; finding it on the file field afterwards proves
        // that the refusal put it there. focused stays false once any call fails.
        const auto startOn = [&] {
            rec->Clear();
            w->Button_Close->setFocus();
            w->Button_ok->click();
            texts << rec->Texts();
            focused = focused && w->focusWidget() == w->QXComboEdit1;
        };
        startOn();
        // A file that is no workbook, then a header only.
        chosen = dir.filePath("notes.docx");
        // Plain text under a .docx name, so it is the content that cannot be opened as a workbook.
        QFile f(chosen);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("名称\n");
        f.close();
        rec->Clear();
        w->QXComboEdit1Button->click();
        texts << rec->Texts();
        EXPECT_FALSE(w->SheetOpen());
        EXPECT_TRUE(w->QXDBGrid1->isVisible());
        startOn();
        chosen = Workbook({{"名称", "成本"}});
        w->QXComboEdit1Button->click();
        startOn();
        // The mapping closed without OK closes the import.
        chosen = Workbook({{"名称"}, {"甲"}});
        w->QXComboEdit1Button->click();
        WhenModal([&](QWidget* d) {
            auto* mapping = static_cast<TSelectExcelFieldForm*>(d);
            rec->Clear();
            mapping->Button_ok->click();
            texts << rec->Texts();
            mapping->Button_Close->click();
        });
        w->Button_ok->click();
        EXPECT_EQ(w->result(), QDialog::Accepted);
    });
    ASSERT_EQ(texts.size(), 5);
    EXPECT_EQ(texts[0], "必须选择要导入产品资料的Excel文件");
    // chosen names a later workbook by now, so just the folder part of the message is compared.
    EXPECT_TRUE(texts[1].startsWith("Excel文件:" + chosen.left(chosen.lastIndexOf('/')))) << texts[1].toStdString();
    EXPECT_TRUE(texts[1].contains("该文件打开过程发生错误,数据不能导入")) << texts[1].toStdString();
    EXPECT_EQ(texts.mid(2), (QStringList{"没有打开Excel文件", "Excel文件里没有产品资料", "没有设置要导入的字段"}));
    EXPECT_TRUE(focused);
    EXPECT_EQ(Products(), 1);
}
