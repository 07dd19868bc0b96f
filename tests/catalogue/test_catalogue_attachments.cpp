/*
 * Runs the four attachment windows, pictures and documents for products and accessories, through
 * one shared cycle: store a file, export it, delete it. A table supplies what differs between
 * them, from captions and columns to the id prefix. File choices are scripted through a list of
 * paths, which has to be set before each step that picks a file. Source files lie in a temporary
 * folder apart from the store, so the store can be checked by itself.
 */
#include "AttachmentTestSupport.h"
#include "CatalogueTestSupport.h"

#include "catalogue/CatalogueAttachmentsUnit.h"
#include "core/QXQueryUnit.h"
#include "framework/grid/QXNDBGridUnit.h"

#include <QLabel>
#include <QTemporaryDir>

namespace {

class CatalogueAttachments : public CatalogueTest {
protected:
    CatalogueAttachments() {
        RunContext.TempFolder = temp.path();
        QDir(t.Root()).mkpath("DataFile");
    }
    // Runs before the temporary folder is removed, so the global context doesn't keep a path to a
    // deleted folder.
    ~CatalogueAttachments() override { RunContext.TempFolder.clear(); }
    // The step is queued before the window is shown and runs while it is modal; control returns
    // here after it closes.
    void WithList(void (*open)(QWidget*, const TAttachmentHandOver&), const TAttachmentHandOver& h,
                  const std::function<void(TSelectAttachmentForm*)>& step) {
        WhenModal([&](QWidget* w) {
            auto* l = qobject_cast<TSelectAttachmentForm*>(w);
            ASSERT_TRUE(l);
            step(l);
        });
        open(nullptr, h);
    }
    QString Source(const QString& name, const QByteArray& bytes) {
        const QString path = QDir(sources.path()).filePath(name);
        WriteBytes(path, bytes);
        return path;
    }
    QString Store() const { return QDir(t.Root()).filePath("DataFile"); }

    ScriptedFiles files;
    RecordingOpener opener;
    QTemporaryDir sources;
    QTemporaryDir temp;
};

struct Member {
    void (*open)(QWidget*, const TAttachmentHandOver&);
    const TAttachmentProfile& (*profile)();
    const char* listClass;
    const char* caption;
    const char* header;
    const char* firstColumns;  // the grid's columns in the table's order
    const char* layoutTable;
    const char* formKey;
    const char* prefix;
    const char* file;
};
// The members are not fully symmetric. Product pictures list 序号 before 备注, the other three the
// reverse, and the accessory windows share the form keys of the product ones while using layout
// tables of their own.
const Member kMembers[] = {
    {&OpenEndproductPictures, &EndproductPictureProfile, "TSelectEndproductPictureForm", "产品图片保存浏览窗口",
     "产品名称:一号机", "图片名称,序号,备注,修改人员,修改日期,建档人员,建档日期", "SYS_SELECT_ENDPRODUCT_PICTURE_TABLE",
     "SelectEndproductPictureForm", "H", "外观.JPG"},
    {&OpenEndproductFiles, &EndproductFileProfile, "TSelectEndproductFileForm", "产品电子文档保存浏览窗口",
     "产品名称:一号机", "文件名称,备注,序号,修改人员,修改日期,建档人员,建档日期", "SYS_SELECT_ENDPRODUCT_FILE_TABLE",
     "SelectEndproductFileForm", "I", "说明.doc"},
    {&OpenAdjunctPictures, &AdjunctPictureProfile, "TSelectAdjunctPictureForm", "配件图片保存浏览窗口",
     "配件名称:一号机", "图片名称,备注,序号,修改人员,修改日期,建档人员,建档日期", "SYS_SELECT_ADJUNCT_PICTURE_TABLE",
     "SelectEndproductPictureForm", "J", "外观.bmp"},
    {&OpenAdjunctFiles, &AdjunctFileProfile, "TSelectAdjunctFileForm", "配件电子文档保存浏览窗口", "配件名称:一号机",
     "文件名称,备注,序号,修改人员,修改日期,建档人员,建档日期", "SYS_SELECT_ADJUNCT_FILE_TABLE",
     "SelectEndproductFileForm", "K", "说明.doc"},
};

}  // namespace

TEST_F(CatalogueAttachments, EachMemberStoresExportsAndDeletesUnderItsOwnTexts) {
    for (const Member& m : kMembers) {
        SCOPED_TRACE(m.listClass);
        const TAttachmentProfile& p = m.profile();
        // The file's content is the class name of the window, so the exported bytes also prove
        // which member stored them.
        files.paths = {Source(m.file, m.listClass)};
        QString id;
        WithList(m.open, {"O1", {"一号机"}, true}, [&](TSelectAttachmentForm* l) {
            EXPECT_EQ(l->metaObject()->className(), QString(m.listClass));
            EXPECT_EQ(l->windowTitle(), m.caption);
            EXPECT_EQ(l->Label_Header->text(), m.header);
            EXPECT_EQ(l->DBGrid->LayoutTable, m.layoutTable);
            EXPECT_EQ(l->DBGrid->FormName, m.formKey);
            EXPECT_EQ(ShownCaptions(l->DBGrid).join(','), m.firstColumns);
            // Store one through the edit window.
            WhenModal([&](QWidget* w) {
                auto* e = qobject_cast<TEditAttachmentForm*>(w);
                ASSERT_TRUE(e);
                e->QXDBComboEdit1ButtonClick();
                KeyTo(e, Qt::Key_F8);
            });
            // F5 brings up the edit window, where the step queued above picks the source file and
            // saves with F8. The record count is checked once that window is gone.
            KeyTo(l, Qt::Key_F5);
            ASSERT_EQ(l->Query->RecordCount(), 1);
            id = l->Query->FieldByName(p.IdColumn)->AsString();
            // Export it.
            const QString target = Source("out.bin", "");
            // Redirects the scripted choice from the source to the export target, which starts out
            // empty.
            files.paths = {target};
            // The picture windows take export as choice 2, the document windows as choice 1.
            AnswerChoice(p.Variant == TAttachmentVariant::Picture ? 2 : 1);
            l->OpenOrExportFile();
            EXPECT_EQ(ReadAll(target), QByteArray(m.listClass));
            // Delete it with its file.
            rec->answers = {true};
            KeyTo(l, Qt::Key_F7);
            EXPECT_EQ(l->Query->RecordCount(), 0);
        });
        // The fixed clock, 2 November 2026 at 9:30, gives 2611020930 after the prefix, so a
        // product picture's id begins with H2611020930. The id was kept outside the step because
        // the window is closed by now.
        EXPECT_TRUE(id.startsWith(QString(m.prefix) + "2611020930")) << id.toStdString();
        EXPECT_FALSE(QFile::exists(QDir(Store()).filePath(id)));
        EXPECT_EQ(Get(QString("SELECT COUNT(*) FROM %1").arg(p.Table)), "0");
        rec->Clear();
    }
}
