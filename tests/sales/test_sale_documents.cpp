/*
 * Drives the document list of a sale through its real windows and then reads back what landed in
 * the table, in the DataFile store and in exported files. The fixture builds the hand-over (sale,
 * header, right to change) that OpenSaleFiles takes, and the tests feed files.paths with the files
 * to add or export to. Source files, the temp folder and the store are separate directories, so a
 * stored copy cannot be mistaken for its source. Modal callbacks and choice answers have to be
 * armed before the key or call that needs them.
 */
#include "AttachmentTestSupport.h"
#include "SaleMoneyTestSupport.h"

#include "framework/grid/QXNDBGridUnit.h"
#include "sales/SaleDocumentsUnit.h"

#include <QLabel>
#include <QTemporaryDir>

namespace {

class SaleDocuments : public SaleMoneyTest {
protected:
    SaleDocuments() {
        // RunContext outlives the fixture, so the destructor clears the folder again; otherwise
        // the next test would inherit a path that QTemporaryDir has removed.
        RunContext.TempFolder = temp.path();
        QDir(t.Root()).mkpath("DataFile");
    }
    ~SaleDocuments() override { RunContext.TempFolder.clear(); }

    // The header is the same for every sale, so only the sale id can keep two lists apart.
    TAttachmentHandOver Sale(const QString& sale, bool mayChange = true) {
        return {sale, SaleFileHeader("A001", "甲公司", "一号机"), mayChange};
    }
    QString Source(const QString& name, const QByteArray& bytes) { return WriteSource(sources.path(), name, bytes); }
    QStringList Column(const QString& sql) { return FirstColumn(t.Name(), sql); }

    ScriptedFiles files;
    RecordingOpener opener;
    QTemporaryDir sources;
    QTemporaryDir temp;
};

}  // namespace

TEST_F(SaleDocuments, TwoSalesOfOneClientKeepTheirOwnListsAndOrderNumbers) {
    AddAttachmentThrough(files.paths, &OpenSaleFiles, Sale("S1"), Source("合同.doc", "one"));
    AddAttachmentThrough(files.paths, &OpenSaleFiles, Sale("S2"), Source("发票.pdf", "two"));
    // Going back to S1 after S2 shows that numbering is per sale: one shared counter would give
    // S2:2 and S1:3 instead of S2:1 and S1:2.
    AddAttachmentThrough(files.paths, &OpenSaleFiles, Sale("S1"), Source("保修卡.txt", "three"));
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join("|").toStdString();
    EXPECT_EQ(Column("SELECT SELL_RECORD_ID || ':' || FILE_ORDER || ':' || FILE_TITLE_NAME "
                     "FROM QX_CLIENT_BUY_MASTER_FILE_TABLE ORDER BY 1"),
              (QStringList{"S1:1:合同.doc", "S1:2:保修卡.txt", "S2:1:发票.pdf"}));
    const QString store = QDir(t.Root()).filePath("DataFile");
    for (const QString& id : Column("SELECT FILE_RECORD_ID FROM QX_CLIENT_BUY_MASTER_FILE_TABLE")) {
        EXPECT_TRUE(id.startsWith("E2611020930")) << id.toStdString();
        // The stored file is named by its record id; the title lives only in the row.
        EXPECT_TRUE(QFile::exists(QDir(store).filePath(id))) << id.toStdString();
    }
    // Each list shows its own sale's rows only.
    for (const auto& [sale, titles] : {std::pair{"S1", QStringList{"合同.doc", "保修卡.txt"}},
                                       std::pair{"S2", QStringList{"发票.pdf"}}}) {
        // Collected in the query's own order, so the comparison covers the order of the rows as
        // well as their sale.
        QStringList shown;
        WithAttachmentList(&OpenSaleFiles, Sale(sale), [&](TSelectAttachmentForm* l) {
            for (l->Query->First(); !l->Query->Eof(); l->Query->Next())
                shown << l->Query->FieldByName("FILE_TITLE_NAME")->AsString();
        });
        EXPECT_EQ(shown, titles) << sale;
    }
}

TEST_F(SaleDocuments, TheListCarriesTheSalesCaptionsHeaderAndLayoutKey) {
    QString className, caption, header, layout, formKey, grid, editClass, editCaption, editHeader;
    files.paths.push_back(Source("a.txt", "x"));
    WithAttachmentList(&OpenSaleFiles, Sale("S1"), [&](TSelectAttachmentForm* l) {
        className = l->metaObject()->className();
        caption = l->windowTitle();
        header = l->Label_Header->text();
        layout = l->DBGrid->LayoutTable;
        formKey = l->DBGrid->FormName;
        grid = ShownCaptions(l->DBGrid).join(',');
        // An empty list: the edit command says so.
        KeyTo(l, Qt::Key_F6);
        // Armed before F5, because the edit window is modal and the key call does not return until
        // it has closed.
        WhenModal([&](QWidget* w) {
            auto* e = qobject_cast<TEditAttachmentForm*>(w);
            ASSERT_TRUE(e);
            editClass = e->metaObject()->className();
            editCaption = e->windowTitle();
            editHeader = e->HeaderText;
            KeyTo(e, Qt::Key_F9);
        });
        KeyTo(l, Qt::Key_F5);
    });
    EXPECT_EQ(className, "TSelectClientEndproductFileForm");
    EXPECT_EQ(caption, QStringLiteral("客户购买产品电子文档保存浏览窗口"));
    EXPECT_EQ(header, QStringLiteral("客户编号:A001  客户名称:甲公司  产品名称:一号机"));
    EXPECT_EQ(layout, "SYS_SELECT_ENDPRODUCT_FILE_TABLE");
    EXPECT_EQ(formKey, "SelectClientEndproductFileForm");
    EXPECT_EQ(grid, QStringLiteral("文件名称,备注,序号,修改人员,修改日期,建档人员,建档日期"));
    EXPECT_EQ(editClass, "TEditClientEndproductFileForm");
    EXPECT_EQ(editCaption, QStringLiteral("客户购买产品电子文档保存窗口"));
    EXPECT_EQ(editHeader, header);
    // One prompt in all: it comes from F6 on the empty list, and the add that follows brings none.
    EXPECT_EQ(rec->Texts(), QStringList{"没有产品电子文档资料"});
}

TEST_F(SaleDocuments, WithoutTheRightToChangeTheListOnlyViewsAndExports) {
    AddAttachmentThrough(files.paths, &OpenSaleFiles, Sale("S1"), Source("合同.doc", "one"));
    ASSERT_EQ(Column("SELECT COUNT(*) FROM QX_CLIENT_BUY_MASTER_FILE_TABLE"), QStringList{"1"});
    // The target exists but is empty, so finding "one" in it later proves that the export wrote
    // the stored bytes.
    const QString target = Source("out.doc", "");
    WithAttachmentList(&OpenSaleFiles, Sale("S1", false), [&](TSelectAttachmentForm* l) {
        // Add, edit and delete by their keys do nothing.
        for (int key : {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7}) KeyTo(l, key);
        EXPECT_FALSE(l->Query->Editing());
        // Replaces the queue rather than appending to it, so that the export target is the next
        // path handed out.
        files.paths = {target};
        AnswerChoice(1);
        l->OpenOrExportFile();
    });
    EXPECT_EQ(ReadAll(target), QByteArray("one"));
    // Together with Editing() being false this rules out all three keys: an add would give 2, a
    // delete 0.
    EXPECT_EQ(Column("SELECT COUNT(*) FROM QX_CLIENT_BUY_MASTER_FILE_TABLE"), QStringList{"1"});
}
