/*
 * Drives a window for picking and editing the values of one table column, using its keys and
 * buttons, and checks both what it shows and what it leaves in the database. The fixture fills the
 * table, configures the window and opens its query, so a test starts with three values listed. Key
 * presses need the modal window, so they run inside Show; stored rows are mostly read after it
 * returns. Messages and the answers to questions pass through the recorder, which a test fills
 * before or reads after the step.
 */
#include "DemoForms.h"

#include "framework/controls/QXEditUnit.h"
#include "framework/search/SelectEditFormUnit.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Members are destroyed in reverse order, so the form goes first, while the recorder and the
// database its query uses still exist.
class SelectEdit : public ::testing::Test {
protected:
    void SetUp() override {
        RunContext.UserName = "张三";
        // The clock is fixed before RefreshToday, so the current day is 2026-03-04, the date the
        // stamping tests expect.
        SetClock([] { return QDateTime(QDate(2026, 3, 4), QTime(9, 30)); });
        RefreshToday();
        // The creator and the 2020 date differ from the current user and clock, so a test can tell
        // a kept stamp from a new one. The percent sign in one value is there for the filter test.
        Exec("INSERT INTO QX_PAY_MODEL_TABLE VALUES ('现金', '李四', '2020-01-01', NULL, NULL), "
             "('银行转帐', '李四', '2020-01-01', NULL, NULL), ('50%预付', '李四', '2020-01-01', NULL, NULL)");
        f.reset(TForm::Create<TSelectEditForm>());
        f->Configure("PAY_MODEL", "付款方式", "QX_PAY_MODEL_TABLE");
        f->Query->OpenQuery();
    }
    void Exec(const char* sql) { ASSERT_TRUE(QXFun::ExecSql(t.Name(), QString::fromUtf8(sql))); }
    // Walks the form's own query, which moves its current record, and then puts the position back
    // so that a step can go on from where it was. With no current record there is nothing to go
    // back to.
    QStringList Listed() {
        QStringList v;
        db::DataSet* q = f->Query;
        const int at = q->RecNo();
        for (q->First(); !q->Eof(); q->Next()) v << q->FieldByName("PAY_MODEL")->AsString();
        if (at > 0) q->SetRecNo(at);
        return v;
    }
    // The column name is put into the text because a placeholder cannot stand for a name; the
    // value is bound. A value without a row reads as an empty string, which the tests take as
    // proof that the row is gone.
    QString Stored(const char* value, const char* column) {
        return QXFun::GetString(t.Name(), QStringLiteral("SELECT %1 FROM QX_PAY_MODEL_TABLE WHERE PAY_MODEL = ?").arg(column),
                                {QString::fromUtf8(value)});
    }
    // Runs the step in the shown window; the modal result.
    int Show(const std::function<void()>& step) { return RunModal(f.get(), step); }

    TestDatabase t;
    ScopedRecorder rec;
    std::unique_ptr<TSelectEditForm> f;
};

}  // namespace

TEST_F(SelectEdit, CaptionsAndLabelFollowTheState) {
    EXPECT_EQ(f->windowTitle(), "付款方式数据选择编辑窗口");
    Show([&] {
        EXPECT_EQ(f->Label1->text(), "按回车键进行查找");
        EXPECT_TRUE(f->QXEdit1->isVisible());
        EXPECT_FALSE(f->QXDBEdit1->isVisible());
        EXPECT_TRUE(f->button_Ok->isEnabled());
        EXPECT_EQ(f->QXEdit1->text(), "50%预付");  // the current value
        KeyTo(f.get(), Qt::Key_F5);
        EXPECT_EQ(f->Query->State(), db::DataSetState::Insert);
        EXPECT_EQ(f->Label1->text(), "付款方式");
        EXPECT_TRUE(f->QXDBEdit1->isVisible());
        EXPECT_EQ(f->focusWidget(), f->QXDBEdit1);
        EXPECT_FALSE(f->button_Ok->isEnabled());
        // The value takes no more than the column holds.
        QTest::keyClicks(f->QXDBEdit1, QString(25, 'x'));
        EXPECT_EQ(f->QXDBEdit1->text().size(), 20);
        // F3 while adding does nothing; F12 is refused.
        KeyTo(f.get(), Qt::Key_F3);
        KeyTo(f.get(), Qt::Key_F12);
        EXPECT_TRUE(f->isVisible());
        // One message after two keys shows that F3 added none of its own.
        EXPECT_EQ(rec->Texts(), QStringList({"必须保存或取消新增、修改的数据"}));
        // F9 drops the unsaved record; after that the same F12 that was refused closes the window.
        KeyTo(f.get(), Qt::Key_F9);
        EXPECT_EQ(f->Query->State(), db::DataSetState::Browse);
        KeyTo(f.get(), Qt::Key_F12);
        EXPECT_FALSE(f->isVisible());
    });
}

TEST_F(SelectEdit, NewValuesAreRequiredUniqueAndStamped) {
    Show([&] {
        KeyTo(f.get(), Qt::Key_F5);
        KeyTo(f.get(), Qt::Key_F8);
        EXPECT_EQ(rec->Texts(), QStringList({"付款方式必须有一个值"}));
        Type(f->QXDBEdit1, "现金");
        KeyTo(f.get(), Qt::Key_F8);
        EXPECT_EQ(rec->Texts().last(), "付款方式重复");
        // A refused save leaves the insert open, so the next text corrects the same record instead
        // of starting another.
        EXPECT_EQ(f->Query->State(), db::DataSetState::Insert);
        f->QXDBEdit1->setText("支票");
        KeyTo(f.get(), Qt::Key_F8);
        EXPECT_EQ(f->Query->State(), db::DataSetState::Browse);
        // The search box follows the record just saved.
        EXPECT_EQ(f->QXEdit1->text(), "支票");
    });
    EXPECT_EQ(Stored("支票", "CREATE_NAME"), "张三");
    EXPECT_EQ(Stored("支票", "CREATE_DATE"), "2026-03-04");
}

TEST_F(SelectEdit, AChangedValueKeepsItsCreationAndTakesTheEditor) {
    Show([&] {
        ASSERT_TRUE(f->Query->Locate({"PAY_MODEL"}, {"现金"}));
        KeyTo(f.get(), Qt::Key_F6);
        ASSERT_EQ(f->Query->State(), db::DataSetState::Edit);
        // This changes the very value the row is found by, so the save must rename the old row:
        // afterwards the old value finds nothing and the new one carries the old creation stamp.
        f->QXDBEdit1->setText("现金券");
        KeyTo(f.get(), Qt::Key_F8);
        EXPECT_TRUE(rec->entries.isEmpty()) << rec->Texts().join(",").toStdString();
    });
    EXPECT_EQ(Stored("现金", "PAY_MODEL"), "");
    EXPECT_EQ(Stored("现金券", "CREATE_NAME"), "李四");
    EXPECT_EQ(Stored("现金券", "CREATE_DATE"), "2020-01-01");
    EXPECT_EQ(Stored("现金券", "EDIT_NAME"), "张三");
    EXPECT_EQ(Stored("现金券", "EDIT_DATE"), "2026-03-04");
}

TEST_F(SelectEdit, EnterFiltersByTheFragmentAndAllDataShowsAllAgain) {
    Show([&] {
        const struct {
            const char* typed;
            QStringList listed;
        } cases[] = {{"金", {"现金"}}, {"%", {"50%预付"}}, {"'", {}}, {" 转 ", {"银行转帐"}}};
        for (const auto& c : cases) {
            f->QXEdit1->setFocus();
            f->QXEdit1->setText(QString::fromUtf8(c.typed));
            QTest::keyClick(f->QXEdit1, Qt::Key_Return);
            EXPECT_EQ(Listed(), c.listed) << c.typed;
            // Focus stays in the box, so another fragment can be typed at once.
            EXPECT_EQ(f->focusWidget(), f->QXEdit1);
        }
        f->button_All->click();
        EXPECT_EQ(Listed(), QStringList({"50%预付", "现金", "银行转帐"}));
    });
}

TEST_F(SelectEdit, OkConfirmsTheCurrentValueAndRefusesAnEmptyList) {
    int result = Show([&] {
        ASSERT_TRUE(f->Query->Locate({"PAY_MODEL"}, {"银行转帐"}));
        KeyTo(f.get(), Qt::Key_F3);
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(f->Value(), "银行转帐");
    Exec("DELETE FROM QX_PAY_MODEL_TABLE");
    // The rows were deleted behind the window's back, so the list has to be read again before it
    // is seen as empty.
    f->button_All->click();
    result = Show([&] {
        KeyTo(f.get(), Qt::Key_F3);
        EXPECT_TRUE(f->isVisible());
    });
    // F3 was refused and the step left the window open, so the run ends as a cancel.
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(rec->Texts(), QStringList({"必须选择一个记录"}));
}

TEST_F(SelectEdit, DeleteAsksFirst) {
    // The answer is queued before the key press, because the question comes up and is answered
    // within the step.
    rec->answers = {true};
    Show([&] {
        ASSERT_TRUE(f->Query->Locate({"PAY_MODEL"}, {"现金"}));
        KeyTo(f.get(), Qt::Key_F7);
    });
    EXPECT_EQ(rec->Texts(), QStringList({"请确认是否删除 ?"}));
    EXPECT_EQ(Stored("现金", "PAY_MODEL"), "");
    // The open list has dropped the row without the test asking for a new read.
    EXPECT_EQ(Listed(), QStringList({"50%预付", "银行转帐"}));
}

TEST_F(SelectEdit, ConfigureRefusesWhatTheSchemaLacks) {
    // Names become part of the SQL text and cannot be bound, so Configure has to throw for a name
    // the schema lacks, including one that carries a whole second statement.
    std::unique_ptr<TSelectEditForm> g(TForm::Create<TSelectEditForm>());
    for (const auto& [column, table] : std::initializer_list<std::pair<const char*, const char*>>{
             {"NO_SUCH", "QX_PAY_MODEL_TABLE"},
             {"PAY_MODEL", "QX_NO_SUCH_TABLE"},
             {"PAY_MODEL", "QX_PAY_MODEL_TABLE; DROP TABLE QX_PAY_MODEL_TABLE"},
             {"PAY_MODEL = PAY_MODEL OR 1", "QX_PAY_MODEL_TABLE"}})
        EXPECT_THROW(g->Configure(column, "付款方式", table), EDatabaseError) << column << " " << table;
    // The table and its row are still there, so no part of the DROP text was run.
    EXPECT_EQ(Stored("现金", "PAY_MODEL"), "现金");
}
