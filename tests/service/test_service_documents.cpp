/*
 * Drives the document list windows of both record kinds and checks how stored documents are
 * numbered and named, which captions and headers the windows compose, and what the edit window
 * opened from a list shows. The fixture pins the clock and empties the last issued stamp, so the
 * ids generated from them are predictable, and it seeds both field tables, since the header takes
 * its number caption from there. The tests open a list through a TListOpener with a record key and
 * header values, then compare window texts, prompts recorded in rec, table rows and stored files.
 */
#include "AttachmentTestSupport.h"
#include "ServiceTestSupport.h"

#include "core/GeneratedValues.h"
#include "core/RunContext.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "service/ServiceDocumentsUnit.h"

#include <QLabel>
#include <QTemporaryDir>

namespace {

const TRecordKindProfile& First() { return FirstKindProfile(); }

class ServiceDocuments : public ServiceTest {
protected:
    ServiceDocuments() {
        RunContext.TempFolder = temp.path();
        // The ids checked below carry this moment as yyMMddHHmm after the kind's letter:
        // 2026-11-02 10:11 gives 2611021011.
        SetClock([] { return QDateTime(QDate(2026, 11, 2), QTime(10, 11, 12)); });
        // The stamp lives outside the fixture, so it is emptied here to keep ids independent of
        // the tests that ran before.
        GeneratedValues::LastIssuedStamp() = QDateTime();
        RecordKind::SeedFieldTable(First());
        RecordKind::SeedFieldTable(SecondKindProfile());
    }
    // RunContext outlives the fixture, while temp removes its folder once this body is done, so
    // the path must not stay behind.
    ~ServiceDocuments() override { RunContext.TempFolder.clear(); }

    void AddThrough(TListOpener open, const QString& record, const QString& path) {
        AddAttachmentThrough(files.paths, open, {record, KindFileHeader("R-1", "A001", "甲公司"), true}, path);
    }
    QString Source(const QString& name, const QByteArray& bytes) { return WriteSource(sources.path(), name, bytes); }
    QStringList Column(const QString& sql) { return FirstColumn(t.Name(), sql); }

    ScriptedFiles files;
    RecordingOpener opener;
    QTemporaryDir sources;
    QTemporaryDir temp;
};

}  // namespace

TEST_F(ServiceDocuments, EachRecordNumbersItsDocumentsAndTheFileIsStoredUnderC) {
    AddThrough(&OpenClientDemandFiles, "K1", Source("回访记录.doc", "one"));
    AddThrough(&OpenClientDemandFiles, "K1", Source("照片说明.txt", "two"));
    AddThrough(&OpenClientDemandFiles, "K2", Source("回访记录.doc", "three"));
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join("|").toStdString();
    // Numbering restarts for each record: K1 gets 1 and 2, and K2 begins at 1 again although its
    // file has the name of K1's first one.
    EXPECT_EQ(Column("SELECT DEMAND_RECORD_ID || ':' || FILE_ORDER FROM QX_DEMAND_MASTER_FILE_TABLE ORDER BY 1"),
              (QStringList{"K1:1", "K1:2", "K2:1"}));
    const QStringList ids = Column("SELECT FILE_RECORD_ID FROM QX_DEMAND_MASTER_FILE_TABLE ORDER BY FILE_RECORD_ID");
    const QString store = QDir(t.Root()).filePath("DataFile");
    // The three rows proved above keep this loop from passing on an empty list. Each stored file
    // is named by its bare id, without the source's name or extension.
    for (const QString& id : ids) {
        EXPECT_TRUE(id.startsWith("C261102101")) << id.toStdString();
        EXPECT_TRUE(QFile::exists(QDir(store).filePath(id))) << id.toStdString();
    }
    // The second kind's documents carry "D" in their own table.
    AddThrough(&OpenClientTruckFiles, "T1", Source("投诉.doc", "four"));
    const QStringList second = Column("SELECT FILE_RECORD_ID || ':' || TRUCK_RECORD_ID FROM QX_TRUCK_MASTER_FILE_TABLE");
    // An assertion rather than an expectation, because second[0] is read next.
    ASSERT_EQ(second.size(), 1);
    EXPECT_TRUE(second[0].startsWith("D2611021011")) << second[0].toStdString();
    EXPECT_TRUE(second[0].endsWith(":T1"));
    EXPECT_EQ(Count("QX_DEMAND_MASTER_FILE_TABLE"), 3);
}

TEST_F(ServiceDocuments, CaptionsAndHeaderFollowTheTitleAndTheNumberCaptionOfTheirMoment) {
    struct Seen {
        QString caption, header, className, grid;
    };
    // Opens the list of a record without documents and copies all texts out inside the callback,
    // so the checks afterwards need no form.
    auto look = [](TListOpener open) {
        Seen s;
        WithAttachmentList(open, {"K9", KindFileHeader("R-7", "A001", "甲公司"), true}, [&s](TSelectAttachmentForm* l) {
            s.caption = l->windowTitle();
            s.header = l->HeaderText();
            s.className = l->metaObject()->className();
            QStringList shown;
            // Hidden columns are skipped and the profile's order is kept, so one string checks
            // both visibility and order.
            for (const TAttachmentColumn& c : l->Profile().Columns)
                if (c.Visible) shown << c.Caption;
            s.grid = shown.join(',');
            // An empty list: the edit command names the kind.
            KeyTo(l, Qt::Key_F6);
        });
        return s;
    };
    Seen first = look(&OpenClientDemandFiles);
    EXPECT_EQ(first.className, "TSelectClientDemandFileForm");
    EXPECT_EQ(first.caption, QStringLiteral("客户回访电子文档保存浏览窗口"));
    EXPECT_EQ(first.header, QStringLiteral("回访编号:R-7  客户编号:A001  客户名称:甲公司"));
    EXPECT_EQ(first.grid, QStringLiteral("文件名称,备注,序号,修改人员,修改日期,建档人员,建档日期"));
    EXPECT_EQ(rec->Texts(), QStringList{"没有客户回访电子文档资料"});
    // Emptied so that the next comparison sees just the prompt of the next look.
    rec->Clear();

    // Renamed, and the number column recaptioned in the settings.
    RecordKind::SetTitle(First(), QStringLiteral("售后回访"));
    // Written straight to the table. The next list must show it without any reload, which proves
    // that the caption is read when the list opens.
    Exec("UPDATE SYS_CLIENT_DEMAND_FIELD_TABLE SET FIELD_DISPLAY_NAME = '回访单号' WHERE FIELD_NAME = 'DEMAND_ID'");
    Seen renamed = look(&OpenClientDemandFiles);
    EXPECT_EQ(renamed.caption, QStringLiteral("售后回访电子文档保存浏览窗口"));
    EXPECT_EQ(renamed.header, QStringLiteral("回访单号:R-7  客户编号:A001  客户名称:甲公司"));
    EXPECT_EQ(rec->Texts(), QStringList{"没有售后回访电子文档资料"});
    rec->Clear();

    Seen second = look(&OpenClientTruckFiles);
    EXPECT_EQ(second.className, "TSelectClientTruckFileForm");
    EXPECT_EQ(second.caption, QStringLiteral("客户投诉电子文档保存浏览窗口"));
    EXPECT_EQ(second.header, QStringLiteral("投诉编号:R-7  客户编号:A001  客户名称:甲公司"));
    EXPECT_EQ(rec->Texts(), QStringList{"没有客户投诉电子文档资料"});
}

TEST_F(ServiceDocuments, TheEditWindowIsTheKindsAndComposesTheSameHeader) {
    const struct {
        TListOpener open;
        const char* editClass;
        const char* caption;
        const char* table;
    } cases[] = {
        {&OpenClientDemandFiles, "TEditClientDemandFileForm", "客户回访电子文档保存窗口", "QX_DEMAND_MASTER_FILE_TABLE"},
        {&OpenClientTruckFiles, "TEditClientTruckFileForm", "客户投诉电子文档保存窗口", "QX_TRUCK_MASTER_FILE_TABLE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.editClass);
        files.paths.push_back(Source("a.txt", "x"));
        QString editClass, editCaption, editHeader, listHeader;
        WithAttachmentList(c.open, {"K1", KindFileHeader("R-1", "A001", "甲公司"), true},
                           [&](TSelectAttachmentForm* l) {
                               listHeader = l->HeaderText();
                               // Registered before F5 is sent, because the edit window is modal
                               // and holds up that key press until it is closed.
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
        EXPECT_EQ(editClass, c.editClass);
        EXPECT_EQ(editCaption, QString::fromUtf8(c.caption));
        EXPECT_EQ(editHeader, listHeader);
        // F9 left the edit window without storing the document that F5 had begun.
        EXPECT_EQ(Count(c.table), 0);
    }
}
