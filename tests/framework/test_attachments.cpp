#include "AttachmentTestSupport.h"

#include "framework/attachments/AttachmentStoreUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/attachments/ShowPictureFormUnit.h"

#include "core/QXQueryUnit.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>

namespace {

// A member that no code was written for: accessory documents over a
// fixture table, run by the plain list and edit windows.
TAttachmentProfile AccessoryFiles() {
    TAttachmentProfile p = AttachmentMember(TAttachmentVariant::Document, "QX_ADJUNCT_MASTER_FILE_TABLE",
                                            "ADJUNCT_RECORD_ID", "K");
    p.ListCaption = "配件电子文档保存浏览窗口";
    p.EditCaption = "配件电子文档保存窗口";
    p.EmptyListMessage = "没有配件电子文档资料";
    p.LayoutTable = "SYS_SELECT_ADJUNCT_FILE_TABLE";
    p.FormKey = "SelectEndproductFileForm";
    p.HeaderLabels = {"配件名称:"};
    return p;
}

TAttachmentProfile AccessoryPictures() {
    TAttachmentProfile p = AttachmentMember(TAttachmentVariant::Picture, "QX_ADJUNCT_MASTER_PICTURE_TABLE",
                                            "ADJUNCT_RECORD_ID", "J");
    p.ListCaption = "配件图片保存浏览窗口";
    p.EditCaption = "配件图片保存窗口";
    p.EmptyListMessage = "没有配件图片资料";
    p.LayoutTable = "SYS_SELECT_ADJUNCT_PICTURE_TABLE";
    p.FormKey = "SelectEndproductPictureForm";
    p.OrderLength = 4;
    return p;
}

// The catalogue's schema has these tables too; the fixture's own shape
// replaces them.
const char* kFixtureTables[] = {
    "DROP TABLE IF EXISTS QX_ADJUNCT_MASTER_FILE_TABLE",
    "DROP TABLE IF EXISTS QX_ADJUNCT_MASTER_PICTURE_TABLE",
    "CREATE TABLE QX_ADJUNCT_MASTER_FILE_TABLE (FILE_RECORD_ID TEXT PRIMARY KEY, ADJUNCT_RECORD_ID TEXT, "
    "FILE_TITLE_NAME TEXT CHECK (length(FILE_TITLE_NAME) <= 255), FILE_ORDER INTEGER, NOTE TEXT, "
    "CREATE_NAME TEXT, CREATE_DATE TEXT, EDIT_NAME TEXT, EDIT_DATE TEXT)",
    "CREATE TABLE QX_ADJUNCT_MASTER_PICTURE_TABLE (PICTURE_RECORD_ID TEXT PRIMARY KEY, ADJUNCT_RECORD_ID TEXT, "
    "PICTURE_TITLE_NAME TEXT, PICTURE_ORDER INTEGER, NOTE TEXT, CREATE_NAME TEXT, CREATE_DATE TEXT, "
    "EDIT_NAME TEXT, EDIT_DATE TEXT)",
};

class Attachments : public ::testing::Test {
protected:
    void SetUp() override {
        RunContext.UserId = "01";
        RunContext.UserName = "张三";
        RunContext.Today = "2026-03-04";
        // Viewing copies go to a temporary folder of this test, not the system's.
        RunContext.TempFolder = temp.path();
        for (const char* ddl : kFixtureTables) ASSERT_TRUE(QXFun::ExecSql(t.Name(), ddl));
    }
    void TearDown() override {
        RunContext.TempFolder.clear();
        list.reset();
        SetStoreFaultHook(nullptr);
    }

    TSelectAttachmentForm* OpenList(const TAttachmentProfile& profile = AccessoryFiles(), bool mayChange = true,
                                    const QString& owner = "P1") {
        list.reset(TForm::Create<TSelectAttachmentForm>(profile));
        list->HandOver.OwnerId = owner;
        list->HandOver.HeaderTexts = {"螺丝"};
        list->HandOver.MayChange = mayChange;
        list->show();
        return list.get();
    }
    // A file to choose, in a folder of its own.
    QString Source(const QString& name, const QByteArray& bytes) {
        const QString path = QDir(sources.path()).filePath(name);
        WriteBytes(path, bytes);
        return path;
    }
    QString Store() const { return QDir(t.Root()).filePath("DataFile"); }
    QString Stored(const QString& id) const { return QDir(Store()).filePath(id); }
    QStringList Rows(const QString& table = "QX_ADJUNCT_MASTER_FILE_TABLE") {
        auto q = QXFun::OpenSql(t.Name(), "SELECT * FROM " + table + " ORDER BY 1");
        QStringList rows;
        for (q->First(); !q->Eof(); q->Next())
            rows << q->Fields(1)->AsString() + "|" + q->Fields(2)->AsString() + "|" + q->Fields(3)->AsString();
        return rows;
    }
    // A stored row with its file, the list opened on it.
    QString AddStoredRow(const QString& id, const QString& title, const QByteArray& bytes, int order = 1) {
        EXPECT_TRUE(QXFun::ExecSql(t.Name(),
                                   "INSERT INTO QX_ADJUNCT_MASTER_FILE_TABLE (FILE_RECORD_ID, ADJUNCT_RECORD_ID, "
                                   "FILE_TITLE_NAME, FILE_ORDER) VALUES (?, 'P1', ?, ?)",
                                   {id, title, order}));
        QDir().mkpath(Store());
        if (!title.isEmpty()) WriteBytes(Stored(id), bytes);
        return id;
    }
    QString CurrentId() { return list->Query->FieldByName("FILE_RECORD_ID")->AsString(); }
    // The removals noted in the database that wait for their files to go.
    int NotedRemovals() {
        return QXFun::GetString(t.Name(), "SELECT COUNT(*) FROM SYS_PENDING_FILE_REMOVAL_TABLE").toInt();
    }

    TestDatabase t;
    ScopedRecorder rec;
    ScriptedFiles files;
    RecordingOpener opener;
    QTemporaryDir sources;
    QTemporaryDir temp;
    std::unique_ptr<TSelectAttachmentForm> list;
};

}  // namespace

// ---- names ----------------------------------------------------------------------

TEST(AttachmentNames, OwnNameIsThePathAfterEitherSeparator) {
    const struct { const char* path; const char* name; } cases[] = {
        {"/home/a/报告.doc", "报告.doc"}, {"C:\\docs\\o'brien.xls", "o'brien.xls"}, {"a/b\\c.txt", "c.txt"},
        {"plain.txt", "plain.txt"},       {"/home/a/", ""},                       {"..", ".."},
    };
    for (const auto& c : cases) EXPECT_EQ(AttachmentNames::OwnName(c.path), c.name) << c.path;
}

TEST(AttachmentNames, ViewingNameFallsBackToTheIdentifier) {
    const struct { const char* title; const char* name; } cases[] = {
        {"报告.doc", "报告.doc"}, {"..\\..\\evil.bat", "evil.bat"}, {"../x/y.txt", "y.txt"}, {"", "K1"},
        {".", "K1"},              {"..", "K1"},                     {"a/..", "K1"},          {"bad\nname.txt", "K1"},
    };
    for (const auto& c : cases) EXPECT_EQ(AttachmentNames::ViewingName(c.title, "K1"), c.name) << c.title;
}

TEST(AttachmentNames, OnlyPlainIdentifiersNameAStoredFile) {
    TAttachmentStore store("/data");
    EXPECT_EQ(store.StoredPath("A260304101112"), std::optional<QString>("/data/DataFile/A260304101112"));
    // The pending folder of the store is no stored file either.
    for (const char* id : {"", ".", "..", "../x", "a/b", "a\\b", "x\ty", ".pending"})
        EXPECT_FALSE(store.StoredPath(id).has_value()) << id;
}

TEST(AttachmentNames, PictureExtensionsInAnyCase) {
    for (const char* ok : {"a.BMP", "a.jpg", "b.JpEg", "c.d.JPEG"}) EXPECT_TRUE(AttachmentNames::IsPictureName(ok)) << ok;
    for (const char* bad : {"a.png", "noext", "a.gif", "jpeg", "a.jpg.txt"})
        EXPECT_FALSE(AttachmentNames::IsPictureName(bad)) << bad;
}

// ---- the store ---------------------------------------------------------------------

// Each step of a store and its save fails in turn, for a new row and for a
// replacement; what a start then settles is the old file and title or the
// new ones, and nothing is left aside.
TEST_F(Attachments, StoringIntoANewRowOrAReplacementUnderEachFailure) {
    enum TBreak { None, InsertFails, TitleTooLong };
    struct Case {
        const char* name;
        bool replace;
        std::optional<TStoreStage> fault;
        TBreak broken;
        std::optional<TStoreOutcome> stored;  // of the store; none: the new row's save threw
        std::optional<TStoreOutcome> saved;   // of the save after a store that stored; none: it threw
        const char* row;                      // after settling; nullptr: none
        const char* bytes;                    // its stored file; nullptr: none
    };
    const Case cases[] = {
        {"new", false, {}, None, TStoreOutcome::Stored, TStoreOutcome::Stored, "P1|new.txt|1", "new"},
        {"new/copy", false, TStoreStage::Copy, None, TStoreOutcome::CopyFailed, {}, nullptr, nullptr},
        {"new/note", false, TStoreStage::Note, None, TStoreOutcome::CopyFailed, {}, nullptr, nullptr},
        {"new/rename", false, TStoreStage::Rename, None, TStoreOutcome::Stored, TStoreOutcome::RenameFailed,
         "P1|new.txt|1", "new"},
        {"new/tidy", false, TStoreStage::Tidy, None, TStoreOutcome::Stored, TStoreOutcome::Stored, "P1|new.txt|1",
         "new"},
        {"new/insert", false, {}, InsertFails, std::nullopt, {}, nullptr, nullptr},
        {"new/save", false, {}, TitleTooLong, TStoreOutcome::Stored, std::nullopt, "P1||1", nullptr},
        {"replace", true, {}, None, TStoreOutcome::Stored, TStoreOutcome::Stored, "P1|new.txt|1", "new"},
        {"replace/copy", true, TStoreStage::Copy, None, TStoreOutcome::CopyFailed, {}, "P1|old.txt|1", "old"},
        {"replace/note", true, TStoreStage::Note, None, TStoreOutcome::CopyFailed, {}, "P1|old.txt|1", "old"},
        {"replace/rename", true, TStoreStage::Rename, None, TStoreOutcome::Stored, TStoreOutcome::RenameFailed,
         "P1|new.txt|1", "new"},
        {"replace/tidy", true, TStoreStage::Tidy, None, TStoreOutcome::Stored, TStoreOutcome::Stored, "P1|new.txt|1",
         "new"},
        {"replace/save", true, {}, TitleTooLong, TStoreOutcome::Stored, std::nullopt, "P1|old.txt|1", "old"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(QXFun::ExecSql(t.Name(), "DELETE FROM QX_ADJUNCT_MASTER_FILE_TABLE"));
        ASSERT_TRUE(QXFun::ExecSql(t.Name(), "DROP TRIGGER IF EXISTS NO_INSERT"));
        if (c.broken == InsertFails) {
            ASSERT_TRUE(QXFun::ExecSql(t.Name(), "CREATE TRIGGER NO_INSERT BEFORE INSERT ON "
                                                 "QX_ADJUNCT_MASTER_FILE_TABLE BEGIN SELECT RAISE(ABORT, 'no'); END"));
        }
        QDir(Store()).removeRecursively();
        if (c.replace) AddStoredRow("K1", "old.txt", "old");
        OpenList();
        if (c.replace) list->Query->EditRecord();
        else list->Query->AppendRecord();
        list->Query->FieldByName("ADJUNCT_RECORD_ID")->SetAsString("P1");
        const QString id = CurrentId();
        ASSERT_TRUE(TAttachmentStore().EnsureFolder());
        SetStoreFaultHook([&c](TStoreStage s) { return c.fault && *c.fault == s; });
        const QString ownName = c.broken == TitleTooLong ? QString(300, 'x') : "new.txt";
        const QString source = Source("new.txt", "new");
        std::unique_ptr<TPendingFile> pending;
        std::optional<TStoreOutcome> stored;
        try {
            stored = StoreIntoRow(*list->Query, list->Profile(), list->Store, source, ownName, pending);
        } catch (const Exception&) {
        }
        EXPECT_EQ(stored, c.stored) << c.name;
        if (stored == TStoreOutcome::Stored) {
            // Nothing is in place before the row's save.
            EXPECT_EQ(Rows(), QStringList{c.replace ? "P1|old.txt|1" : "P1||1"}) << c.name;
            EXPECT_EQ(ReadAll(Stored(id)), c.replace ? "old" : "<missing>") << c.name;
            std::optional<TStoreOutcome> saved;
            try {
                saved = SaveStoredRow(*list->Query, list->Profile(), pending);
            } catch (const Exception&) {
            }
            EXPECT_EQ(saved, c.saved) << c.name;
            // A save that threw keeps the copy for another try.
            EXPECT_EQ(pending != nullptr, !saved) << c.name;
        } else {
            EXPECT_EQ(pending, nullptr) << c.name;
            EXPECT_EQ(list->Query->FieldByName("FILE_TITLE_NAME")->AsString(), c.replace ? "old.txt" : "") << c.name;
        }
        SetStoreFaultHook(nullptr);
        // The edit ends unsaved, the window goes and the next start settles.
        if (list->Query->Editing()) list->Query->CancelRecord();
        pending.reset();
        list.reset();
        SettlePendingAttachments(t.Db(), Store());
        EXPECT_EQ(Rows(), c.row ? QStringList{c.row} : QStringList{}) << c.name;
        EXPECT_EQ(Entries(Store()), c.bytes ? QStringList{id} : QStringList{}) << c.name;
        if (c.bytes) {
            EXPECT_EQ(ReadAll(Stored(id)), c.bytes) << c.name;
        }
    }
}

// The store of `source` into the current row and its save, killed at
// `stage` (none: between the store and its save).
bool KilledWhileStoring(TQXQuery& query, const TAttachmentProfile& profile, const QString& source,
                        const QString& ownName, std::optional<TStoreStage> stage) {
    return KilledWhile(
        [&] {
            std::unique_ptr<TPendingFile> pending;
            StoreIntoRow(query, profile, TAttachmentStore(), source, ownName, pending);
            if (!stage) ::kill(::getpid(), SIGKILL);
            SaveStoredRow(query, profile, pending);
        },
        stage);
}

// The process is killed at each step of a store and its save; after the
// next start's settling a row stores a file exactly when its title is not
// empty, and the file is the old document whole or the new one.
TEST_F(Attachments, AKillAtAnyStepLeavesTheOldFileAndTitleOrTheNew) {
    struct Case {
        const char* name;
        const char* oldTitle;  // nullptr: a new row
        const char* newTitle;
        std::optional<TStoreStage> stage;
        const char* row;    // the row afterwards; nullptr: none
        const char* bytes;  // its stored file; nullptr: none
    };
    const Case cases[] = {
        {"new/copy", nullptr, "new.txt", TStoreStage::Copy, nullptr, nullptr},
        {"new/note", nullptr, "new.txt", TStoreStage::Note, nullptr, nullptr},
        {"new/before save", nullptr, "new.txt", std::nullopt, "P1||1", nullptr},
        {"new/rename", nullptr, "new.txt", TStoreStage::Rename, "P1|new.txt|1", "new"},
        {"new/tidy", nullptr, "new.txt", TStoreStage::Tidy, "P1|new.txt|1", "new"},
        {"replace/copy", "old.txt", "new.txt", TStoreStage::Copy, "P1|old.txt|1", "old"},
        {"replace/note", "old.txt", "new.txt", TStoreStage::Note, "P1|old.txt|1", "old"},
        {"replace/before save", "old.txt", "new.txt", std::nullopt, "P1|old.txt|1", "old"},
        {"replace/rename", "old.txt", "new.txt", TStoreStage::Rename, "P1|new.txt|1", "new"},
        {"replace/tidy", "old.txt", "new.txt", TStoreStage::Tidy, "P1|new.txt|1", "new"},
        // The same title before and after cannot tell whether the save
        // committed: the old document stays whole.
        {"same name/rename", "old.txt", "old.txt", TStoreStage::Rename, "P1|old.txt|1", "old"},
        {"same name/tidy", "old.txt", "old.txt", TStoreStage::Tidy, "P1|old.txt|1", "new"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(QXFun::ExecSql(t.Name(), "DELETE FROM QX_ADJUNCT_MASTER_FILE_TABLE"));
        QDir(Store()).removeRecursively();
        if (c.oldTitle) AddStoredRow("K1", c.oldTitle, "old");
        OpenList();
        if (c.oldTitle) list->Query->EditRecord();
        else list->Query->AppendRecord();
        list->Query->FieldByName("ADJUNCT_RECORD_ID")->SetAsString("P1");
        const QString id = CurrentId();
        ASSERT_TRUE(TAttachmentStore().EnsureFolder());
        const QString source = Source(c.newTitle, "new");
        EXPECT_TRUE(KilledWhileStoring(*list->Query, list->Profile(), source, c.newTitle, c.stage)) << c.name;
        list->Query->CancelRecord();
        list.reset();
        SettlePendingAttachments(t.Db(), Store());
        EXPECT_EQ(Rows(), c.row ? QStringList{c.row} : QStringList{}) << c.name;
        EXPECT_EQ(Entries(Store()), c.bytes ? QStringList{id} : QStringList{}) << c.name;
        if (c.bytes) {
            EXPECT_EQ(ReadAll(Stored(id)), c.bytes) << c.name;
        }
    }
}

// A delete of a row, or of an owner's rows, killed before it commits keeps
// rows and files; killed after it, the next start removes the files. The
// files are noted in one row of the delete's own transaction, none when it
// rolled back, and nothing is written to the pending folder. A kill
// between two of them leaves the rest to the next start; another owner's
// file stays.
TEST_F(Attachments, AKillDuringADeleteLeavesRowAndFileOrNeither) {
    enum TKill { BeforeCommit, AfterCommit, AtRemoval, AtSecondFile, AtTidy };
    struct Case {
        const char* name;
        bool cascade;
        TKill kill;
        bool kept;
    };
    const Case cases[] = {
        {"row/before commit", false, BeforeCommit, true},  {"row/after commit", false, AfterCommit, false},
        {"row/removal", false, AtRemoval, false},           {"row/tidy", false, AtTidy, false},
        {"owner/before commit", true, BeforeCommit, true},  {"owner/after commit", true, AfterCommit, false},
        {"owner/removal", true, AtRemoval, false},          {"owner/second file", true, AtSecondFile, false},
        {"owner/tidy", true, AtTidy, false},
    };
    const auto die = [] { ::kill(::getpid(), SIGKILL); };
    const QString pending = QDir(Store()).filePath(".pending");
    for (const Case& c : cases) {
        ASSERT_TRUE(QXFun::ExecSql(t.Name(), "DELETE FROM QX_ADJUNCT_MASTER_FILE_TABLE"));
        QDir(Store()).removeRecursively();
        AddStoredRow("K1", "a.txt", "a");
        QStringList rows{"P1|a.txt|1"};
        QStringList files{"K1"};
        if (c.cascade) {
            AddStoredRow("K2", "b.txt", "b", 2);
            AddStoredRow("K3", "c.txt", "c", 3);
            ASSERT_TRUE(QXFun::ExecSql(t.Name(),
                                       "INSERT INTO QX_ADJUNCT_MASTER_FILE_TABLE (FILE_RECORD_ID, ADJUNCT_RECORD_ID, "
                                       "FILE_TITLE_NAME, FILE_ORDER) VALUES ('K9', 'P2', 'z.txt', 1)"));
            WriteBytes(Stored("K9"), "z");
            rows << "P1|b.txt|2" << "P1|c.txt|3";
            files << "K2" << "K3";
        }
        OpenList();
        const std::optional<TStoreStage> stage = c.kill == AtRemoval ? std::optional(TStoreStage::Rename)
                                                 : c.kill == AtTidy  ? std::optional(TStoreStage::Tidy)
                                                                     : std::nullopt;
        EXPECT_TRUE(KilledWhile(
            [&] {
                if (c.kill == AtSecondFile)
                    SetStoreFaultHook([n = 0](TStoreStage s) mutable {
                        if (s == TStoreStage::RemoveFile && ++n == 2) KillThisProcess();
                        return false;
                    });
                if (!c.cascade) {
                    // The window's before-delete runs inside the delete's
                    // transaction, before the removal is noted: what it
                    // leaves for the commit runs first.
                    if (c.kill == BeforeCommit) list->Query->BeforeDelete = [&](db::DataSet&) { die(); };
                    if (c.kill == AfterCommit)
                        list->Query->BeforeDelete = [&](db::DataSet&) { t.Db().AfterCommit(die); };
                    DeleteAttachmentRow(*list->Query, list->Profile(), list->Store, false);
                    return;
                }
                db::Transaction tr(t.Db());
                // Runs first of what waits for the commit.
                if (c.kill == AfterCommit) t.Db().AfterCommit(die);
                const TAttachmentProfile p = list->Profile();
                RemoveStoredFilesAfterCommit(t.Db(), list->Store, RemovalRowsOf(p),
                                             DeleteOwnerAttachments(t.Db(), p, "P1"));
                if (c.kill == BeforeCommit) die();
                tr.commit();
            },
            stage))
            << c.name;
        // However many files, one note waits for the settling.
        EXPECT_EQ(Entries(pending), QStringList{}) << c.name;
        EXPECT_EQ(NotedRemovals(), c.kill != BeforeCommit ? 1 : 0) << c.name;
        list.reset();
        SettlePendingAttachments(t.Db(), Store());
        EXPECT_EQ(NotedRemovals(), 0) << c.name;
        QStringList left = c.kept ? rows : QStringList{};
        QStringList stored = c.kept ? files : QStringList{};
        if (c.cascade) {
            left << "P2|z.txt|1";
            stored << "K9";
        }
        EXPECT_EQ(Rows(), left) << c.name;
        EXPECT_EQ(Entries(Store()), stored) << c.name;
    }
}

// A removal that cannot be noted (the note row refused) fails the delete:
// it rolls back with rows and files kept, as a kill after its commit would
// otherwise leave files that no note names.
TEST_F(Attachments, ADeleteWhoseRemovalCannotBeNotedRollsBack) {
    ASSERT_TRUE(QXFun::ExecSql(t.Name(), "CREATE TRIGGER NO_NOTE BEFORE INSERT ON SYS_PENDING_FILE_REMOVAL_TABLE "
                                         "BEGIN SELECT RAISE(ABORT, 'no room'); END"));
    for (const bool cascade : {false, true}) {
        ASSERT_TRUE(QXFun::ExecSql(t.Name(), "DELETE FROM QX_ADJUNCT_MASTER_FILE_TABLE"));
        QDir(Store()).removeRecursively();
        AddStoredRow("K1", "a.txt", "a");
        AddStoredRow("K2", "b.txt", "b", 2);
        OpenList();
        bool threw = false;
        try {
            if (cascade) {
                db::Transaction tr(t.Db());
                const TAttachmentProfile p = list->Profile();
                RemoveStoredFilesAfterCommit(t.Db(), list->Store, RemovalRowsOf(p),
                                             DeleteOwnerAttachments(t.Db(), p, "P1"));
                tr.commit();
            } else {
                DeleteAttachmentRow(*list->Query, list->Profile(), list->Store, false);
            }
        } catch (const Exception&) {
            threw = true;
        }
        EXPECT_TRUE(threw) << cascade;
        EXPECT_EQ(Rows(), (QStringList{"P1|a.txt|1", "P1|b.txt|2"})) << cascade;
        EXPECT_EQ(Entries(Store()), (QStringList{"K1", "K2"})) << cascade;
        list.reset();
    }
}

// A delete from the dataset alone leaves the stored row, and so its file:
// nothing is noted and nothing removed.
TEST_F(Attachments, ADeleteFromTheDatasetAloneKeepsTheFile) {
    AddStoredRow("K1", "a.txt", "a");
    AddStoredRow("K2", "b.txt", "b", 2);
    OpenList();
    list->Query->LocalOnly = true;
    DeleteAttachmentRow(*list->Query, list->Profile(), list->Store, false);
    list->Query->LocalOnly = false;
    EXPECT_EQ(NotedRemovals(), 0);
    EXPECT_EQ(Rows(), (QStringList{"P1|a.txt|1", "P1|b.txt|2"}));
    EXPECT_EQ(Entries(Store()), (QStringList{"K1", "K2"}));
}

// A file that will not go at the settling keeps its note, so a later
// settling removes it: a cleared note would leave the file named by nothing.
TEST_F(Attachments, ASettlingThatCannotRemoveAFileKeepsItsNote) {
    AddStoredRow("K1", "a.txt", "a");
    AddStoredRow("K2", "b.txt", "b", 2);
    OpenList();
    {
        // The removal after the commit does not run: the note is left.
        SetStoreFaultHook([](TStoreStage s) { return s == TStoreStage::Rename; });
        db::Transaction tr(t.Db());
        const TAttachmentProfile p = list->Profile();
        RemoveStoredFilesAfterCommit(t.Db(), list->Store, RemovalRowsOf(p), DeleteOwnerAttachments(t.Db(), p, "P1"));
        tr.commit();
    }
    list.reset();
    ASSERT_EQ(NotedRemovals(), 1);
    SetStoreFaultHook([n = 0](TStoreStage s) mutable { return s == TStoreStage::RemoveFile && ++n == 1; });
    SettlePendingAttachments(t.Db(), Store());
    EXPECT_EQ(NotedRemovals(), 1);
    EXPECT_EQ(Entries(Store()).size(), 1);
    SetStoreFaultHook({});
    SettlePendingAttachments(t.Db(), Store());
    EXPECT_EQ(NotedRemovals(), 0);
    EXPECT_EQ(Entries(Store()), QStringList{});
    EXPECT_EQ(Rows(), QStringList{});
}

// Another seat reissues a deleted row's name and stores its file while a
// removal is under way, between its reading of the live rows and its
// removing of the files: at start, and after the delete's commit. The
// removal holds the write lock meanwhile, so the other seat commits only
// afterwards, and its file stays.
TEST_F(Attachments, AnotherSeatCommitsAReissuedNameOnlyAfterTheRemoval) {
    QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other-seat");
    other.setDatabaseName(t.Db().FilePath());
    other.setConnectOptions("QSQLITE_BUSY_TIMEOUT=0");
    ASSERT_TRUE(other.open());
    // The other seat's store: the row commits, then its copy goes in place.
    const auto reissue = [&] {
        QSqlQuery insert(other);
        if (!insert.exec("INSERT INTO QX_ADJUNCT_MASTER_FILE_TABLE (FILE_RECORD_ID, ADJUNCT_RECORD_ID, "
                         "FILE_TITLE_NAME, FILE_ORDER) VALUES ('K2', 'P3', 'new.txt', 1)"))
            return false;
        WriteBytes(Stored("K2"), "new");
        return true;
    };
    for (const bool atStart : {true, false}) {
        ASSERT_TRUE(QXFun::ExecSql(t.Name(), "DELETE FROM QX_ADJUNCT_MASTER_FILE_TABLE"));
        QDir(Store()).removeRecursively();
        AddStoredRow("K2", "b.txt", "b");
        const TAttachmentProfile p = AccessoryFiles();
        bool reissued = false;
        SetStoreFaultHook([&](TStoreStage s) {
            if (s == TStoreStage::RemoveFile) reissued = reissue();
            return false;
        });
        if (atStart) {
            // What a kill after the delete's commit left: the row gone, its
            // removal noted, the file still there.
            ASSERT_TRUE(QXFun::ExecSql(t.Name(), "DELETE FROM QX_ADJUNCT_MASTER_FILE_TABLE"));
            ASSERT_TRUE(QXFun::ExecSql(
                t.Name(), "INSERT INTO SYS_PENDING_FILE_REMOVAL_TABLE (REMOVAL_NOTE) VALUES (?)",
                {R"({"table":"QX_ADJUNCT_MASTER_FILE_TABLE","idColumn":"FILE_RECORD_ID",)"
                 R"("titleColumn":"FILE_TITLE_NAME","remove":["K2"],"ownerColumn":"","ownerTable":""})"}));
            EXPECT_EQ(SettlePendingAttachments(t.Db(), Store()), 1);
        } else {
            db::Transaction tr(t.Db());
            RemoveStoredFilesAfterCommit(t.Db(), TAttachmentStore(), RemovalRowsOf(p),
                                         DeleteOwnerAttachments(t.Db(), p, "P1"));
            tr.commit();
        }
        SetStoreFaultHook(nullptr);
        EXPECT_FALSE(reissued) << atStart;
        EXPECT_EQ(Entries(Store()), QStringList{}) << atStart;
        EXPECT_EQ(NotedRemovals(), 0) << atStart;
        // Its commit waited; now it goes through and the file is kept.
        if (!reissued) {
            EXPECT_TRUE(reissue()) << atStart;
        }
        EXPECT_EQ(Rows(), QStringList{"P3|new.txt|1"}) << atStart;
        EXPECT_EQ(ReadAll(Stored("K2")), "new") << atStart;
    }
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase("other-seat");
}

// A name is issued again after the delete's commit, before its removal
// takes the write lock: by another seat, or by this one in a transaction an
// earlier after-commit action commits. The removal sees that the database
// changed since its commit, looks the rows up and passes over that file.
TEST_F(Attachments, ARemovalLooksTheRowsUpWhenANameWasIssuedSinceTheDelete) {
    QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other-seat");
    other.setDatabaseName(t.Db().FilePath());
    ASSERT_TRUE(other.open());
    const char* const reissue = "INSERT INTO QX_ADJUNCT_MASTER_FILE_TABLE (FILE_RECORD_ID, ADJUNCT_RECORD_ID, "
                                "FILE_TITLE_NAME, FILE_ORDER) VALUES ('K2', 'P3', 'new.txt', 1)";
    for (const bool otherSeat : {true, false}) {
        ASSERT_TRUE(QXFun::ExecSql(t.Name(), "DELETE FROM QX_ADJUNCT_MASTER_FILE_TABLE"));
        QDir(Store()).removeRecursively();
        AddStoredRow("K1", "a.txt", "a");
        AddStoredRow("K2", "b.txt", "b", 2);
        const TAttachmentProfile p = AccessoryFiles();
        bool reissued = false;
        const auto store = [&] {
            if (otherSeat) {
                QSqlQuery insert(other);
                reissued = insert.exec(reissue);
            } else {
                db::Transaction tr(t.Db());
                db::ExecWrite(t.Db(), reissue, QVariantList{});
                tr.commit();
                reissued = true;
            }
            WriteBytes(Stored("K2"), "new");
        };
        // The removal's first step, before its transaction.
        SetStoreFaultHook([&](TStoreStage s) {
            if (s == TStoreStage::Rename && otherSeat) store();
            return false;
        });
        {
            db::Transaction tr(t.Db());
            // Runs first of what waits for the commit.
            if (!otherSeat) t.Db().AfterCommit(store);
            RemoveStoredFilesAfterCommit(t.Db(), TAttachmentStore(), RemovalRowsOf(p),
                                         DeleteOwnerAttachments(t.Db(), p, "P1"));
            tr.commit();
        }
        SetStoreFaultHook(nullptr);
        EXPECT_TRUE(reissued) << otherSeat;
        EXPECT_EQ(Rows(), QStringList{"P3|new.txt|1"}) << otherSeat;
        EXPECT_EQ(Entries(Store()), QStringList{"K2"}) << otherSeat;
        EXPECT_EQ(ReadAll(Stored("K2")), "new") << otherSeat;
        EXPECT_EQ(NotedRemovals(), 0) << otherSeat;
    }
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase("other-seat");
}

// A stored name can be issued again once its row is gone: a removal, at
// once or at the next start, passes over a file whose row holds the name
// with a title again under an owner that exists; an orphan row's file goes
// and the row stays. A removal noted by an earlier version, one row to a
// note, is settled too.
TEST_F(Attachments, ARemovalPassesOverANameIssuedAgain) {
    ASSERT_TRUE(QXFun::ExecSql(t.Name(), "CREATE TABLE T_OWNER (ADJUNCT_RECORD_ID TEXT)"));
    ASSERT_TRUE(QXFun::ExecSql(t.Name(), "INSERT INTO T_OWNER VALUES ('P1'), ('P3')"));
    const auto reissue = [this] {
        ASSERT_TRUE(QXFun::ExecSql(t.Name(),
                                   "INSERT INTO QX_ADJUNCT_MASTER_FILE_TABLE (FILE_RECORD_ID, ADJUNCT_RECORD_ID, "
                                   "FILE_TITLE_NAME, FILE_ORDER) VALUES ('K2', 'P3', 'new.txt', 1)"));
        WriteBytes(Stored("K2"), "new");
    };
    for (const bool killed : {false, true}) {
        ASSERT_TRUE(QXFun::ExecSql(t.Name(), "DELETE FROM QX_ADJUNCT_MASTER_FILE_TABLE"));
        QDir(Store()).removeRecursively();
        AddStoredRow("K1", "a.txt", "a");
        AddStoredRow("K2", "b.txt", "b", 2);
        ASSERT_TRUE(QXFun::ExecSql(t.Name(),
                                   "INSERT INTO QX_ADJUNCT_MASTER_FILE_TABLE (FILE_RECORD_ID, ADJUNCT_RECORD_ID, "
                                   "FILE_TITLE_NAME, FILE_ORDER) VALUES ('K7', 'GONE', 'o.txt', 1)"));
        WriteBytes(Stored("K7"), "o");
        const TAttachmentProfile p = AccessoryFiles();
        const auto remove = [&] {
            db::Transaction tr(t.Db());
            // Runs first of what waits for the commit: the name comes back
            // before the files go.
            t.Db().AfterCommit([&] {
                if (killed) KillThisProcess();
                reissue();
            });
            QStringList ids = OrphanAttachments(t.Db(), p, "T_OWNER");
            ids << DeleteOwnerAttachments(t.Db(), p, "P1");
            RemoveStoredFilesAfterCommit(t.Db(), TAttachmentStore(), RemovalRowsOf(p, "T_OWNER"), ids);
            tr.commit();
        };
        if (killed) {
            EXPECT_TRUE(KilledWhile(remove, std::nullopt));
            reissue();
            EXPECT_EQ(SettlePendingAttachments(t.Db(), Store()), 1);
        } else {
            // The clearing commit skips its sync; the connection's setting
            // is the one it had, whichever that was.
            QSqlQuery pragma(t.Db().Connection());
            ASSERT_TRUE(pragma.exec("PRAGMA journal_mode") && pragma.next());
            EXPECT_EQ(pragma.value(0).toString(), "wal");
            ASSERT_TRUE(pragma.exec("PRAGMA synchronous = EXTRA"));
            remove();
            ASSERT_TRUE(pragma.exec("PRAGMA synchronous") && pragma.next());
            EXPECT_EQ(pragma.value(0).toInt(), 3);
        }
        EXPECT_EQ(NotedRemovals(), 0) << killed;
        EXPECT_EQ(Rows(), (QStringList{"P3|new.txt|1", "GONE|o.txt|1"})) << killed;
        EXPECT_EQ(Entries(Store()), QStringList{"K2"}) << killed;
        EXPECT_EQ(ReadAll(Stored("K2")), "new") << killed;
    }
    // Notes in the pending folder, as earlier versions wrote them: one
    // removed row, and the rows of one delete (the live K2 among them).
    ASSERT_TRUE(QXFun::ExecSql(t.Name(), "DELETE FROM QX_ADJUNCT_MASTER_FILE_TABLE WHERE FILE_RECORD_ID = 'K7'"));
    for (const char* id : {"K1", "K3"}) {
        AddStoredRow(id, "a.txt", "a");
        ASSERT_TRUE(
            QXFun::ExecSql(t.Name(), "DELETE FROM QX_ADJUNCT_MASTER_FILE_TABLE WHERE FILE_RECORD_ID = ?", {id}));
    }
    const auto oldNote = [this](const char* name, const QByteArray& note) {
        const QString entry = QDir(Store()).filePath(QStringLiteral(".pending/") + name);
        QDir().mkpath(entry);
        WriteBytes(QDir(entry).filePath("note"), note);
    };
    oldNote("old", R"({"table":"QX_ADJUNCT_MASTER_FILE_TABLE","idColumn":"FILE_RECORD_ID",)"
                   R"("titleColumn":"FILE_TITLE_NAME","id":"K1","oldTitle":"a.txt","newTitle":""})");
    oldNote("list", R"({"table":"QX_ADJUNCT_MASTER_FILE_TABLE","idColumn":"FILE_RECORD_ID",)"
                    R"("titleColumn":"FILE_TITLE_NAME","remove":["K3","K2"],"ownerColumn":"","ownerTable":""})");
    EXPECT_EQ(SettlePendingAttachments(t.Db(), Store()), 2);
    EXPECT_EQ(Entries(Store()), QStringList{"K2"});
}

// What a kill leaves in the pending folder that no live store holds goes,
// the stored file as it was; an entry whose row cannot be read now waits.
TEST_F(Attachments, SettlingDropsLeftoversAndPassesOverALiveStore) {
    AddStoredRow("K1", "new.txt", "stored");
    const QString pendingFolder = QDir(Store()).filePath(".pending");
    const auto entry = [&](const QString& name, const QByteArray* data, const QByteArray* note) {
        const QString folder = QDir(pendingFolder).filePath(name);
        QDir().mkpath(folder);
        if (data) WriteBytes(QDir(folder).filePath("data"), *data);
        if (note) WriteBytes(QDir(folder).filePath("note"), *note);
    };
    const QByteArray data = "copy";
    const QByteArray forK1 = R"({"table":"QX_ADJUNCT_MASTER_FILE_TABLE","idColumn":"FILE_RECORD_ID",)"
                             R"("titleColumn":"FILE_TITLE_NAME","id":"K1","oldTitle":"","newTitle":"other.txt"})";
    const QByteArray outside = R"({"table":"QX_ADJUNCT_MASTER_FILE_TABLE","idColumn":"FILE_RECORD_ID",)"
                               R"("titleColumn":"FILE_TITLE_NAME","id":"../x","oldTitle":"","newTitle":"new.txt"})";
    const QByteArray noTable = R"({"table":"QX_GONE_TABLE","idColumn":"FILE_RECORD_ID",)"
                               R"("titleColumn":"FILE_TITLE_NAME","id":"K1","oldTitle":"","newTitle":"new.txt"})";
    const QByteArray garbage = "{not a note";
    entry("nonote", &data, nullptr);
    entry("nodata", nullptr, &forK1);
    entry("garbage", &data, &garbage);
    entry("othertitle", &data, &forK1);  // the row holds another title: its save never committed
    entry("outside", &data, &outside);
    entry("notable", &data, &noTable);
    // A store of this seat that is still being edited.
    auto live = TAttachmentStore().CopyIn(
        Source("new.txt", "live"),
        {"QX_ADJUNCT_MASTER_FILE_TABLE", "FILE_RECORD_ID", "FILE_TITLE_NAME", "K1", "old.txt", "new.txt"});
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(Entries(pendingFolder).size(), 7);

    EXPECT_EQ(SettlePendingAttachments(t.Db(), Store()), 5);
    EXPECT_EQ(Entries(pendingFolder).size(), 2);
    EXPECT_TRUE(QFileInfo::exists(QDir(pendingFolder).filePath("notable/data")));
    EXPECT_EQ(ReadAll(Stored("K1")), "stored");
    EXPECT_FALSE(QFileInfo::exists(QDir(t.Root()).filePath("x")));
    // The live store puts its copy in place itself.
    EXPECT_TRUE(live->Commit());
    EXPECT_EQ(ReadAll(Stored("K1")), "live");
    EXPECT_EQ(Entries(pendingFolder), QStringList{"notable"});
}

// The save of the new row is refused with its prompt (the row cannot be
// found once written, as with a damaged index): no file goes in place, the
// row is still being added without a title.
TEST_F(Attachments, ANewRowWhoseSaveIsRefusedGetsNoFile) {
    ASSERT_TRUE(QXFun::ExecSql(t.Name(), "CREATE TRIGGER LOST_ROW AFTER INSERT ON QX_ADJUNCT_MASTER_FILE_TABLE BEGIN "
                                         "DELETE FROM QX_ADJUNCT_MASTER_FILE_TABLE WHERE FILE_RECORD_ID = "
                                         "NEW.FILE_RECORD_ID; END"));
    const QString source = Source("new.txt", "new");
    OpenList();
    list->Query->AppendRecord();
    list->Query->FieldByName("ADJUNCT_RECORD_ID")->SetAsString("P1");
    ASSERT_TRUE(TAttachmentStore().EnsureFolder());
    std::optional<TStoreOutcome> outcome;
    std::unique_ptr<TPendingFile> pending;
    try {
        outcome = StoreIntoRow(*list->Query, list->Profile(), list->Store, source, "new.txt", pending);
    } catch (const EAbort&) {
    }
    EXPECT_EQ(pending, nullptr);
    EXPECT_EQ(outcome, std::nullopt);
    EXPECT_EQ(rec->Texts(), QStringList{"数据保存过程发生错误,可能数据库索引已损坏，请先修复损坏的数据库索引"});
    EXPECT_EQ(Entries(Store()), QStringList{});
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_EQ(list->Query->State(), db::DataSetState::Insert);
    EXPECT_EQ(list->Query->FieldByName("FILE_TITLE_NAME")->AsString(), "");
    EXPECT_FALSE(list->Query->InternalChange);
    list->Query->CancelRecord();
}

TEST_F(Attachments, OnlyRegularFilesThatStillExistAreCopied) {
    const QString fifo = QDir(sources.path()).filePath("pipe");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    QDir(sources.path()).mkdir("folder");
    const QString gone = Source("gone.txt", "x");
    QFile::remove(gone);
    TAttachmentStore store;
    ASSERT_TRUE(store.EnsureFolder());
    const auto row = [](const char* id) {
        return TPendingRow{"QX_ADJUNCT_MASTER_FILE_TABLE", "FILE_RECORD_ID", "FILE_TITLE_NAME", id, "", "a.txt"};
    };
    for (const QString& path : {fifo, QDir(sources.path()).filePath("folder"), gone, QString("/dev/null")})
        EXPECT_EQ(store.CopyIn(path, row("K1")), nullptr) << path.toStdString();
    EXPECT_EQ(Entries(Store()), QStringList{});
    // A copy that is dropped leaves nothing; a kept one replaces in one step.
    const QString ok = Source("ok.txt", "ok");
    { auto dropped = store.CopyIn(ok, row("K1")); ASSERT_NE(dropped, nullptr); }
    EXPECT_EQ(Entries(Store()), QStringList{});
    auto kept = store.CopyIn(ok, row("K1"));
    ASSERT_TRUE(kept && kept->Commit());
    EXPECT_EQ(Entries(Store()), QStringList{"K1"});
    // The copy is written, so it carries no execute bit of its source.
    const QString script = Source("run.sh", "#!/bin/sh\n");
    QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
    auto exe = store.CopyIn(script, row("K2"));
    ASSERT_TRUE(exe && exe->Commit());
    EXPECT_FALSE(QFileInfo(Stored("K2")).permissions() & QFileDevice::ExeOwner);
}

TEST_F(Attachments, StoreFolderThatIsAPlainFileIsRefusedInTheEditWindow) {
    WriteBytes(Store(), "not a folder");
    OpenList();
    const QString source = Source("a.txt", "a");
    files.paths = {source};
    WhenModal([&](QWidget* w) {
        auto* edit = qobject_cast<TEditAttachmentForm*>(w);
        ASSERT_TRUE(edit);
        edit->QXDBComboEdit1ButtonClick();
        EXPECT_EQ(list->Query->State(), db::DataSetState::Insert);
        list->Query->CancelRecord();
    });
    KeyTo(list.get(), Qt::Key_F5);
    EXPECT_EQ(rec->Texts(), QStringList{"文件夹 " + QDir::toNativeSeparators(Store()) + " 建立过程发生错误"});
    EXPECT_TRUE(Rows().isEmpty());
}

TEST_F(Attachments, FileGoesOnlyAfterItsRowIsDeleted) {
    AddStoredRow("K1", "a.txt", "a", 1);
    AddStoredRow("K2", "", "", 2);
    AddStoredRow("../x", "b.txt", "b", 3);  // a stored path outside the store is never touched
    WriteBytes(QDir(t.Root()).filePath("x"), "outside");
    OpenList();
    // Refused: row and file stay.
    rec->answers = {false};
    KeyTo(list.get(), Qt::Key_F7);
    EXPECT_EQ(Rows().size(), 3);
    EXPECT_TRUE(QFileInfo::exists(Stored("K1")));
    for (const char* id : {"K1", "K2", "../x"}) {
        ASSERT_TRUE(list->Query->Locate({"FILE_RECORD_ID"}, {QString(id)}));
        rec->answers = {true};
        KeyTo(list.get(), Qt::Key_F7);
    }
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_EQ(Entries(Store()), QStringList{});
    EXPECT_EQ(ReadAll(QDir(t.Root()).filePath("x")), "outside");
}

TEST_F(Attachments, OwnerCascadeDeletesRowsAndNamesTheFilesToRemove) {
    AddStoredRow("K1", "a.txt", "a", 1);
    AddStoredRow("K2", "", "", 2);
    db::Database& database = t.Db();
    QStringList ids;
    {
        db::Transaction tr(database);
        const TAttachmentProfile p = AccessoryFiles();
        ids = DeleteOwnerAttachments(database, p, "P1");
        RemoveStoredFilesAfterCommit(database, TAttachmentStore(), RemovalRowsOf(p), ids);
        EXPECT_TRUE(QFileInfo::exists(Stored("K1")));
        tr.commit();
    }
    EXPECT_EQ(ids, QStringList{"K1"});
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_EQ(Entries(Store()), QStringList{});
}

// A statement the engine refuses comes as the engine's error, which the
// central handler turns into its prompts, not as the driver's bare text.
TEST_F(Attachments, RefusedSelectsRaiseTheEngineError) {
    db::Database& database = t.Db();
    TAttachmentProfile missing = AccessoryFiles();
    missing.Table = "QX_NO_SUCH_ATTACHMENT_TABLE";
    EXPECT_THROW(DeleteOwnerAttachments(database, missing, "P1"), db::EDBEngineError);
    EXPECT_THROW(OrphanAttachments(database, missing, "QX_ADJUNCT_MASTER_TABLE"), db::EDBEngineError);
    EXPECT_THROW(OrphanAttachments(database, AccessoryFiles(), "QX_NO_SUCH_OWNER_TABLE"), db::EDBEngineError);
}

// ---- the windows ---------------------------------------------------------------------

TEST_F(Attachments, CancelledChoiceLeavesNoRowAndAStoreSavesTheNewRow) {
    OpenList();
    EXPECT_EQ(list->windowTitle(), "配件电子文档保存浏览窗口");
    EXPECT_EQ(list->Label_Header->text(), "配件名称:螺丝");
    const QString doc = Source("o'brien 报告.doc", "doc");
    files.paths = {QString(), doc};
    WhenModal([&](QWidget* w) {
        auto* edit = qobject_cast<TEditAttachmentForm*>(w);
        ASSERT_TRUE(edit);
        EXPECT_EQ(edit->windowTitle(), "配件电子文档保存窗口");
        EXPECT_EQ(edit->Label_Header->text(), "配件名称:螺丝");
        ASSERT_EQ(list->Query->State(), db::DataSetState::Insert);
        EXPECT_EQ(edit->focusWidget(), edit->QXDBComboEdit1);
        // The box's key runs the store while adding; the dialog is cancelled.
        QTest::keyClick(edit->QXDBComboEdit1, Qt::Key_Down, Qt::AltModifier);
        EXPECT_TRUE(Rows().isEmpty());
        EXPECT_TRUE(edit->button_cancel->isEnabled());
        edit->QXDBComboEdit1ButtonClick();
        // The row is in without a title; the title comes with the file.
        EXPECT_EQ(Rows(), QStringList{"P1||1"});
        EXPECT_EQ(Entries(Store()), QStringList{".pending"});
        EXPECT_EQ(list->Query->State(), db::DataSetState::Edit);
        EXPECT_FALSE(edit->button_cancel->isEnabled());
        // The order takes digits only.
        QTest::keyClicks(edit->QXDBEdit_ORDER, "abc");
        EXPECT_EQ(edit->QXDBEdit_ORDER->text(), "1");
        // The quiet save is over: an empty order is refused by the checks.
        list->Query->FieldByName("FILE_ORDER")->Clear();
        QTest::mouseClick(edit->button_save, Qt::LeftButton);
        EXPECT_EQ(rec->Texts(), QStringList{"序号必须有一个值"});
        list->Query->FieldByName("FILE_ORDER")->SetAsInteger(7);
        QTest::mouseClick(edit->button_save, Qt::LeftButton);
        EXPECT_EQ(list->Query->State(), db::DataSetState::Browse);
    });
    KeyTo(list.get(), Qt::Key_F5);
    EXPECT_EQ(Rows(), QStringList{"P1|o'brien 报告.doc|7"});
    EXPECT_EQ(ReadAll(Stored(CurrentId())), "doc");
    EXPECT_EQ(Entries(Store()), QStringList{CurrentId()});
    ASSERT_EQ(files.asked.size(), 2u);
    EXPECT_EQ(files.asked[0].Filter, "");
}

TEST_F(Attachments, OrderNumbersFollowTheOwnersLargest) {
    AddStoredRow("K1", "a.txt", "a", 3);
    ASSERT_TRUE(QXFun::ExecSql(t.Name(),
                               "INSERT INTO QX_ADJUNCT_MASTER_FILE_TABLE (FILE_RECORD_ID, ADJUNCT_RECORD_ID, "
                               "FILE_ORDER) VALUES ('K9', 'a''b', 50)"));
    for (const char* owner : {"P1", "a'b", "new"}) {
        OpenList(AccessoryFiles(), true, owner);
        list->Query->AppendRecord();
        EXPECT_EQ(list->Query->FieldByName("FILE_ORDER")->AsString(),
                  QString(owner) == "P1" ? "4" : QString(owner) == "a'b" ? "51" : "1")
            << owner;
        list->Query->CancelRecord();
    }
}

TEST_F(Attachments, NoToReplacingKeepsFileAndTitleAndTwoOfOneNameStayApart) {
    AddStoredRow("K1", "same.txt", "first");
    AddStoredRow("K2", "same.txt", "second", 2);
    OpenList();
    ASSERT_TRUE(list->Query->Locate({"FILE_RECORD_ID"}, {QString("K1")}));
    WhenModal([&](QWidget* w) {
        auto* edit = qobject_cast<TEditAttachmentForm*>(w);
        ASSERT_TRUE(edit);
        EXPECT_EQ(edit->QXDBEdit_ORDER->text(), "1");
        EXPECT_EQ(edit->QXDBComboEdit1->text(), "same.txt");
        rec->answers = {false};
        edit->QXDBComboEdit1ButtonClick();
        EXPECT_EQ(rec->Texts(),
                  QStringList{"以前保存的电子文档\"same.txt\"将被新选的电子文档替换，是否继续 ?"});
        EXPECT_TRUE(files.asked.empty());
        KeyTo(edit, Qt::Key_F9);
    });
    KeyTo(list.get(), Qt::Key_F6);
    EXPECT_EQ(ReadAll(Stored("K1")), "first");
    // Both open, each its own bytes, under the same name.
    for (const char* id : {"K1", "K2"}) {
        ASSERT_TRUE(list->Query->Locate({"FILE_RECORD_ID"}, {QString(id)}));
        AnswerChoice(2);
        KeyTo(list.get(), Qt::Key_F10);
    }
    ASSERT_EQ(opener.opened.size(), 2);
    EXPECT_EQ(QFileInfo(opener.opened[1]).fileName(), "same.txt");
    EXPECT_EQ(ReadAll(opener.opened[1]), "second");
    const QFileInfo folder(QFileInfo(opener.opened[1]).path());
    EXPECT_EQ(folder.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    EXPECT_EQ(opener.opened[0], opener.opened[1]);  // the second view overwrote the first copy
}

TEST_F(Attachments, ExportOverwritesUnaskedAndAMissingStoredFileIsNamed) {
    AddStoredRow("K1", "a.txt", "stored");
    OpenList();
    const QString target = Source("existing.txt", "old contents");
    files.paths = {target};
    TOffered offered;
    AnswerChoice(1, &offered);
    KeyTo(list.get(), Qt::Key_F10);
    EXPECT_EQ(offered.items, QStringList({"导出电子文档", "浏览电子文档"}));
    EXPECT_EQ(ReadAll(target), "stored");
    ASSERT_EQ(files.asked.size(), 1u);
    EXPECT_EQ(files.asked[0].Proposed, "a.txt");
    EXPECT_FALSE(files.asked[0].AskOverwrite);
    EXPECT_EQ(rec->Texts(), QStringList{"电子文档成功导出到：" + target});

    // A target that cannot be written: the list's failure text.
    rec->Clear();
    files.paths = {sources.path()};
    AnswerChoice(1);
    KeyTo(list.get(), Qt::Key_F10);
    EXPECT_EQ(rec->Texts(), QStringList{"电子文档复制错误"});

    QFile::remove(Stored("K1"));
    rec->Clear();
    files.paths = {target};
    AnswerChoice(1);
    KeyTo(list.get(), Qt::Key_F10);
    AnswerChoice(2);
    list->DBGridDblClick();
    EXPECT_EQ(rec->Texts(), QStringList({"\"a.txt\"电子文档不存在", "\"a.txt\"电子文档不存在"}));
    EXPECT_TRUE(opener.opened.isEmpty());
}

TEST_F(Attachments, WithoutTheFlagOnlyViewAndExportRemain) {
    AddStoredRow("K1", "a.txt", "a");
    OpenList(AccessoryFiles(), false);
    for (QPushButton* b : {list->button_add, list->button_edit, list->button_delete})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(list->button_find->isEnabled());
    EXPECT_EQ(list->button_find->text(), "浏览电子文档");
    // The commands refuse also when called past their buttons.
    EXPECT_THROW(list->button_deleteClick(), EAbort);
    EXPECT_THROW(list->button_addClick(), EAbort);
    EXPECT_EQ(Rows().size(), 1);
    AnswerChoice(2);
    list->button_findClick();
    EXPECT_EQ(opener.opened.size(), 1);
}

TEST_F(Attachments, EditOnAnEmptyListAndConfirmWithF3) {
    OpenList();
    KeyTo(list.get(), Qt::Key_F6);
    KeyTo(list.get(), Qt::Key_F3);
    EXPECT_EQ(rec->Texts(), QStringList({"没有配件电子文档资料", "必须选择一个记录"}));
    EXPECT_TRUE(list->isVisible());
}

TEST_F(Attachments, PicturesAreJudgedByExtensionAndOfferViewFirst) {
    OpenList(AccessoryPictures());
    EXPECT_EQ(list->button_find->text(), "浏览图片");
    const QString png = Source("a.png", "x"), none = Source("noext", "x"), bmp = Source("bad.JpEg", "not a picture");
    files.paths = {png, none, bmp};
    WhenModal([&](QWidget* w) {
        auto* edit = qobject_cast<TEditAttachmentForm*>(w);
        ASSERT_TRUE(edit);
        EXPECT_EQ(edit->QXDBEdit_ORDER->MaxLength(), 4);
        for (int i = 0; i < 3; ++i) edit->QXDBComboEdit1ButtonClick();
        EXPECT_EQ(list->Query->State(), db::DataSetState::Edit);
        EXPECT_EQ(edit->QXDBEdit_ORDER->text(), "1");
        KeyTo(edit, Qt::Key_F8);
        EXPECT_EQ(edit->QXDBEdit_ORDER->text(), "1");
    });
    KeyTo(list.get(), Qt::Key_F5);
    EXPECT_EQ(rec->Texts(), QStringList({"图片格式必须是: BMP 、JPG 或 JPEG 格式", "图片格式必须是: BMP 、JPG 或 JPEG 格式"}));
    EXPECT_EQ(Rows("QX_ADJUNCT_MASTER_PICTURE_TABLE"), QStringList{"P1|bad.JpEg|1"});
    EXPECT_TRUE(files.asked[0].Filter.contains("*.[Jj][Pp][Ee][Gg]"));
    // A stored file that holds no picture: both load prompts, no viewer.
    rec->Clear();
    TOffered offered;
    AnswerChoice(1, &offered);
    list->DBGridDblClick();
    EXPECT_EQ(offered.items, QStringList({"浏览图片", "导出图片"}));
    EXPECT_EQ(rec->Texts(), QStringList({"图形文件装载过程发生错误", "图片文件打开错误"}));
    // A row without a picture says so and offers nothing.
    ASSERT_TRUE(QXFun::ExecSql(t.Name(), "UPDATE QX_ADJUNCT_MASTER_PICTURE_TABLE SET PICTURE_TITLE_NAME = NULL"));
    list->LoadFiles();
    rec->Clear();
    list->DBGridDblClick();
    EXPECT_EQ(rec->Texts(), QStringList{"没有保存的图片"});
}

TEST_F(Attachments, StoredPicturesAreShownOrRefusedByTheirContents) {
    QByteArray bmp;
    {
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::red);
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(image.save(&buffer, "BMP"));
    }
    const struct { const char* title; QByteArray bytes; bool shown; } cases[] = {
        {"门店.bmp", bmp, true},
        {"text.BMP", "just some text", false},
        {"cut.jpg", QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11), false},  // a JPEG cut inside its header
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(QXFun::ExecSql(t.Name(), "DELETE FROM QX_ADJUNCT_MASTER_PICTURE_TABLE"));
        ASSERT_TRUE(QXFun::ExecSql(t.Name(),
                                   "INSERT INTO QX_ADJUNCT_MASTER_PICTURE_TABLE (PICTURE_RECORD_ID, ADJUNCT_RECORD_ID, "
                                   "PICTURE_TITLE_NAME, PICTURE_ORDER) VALUES ('J1', 'P1', ?, 1)",
                                   {QString(c.title)}));
        QDir().mkpath(Store());
        WriteBytes(Stored("J1"), c.bytes);
        OpenList(AccessoryPictures());
        rec->Clear();
        QString viewer;
        // The choice, then (when the picture loads) the viewer after it.
        AnswerChoice(1);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* v = qobject_cast<TShowPictureForm*>(QApplication::activeModalWidget())) {
                viewer = v->windowTitle();
                v->reject();
            }
        });
        poll.start(5);
        list->DBGridDblClick();
        poll.stop();
        EXPECT_EQ(viewer, c.shown ? "图片显示窗口" : "") << c.title;
        EXPECT_EQ(rec->Texts(), c.shown ? QStringList{} : QStringList({"图形文件装载过程发生错误", "图片文件打开错误"}))
            << c.title;
    }
}

// A copy or its note that cannot be written ends the store with the error
// box and no row; a copy that cannot go in place after the save shows it
// too, and the next start puts it there.
TEST_F(Attachments, AFailedStoreStepInTheEditWindowShowsTheErrorBox) {
    const QString doc = Source("a.txt", "a");
    for (TStoreStage stage : {TStoreStage::Copy, TStoreStage::Note, TStoreStage::Rename}) {
        ASSERT_TRUE(QXFun::ExecSql(t.Name(), "DELETE FROM QX_ADJUNCT_MASTER_FILE_TABLE"));
        OpenList();
        rec->Clear();
        files.paths = {doc};
        SetStoreFaultHook([stage](TStoreStage s) { return s == stage; });
        QString id;
        WhenModal([&](QWidget* w) {
            auto* edit = qobject_cast<TEditAttachmentForm*>(w);
            ASSERT_TRUE(edit);
            id = CurrentId();
            edit->QXDBComboEdit1ButtonClick();
            if (stage != TStoreStage::Rename) {
                // The row is still being added.
                EXPECT_EQ(list->Query->State(), db::DataSetState::Insert);
                EXPECT_TRUE(edit->button_cancel->isEnabled());
                KeyTo(edit, Qt::Key_F9);
                return;
            }
            EXPECT_TRUE(rec->entries.isEmpty());
            KeyTo(edit, Qt::Key_F8);
            EXPECT_EQ(list->Query->State(), db::DataSetState::Browse);
        });
        KeyTo(list.get(), Qt::Key_F5);
        SetStoreFaultHook(nullptr);
        ASSERT_FALSE(rec->entries.isEmpty());
        EXPECT_EQ(rec->entries.last().kind, QXFun::MessageKind::Error);
        EXPECT_EQ(rec->entries.last().text, "电子文档保存过程发生错误");
        list.reset();
        SettlePendingAttachments(t.Db(), Store());
        if (stage == TStoreStage::Rename) {
            EXPECT_EQ(Rows(), QStringList{"P1|a.txt|1"});
            EXPECT_EQ(Entries(Store()), QStringList{id});
            EXPECT_EQ(ReadAll(Stored(id)), "a");
        } else {
            EXPECT_TRUE(Rows().isEmpty());
            EXPECT_EQ(Entries(Store()), QStringList{});
        }
    }
}

TEST_F(Attachments, RuleValuesAreThoseOfTheMomentARowIsAddedOrEdited) {
    OpenList();
    RunContext.UserName = "李四";
    SetClock([] { return QDateTime(QDate(2026, 3, 5), QTime(9, 0)); });
    files.paths = {Source("a.txt", "a")};
    WhenModal([&](QWidget* w) {
        auto* edit = qobject_cast<TEditAttachmentForm*>(w);
        ASSERT_TRUE(edit);
        edit->QXDBComboEdit1ButtonClick();
        KeyTo(edit, Qt::Key_F8);
    });
    KeyTo(list.get(), Qt::Key_F5);
    SetClock(nullptr);
    auto q = QXFun::OpenSql(t.Name(), "SELECT CREATE_NAME, CREATE_DATE, EDIT_NAME, EDIT_DATE FROM "
                                      "QX_ADJUNCT_MASTER_FILE_TABLE");
    ASSERT_FALSE(q->IsEmpty());
    EXPECT_EQ(q->Fields(0)->AsString() + "|" + q->Fields(1)->AsString(), "李四|2026-03-05");
    EXPECT_EQ(q->Fields(2)->AsString() + "|" + q->Fields(3)->AsString(), "李四|2026-03-05");
}
