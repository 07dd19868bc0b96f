#include "CareTestSupport.h"

#include "clients/FindBirthdayFormUnit.h"
#include "core/QXDataSourceUnit.h"
#include "core/QXQueryUnit.h"
#include "core/RegistryUnit.h"
#include "framework/controls/QX3DLABELUnit.h"
#include "framework/controls/QXEditUnit.h"

#include "platform/Settings.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>

namespace {

// Clients of all kinds of birthdays on 28 December 2026: ahead across the
// year's turn, today, back, none and texts that are no date.
class BirthdaySearch : public CareTest {
protected:
    BirthdaySearch() {
        SetToday(QDate(2026, 12, 28));
        Exec("INSERT OR REPLACE INTO SYS_CLIENT_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE) VALUES "
             "('DATE_FIELD1', '生日', 'Date')");
        const char* clients[][2] = {{"C1", "1990-01-02"}, {"C2", "1985-12-28"}, {"C3", "1980-12-22"}, {"C4", ""},
                                    {"C5", "abc"},        {"C6", "2021-02-30"}, {"C7", "1990-02-29"}, {"C8", "1970-01-05"}};
        for (const auto& c : clients) {
            AddClient(QString::fromLatin1(c[0]) + "R", c[0], c[0]);
            Exec("UPDATE QX_CLIENT_TABLE SET DATE_FIELD1 = ? WHERE CLIENT_ID = ?", {c[1], c[0]});
        }
        list.SetTableName("QX_CLIENT_TABLE");
        list.SetSQLText("SELECT * FROM QX_CLIENT_TABLE WHERE CLIENT_RECORD_ID = 'CLIENT_ID'");
        list.SetCheckData(TCheckDataArray(1));
        list.SetInsertData(TInsertDataArray(1));
        source.SetDataSet(&list);
        list.QXDS = &source;
        list.OpenQuery();
        RunContext.BirthdayDayCount = 0;
        WriteRegString(kRegBirthdayDayCount, "");
    }
    QStringList Listed() {
        QStringList ids;
        for (list.First(); !list.Eof(); list.Next()) ids << list.FieldByName("CLIENT_ID")->AsString();
        return ids;
    }
    QWidget window;
    TQXQuery list{&window};
    TQXDataSource source{&window};
};

}  // namespace

// The day box by keys: both range prompts keep the dialog open; an empty
// box or "-" alone is 0; the registry takes the count as typed, and only
// when it changed; a search replaces the list.
TEST_F(BirthdaySearch, TheDayBoxSearchesTheWindowItSays) {
    struct Case {
        const char* typed;
        const char* prompt;
        int count;
        const char* stored;
        QStringList found;
    };
    const Case cases[] = {
        {"32", "必须输入指定的天数不能大于31天", 0, "", {}},
        {"-32", "必须输入指定的天数不能小于31天", 0, "", {}},
        {"", "客户生日查找完成，找到 1 个过生日的客户", 0, "", {"C2"}},
        {"-", "客户生日查找完成，找到 1 个过生日的客户", 0, "", {"C2"}},
        {"07", "客户生日查找完成，找到 2 个过生日的客户", 7, "07", {"C1", "C2"}},
        {"7", "客户生日查找完成，找到 2 个过生日的客户", 7, "07", {"C1", "C2"}},
        {"-7", "客户生日查找完成，找到 2 个过生日的客户", -7, "-7", {"C2", "C3"}},
        // The box takes whole numbers only.
        {"1.5", "客户生日查找完成，找到 3 个过生日的客户", 15, "15", {"C1", "C2", "C8"}},
    };
    TFindBirthdayForm form(&window);
    form.ListQuery = &list;
    form.ListSource = &source;
    form.BirthdayField = "DATE_FIELD1";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        rec->entries.clear();
        form.show();
        EXPECT_EQ(form.QXEdit1->text(), QString::number(RunContext.BirthdayDayCount));
        EXPECT_EQ(form.QX3DLabel1->Caption(), "今天是：2026年12月28日");
        form.QXEdit1->clear();
        QTest::keyClicks(form.QXEdit1, QString::fromLatin1(c.typed));
        // Esc presses "开始查找".
        QTest::keyClick(&form, Qt::Key_Escape);
        const QString prompt = QString::fromUtf8(c.prompt);
        const bool refused = prompt.startsWith("必须");
        EXPECT_EQ(rec->Texts(), QStringList{prompt});
        EXPECT_EQ(form.isVisible(), refused);
        EXPECT_EQ(RunContext.BirthdayDayCount, c.count);
        EXPECT_EQ(ReadRegString(kRegBirthdayDayCount), QString::fromLatin1(c.stored));
        if (!refused) {
            EXPECT_EQ(form.result(), QDialog::Accepted);
            EXPECT_EQ(Listed(), c.found);
            EXPECT_EQ(form.FoundCount, QString::number(c.found.size()));
        }
        EXPECT_FALSE(form.ProgressBar1->isVisible());
        EXPECT_FALSE(form.Animate1->isVisible());
        form.hide();
    }
    // "关闭" leaves the list as it was.
    form.show();
    form.Button_Close->click();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(Listed(), (QStringList{"C1", "C2", "C8"}));
}

// A user who may only browse the clients can search: the found rows are
// the list's own, no add; adding, editing and deleting stay refused.
TEST_F(BirthdaySearch, ABrowseOnlyUserSearchesAndChangesNothing) {
    source.RightAdd = source.RightEdit = source.RightDelete = false;
    RunContext.BirthdayDayCount = 7;
    EXPECT_EQ(FillBirthdayList(list, "DATE_FIELD1", {}), 2);
    EXPECT_EQ(Listed(), (QStringList{"C1", "C2"}));
    EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join('|').toStdString();
    for (const auto& refused : std::initializer_list<std::function<void()>>{
             [&] { list.AppendRecord(); }, [&] { list.EditRecord(); }, [&] { list.DeleteRecord(); }}) {
        rec->entries.clear();
        EXPECT_THROW(refused(), EAbort);
        EXPECT_EQ(rec->Texts(), QStringList{"您没有该项操作的权限"});
        EXPECT_FALSE(list.Editing());
    }
    EXPECT_EQ(Get("SELECT COUNT(*) FROM QX_CLIENT_TABLE"), "8");
}

// The rules of the list come back after a search, also after one that
// failed; a region narrows it; the rows found so far stay.
TEST_F(BirthdaySearch, TheListRulesComeBackAfterEverySearch) {
    RunContext.BirthdayDayCount = 7;
    Exec("UPDATE QX_CLIENT_TABLE SET CLIENT_REGION_ID = 'G002' WHERE CLIENT_ID = 'C1'");
    EXPECT_EQ(FillBirthdayList(list, "DATE_FIELD1", {"CLIENT_REGION_ID = ?", {"G002"}}), 1);
    EXPECT_EQ(Listed(), QStringList{"C1"});
    EXPECT_EQ(list.CheckData().size(), 1);
    EXPECT_EQ(list.InsertData().size(), 1);
    int reported = 0;
    EXPECT_THROW(FillBirthdayList(list, "DATE_FIELD1", {"NO_SUCH_COLUMN = ?", {1}}, [&](int, int) { ++reported; }),
                 Exception);
    EXPECT_EQ(list.CheckData().size(), 1);
    EXPECT_EQ(list.InsertData().size(), 1);
    EXPECT_EQ(reported, 0);
    // A copy that fails half-way keeps the rows before it and no pending row.
    list.BeforePost = [&](db::DataSet& d) {
        if (d.FieldByName("CLIENT_ID")->AsString() == "C2") throw Exception("refused");
    };
    EXPECT_THROW(FillBirthdayList(list, "DATE_FIELD1", {}), Exception);
    EXPECT_FALSE(list.Editing());
    EXPECT_EQ(Listed(), QStringList{"C1"});
    EXPECT_EQ(list.CheckData().size(), 1);
    list.BeforePost = nullptr;
    // A row refused before it is opened: no edit to cancel, and still the
    // list is left with no local-only or unchecked change armed, which
    // would let a later delete or save pass the rights and the database.
    list.BeforeInsert = [](db::DataSet&) { throw Exception("refused"); };
    EXPECT_THROW(FillBirthdayList(list, "DATE_FIELD1", {}), Exception);
    EXPECT_FALSE(list.Editing());
    EXPECT_FALSE(list.LocalOnly);
    EXPECT_FALSE(list.InternalChange);
}

// Without a client the search finds nothing and says so.
TEST_F(BirthdaySearch, AnEmptyClientTableFindsNone) {
    Exec("DELETE FROM QX_CLIENT_TABLE");
    TFindBirthdayForm form(&window);
    form.ListQuery = &list;
    form.BirthdayField = "DATE_FIELD1";
    form.show();
    form.Button_ok->click();
    EXPECT_EQ(rec->Texts(), QStringList{"客户生日查找完成，找到 0 个过生日的客户"});
    EXPECT_EQ(form.FoundCount, "0");
    EXPECT_TRUE(Listed().isEmpty());
    EXPECT_EQ(list.FieldByName("DATE_FIELD1")->FieldName(), "DATE_FIELD1");
}

// A registry key that cannot be written says so; the count is taken all
// the same and the search goes on.
TEST_F(BirthdaySearch, AnUnusableRegistryKeyStillSearches) {
    const QString file = Settings::Location();
    QFile stored(file);
    const QByteArray kept = stored.open(QIODevice::ReadOnly) ? stored.readAll() : QByteArray();
    stored.close();
    QFile::remove(file);
    ASSERT_TRUE(QDir().mkpath(file));
    const auto repair = qScopeGuard([&] {
        QDir(file).removeRecursively();
        QFile back(file);
        if (back.open(QIODevice::WriteOnly)) back.write(kept);
    });
    TFindBirthdayForm form(&window);
    form.ListQuery = &list;
    form.BirthdayField = "DATE_FIELD1";
    form.show();
    form.QXEdit1->setText("5");
    form.Button_ok->click();
    EXPECT_EQ(rec->Texts(), (QStringList{"注册表打开错误", "客户生日查找完成，找到 2 个过生日的客户"}));
    EXPECT_EQ(RunContext.BirthdayDayCount, 5);
    EXPECT_EQ(Listed(), (QStringList{"C1", "C2"}));
}
