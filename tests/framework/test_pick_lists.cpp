/*
 * Drives modal pick lists without a user: a zero-delay timer is armed first, the function under
 * test then opens its dialog, and the timer fires inside that dialog's event loop to read the rows
 * and press a button. Each function takes the typed text and a condition by reference and changes
 * both only when something is chosen. The vocabulary tests use the generic picker, while the
 * employee and region tests bring small forms of their own. Some of the resulting conditions are
 * also run or compared with their bound values.
 */
#include "DemoForms.h"

#include "framework/search/FindConditionUnit.h"
#include "framework/search/PickListUnit.h"
#include "framework/search/SelectFormUnit.h"
#include "framework/trees/TreeFilterUnit.h"

#include <QPushButton>
#include <QTimer>

namespace {

// Runs `act` on the generic picker once it shows and records its rows; a
// picker that `act` leaves open is closed without a choice. Nothing runs
// once the watch is gone.
struct PickerSeen : QObject {
    // Stays false when no picker came up, which is how a test proves that a search without matches
    // opens nothing.
    bool shown = false;
    QStringList rows;
    QString title;
};
void OnPicker(PickerSeen& seen, std::function<void(TSelectForm*)> act) {
    // Must be called before the function that opens the picker, since that call blocks. Passing
    // seen as the timer's context cancels a timer that has not fired when seen is destroyed, which
    // is what makes capturing it by reference valid.
    QTimer::singleShot(0, &seen, [&seen, act] {
        auto* f = qobject_cast<TSelectForm*>(QApplication::activeModalWidget());
        if (!f) return;
        seen.shown = true;
        seen.title = f->Query_Select->Fields(0)->DisplayLabel();
        db::DataSet* q = f->Query_Select;
        for (q->First(); !q->Eof(); q->Next()) seen.rows << q->Fields(0)->AsString();
        // Reading the rows leaves the cursor past the end, so it goes back to the first row before
        // act makes its choice.
        q->First();
        if (act) act(f);
        // A picker left open would keep the modal call from returning, and the test would hang.
        if (f->isVisible()) f->reject();
    });
}

class PickLists : public ::testing::Test {
protected:
    // RunContext is global, so each test starts from a fresh one and does not inherit a user or
    // mode from an earlier test.
    void SetUp() override { RunContext = TRunContext(); }
    // Table and column names are put into the statement text, but the values are bound, so entries
    // such as O'Brien卡 and 50%预付 are stored exactly as written.
    void Add(const char* table, const char* column, QStringList values) {
        for (const QString& v : values)
            ASSERT_TRUE(QXFun::ExecSql(t.Name(), QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(table, column), {v}));
    }
    TestDatabase t;
    ScopedRecorder rec;
};

// Picks the row holding `value`.
std::function<void(TSelectForm*)> Pick(const QString& value) {
    return [value](TSelectForm* f) {
        // A failed ASSERT returns from this lambda before the click. OnPicker then rejects the
        // picker, so the test fails without hanging.
        ASSERT_TRUE(f->Query_Select->Locate({f->Query_Select->Fields(0)->FieldName()}, {value}));
        f->Button_OK->click();
    };
}

}  // namespace

TEST_F(PickLists, VocabularyListsWhatContainsTheTypedTextAndMarksTheChoice) {
    // The quote and the percent sign are there on purpose: typing "%" must find just the entry
    // containing that character, not act as a wildcard for all five, while empty text does list
    // all five.
    Add("QX_PAY_MODEL_TABLE", "PAY_MODEL", {"现金", "银行转帐", "支票", "O'Brien卡", "50%预付"});
    const struct {
        const char* typed;
        QStringList listed;
    } cases[] = {
        {"行", {"银行转帐"}},
        {"O'B", {"O'Brien卡"}},
        {"%", {"50%预付"}},
        {"", {"50%预付", "O'Brien卡", "支票", "现金", "银行转帐"}},
    };
    for (const auto& c : cases) {
        PickerSeen seen;
        OnPicker(seen, Pick(c.listed.first()));
        QString value = QString::fromUtf8(c.typed);
        TSqlCondition id;
        QXFun::SelectPayModel(value, id);
        EXPECT_EQ(seen.rows, c.listed) << c.typed;
        EXPECT_EQ(seen.title, "付款方式");
        EXPECT_EQ(value, c.listed.first());
        // The condition's text is the same mark whichever row was picked, so it tells that a
        // choice was made and not which one.
        EXPECT_EQ(id.text, "G");
    }
    EXPECT_TRUE(rec->entries.isEmpty());
}

TEST_F(PickLists, CancelOrNoMatchLeavesTheTypedText) {
    Add("QX_PAY_MODEL_TABLE", "PAY_MODEL", {"现金"});
    PickerSeen seen;
    OnPicker(seen, [](TSelectForm* f) { f->Button_Cancel->click(); });
    QString value = "现";
    TSqlCondition id;
    QXFun::SelectPayModel(value, id);
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(value, "现");
    EXPECT_TRUE(id.empty());

    PickerSeen none;
    // No dialog opens here, so the timer may still be pending when none goes out of scope, and its
    // context then cancels it.
    OnPicker(none, {});
    value = "刷卡";
    QXFun::SelectPayModel(value, id);
    EXPECT_FALSE(none.shown);
    EXPECT_EQ(value, "刷卡");
    EXPECT_TRUE(id.empty());
    EXPECT_EQ(rec->Texts(), QStringList({"付款方式数据库中找不到符合查找条件的付款方式"}));
}

TEST_F(PickLists, TextColumnsUseTheCallersCaption) {
    rec->Clear();
    QString value;
    TSqlCondition id;
    // The table is still empty at this point, so the caller's caption shows up in the not-found
    // message. After the rows are added it becomes the column title.
    QXFun::SelectClientTextField3(value, id, "爱好");
    EXPECT_EQ(rec->Texts(), QStringList({"不能找到符合查找条件的爱好"}));
    Add("QX_CLIENT_TEXT_FIELD3_TABLE", "TEXT_FIELD3", {"钓鱼", "登山"});
    Add("QX_TRUCK_TEXT_FIELD12_TABLE", "TRUCK_TEXT_FIELD12", {"返修"});
    PickerSeen seen;
    OnPicker(seen, Pick("钓鱼"));
    value = "";
    QXFun::SelectClientTextField3(value, id, "爱好");
    EXPECT_EQ(seen.title, "爱好");
    EXPECT_EQ(value, "钓鱼");
    EXPECT_EQ(id.text, "0");
    PickerSeen truck;
    OnPicker(truck, Pick("返修"));
    value = "修";
    QXFun::SelectTruckTextField12(value, id, "处理");
    EXPECT_EQ(truck.rows, QStringList({"返修"}));
}

TEST_F(PickLists, ReminderResultsOfAllThreeListsEachOnce) {
    Add("QX_CAR_AWAKE_RESULT_TABLE", "AWAKE_RESULT", {"已处理"});
    Add("QX_ROOM_AWAKE_RESULT_TABLE", "AWAKE_RESULT", {"已处理", "未联系"});
    Add("QX_CLIENT_AWAKE_RESULT_TABLE", "AWAKE_RESULT", {"改期"});
    PickerSeen seen;
    OnPicker(seen, Pick("改期"));
    QString value;
    TSqlCondition id;
    QXFun::SelectAwakeResult(value, id);
    // Four rows were added to three tables, but 已处理 is in two of them and is listed once, leaving
    // three.
    EXPECT_EQ(seen.rows, QStringList({"已处理", "改期", "未联系"}));
    EXPECT_EQ(seen.title, "处理结果");
    EXPECT_EQ(value, "改期");
}

namespace {

// The employee picker comes with its module; this one has its query.
class TFixtureEmployeePicker : public TForm {
public:
    // The query is opened here and its cursor stands for the user's selection: whichever row is
    // current when the form is accepted is the one taken.
    explicit TFixtureEmployeePicker(const QString& databaseName) {
        Query_Select = new db::DataSet(this);
        Query_Select->setObjectName("Query_Select");
        Query_Select->SetDatabaseName(databaseName);
        Query_Select->SetSQLText("SELECT EMPLOYEE_ID, EMPLOYEE_NAME FROM T_EMPLOYEE ORDER BY EMPLOYEE_ID");
        Query_Select->Open();
    }
    db::DataSet* Query_Select;
};

// Acts as both the window to run and the source of the chosen node, so a test sets id and name and
// then accepts the form.
class TFixtureRegionPicker : public TForm, public TTreeNodePicker {
public:
    TForm* PickerWindow() override { return this; }
    QString ChosenNodeId() const override { return id; }
    QString ChosenNodeName() const override { return name; }
    QString id, name;
};

}  // namespace

TEST_F(PickLists, EmployeeNamesComeBackPlainAndTheSearchBindsThem) {
    ASSERT_TRUE(QXFun::ExecSql(t.Name(), "CREATE TABLE T_EMPLOYEE (EMPLOYEE_ID TEXT, EMPLOYEE_NAME TEXT)"));
    // The doubled quote is SQL escaping, so the stored name is O'Neil with one quote. The result
    // must come back in that form, not escaped again.
    ASSERT_TRUE(QXFun::ExecSql(t.Name(), "INSERT INTO T_EMPLOYEE VALUES ('1', '张三'), ('2', 'O''Neil')"));
    TFixtureEmployeePicker picker(t.Name());
    QString value = "typed";
    TSqlCondition id;
    EXPECT_EQ(RunModal(&picker, [&] { picker.setModalResult(mrCancel); }), mrCancel);
    QTimer::singleShot(0, &picker, [&] { picker.setModalResult(mrCancel); });
    EXPECT_FALSE(QXFun::SelectEmployeeNames(&picker, value, id));
    EXPECT_EQ(value, "typed");
    EXPECT_TRUE(id.empty());
    QTimer::singleShot(0, &picker, [&] {
        // Moving to the last row selects employee 2 before the form is accepted.
        picker.Query_Select->Last();
        picker.setModalResult(mrOk);
    });
    EXPECT_TRUE(QXFun::SelectEmployeeNames(&picker, value, id));
    EXPECT_EQ(value, "O'Neil");
    EXPECT_EQ(id.text, "O'Neil");
    // As the key of an ES search the name is a bound value.
    TFieldsData d;
    d.FieldName = "EMPLOYEE_NAME";
    d.FindKind = "ES";
    d.FieldKind = "C";
    d.ValueList = "EMPLOYEE_NAME";
    TFindValues v;
    v.Operator = "=";
    v.Box = v.PopupValue = value;
    v.PopupId = id;
    const TFindResult r = BuildFindCondition(d, v);
    // The fragment holds a placeholder and the name travels in the parameters. Running it finds
    // employee 2 even though the name contains a quote.
    EXPECT_EQ(r.Fragment.text, "EMPLOYEE_NAME = ?");
    EXPECT_EQ(QXFun::GetString(t.Name(), "SELECT EMPLOYEE_ID FROM T_EMPLOYEE WHERE " + r.Fragment.text, r.Fragment.params),
              "2");
    // A picker without the query is refused.
    TForm bare;
    EXPECT_THROW(QXFun::SelectAdjunctNames(&bare, value, id), EInvalidOperation);
}

TEST_F(PickLists, TreeFilterGivesTheNodesNameAndItsCondition) {
    // The clients module ships this table; the case needs its tree columns only.
    ASSERT_TRUE(QXFun::ExecSql(t.Name(), "DROP TABLE IF EXISTS QX_CLIENT_REGION_TABLE"));
    ASSERT_TRUE(QXFun::ExecSql(t.Name(), "CREATE TABLE QX_CLIENT_REGION_TABLE (CLIENT_REGION_ID TEXT PRIMARY KEY, "
                                         "PRIOR_ID TEXT, CLIENT_REGION_NAME TEXT)"));
    ASSERT_TRUE(QXFun::ExecSql(t.Name(), "INSERT INTO QX_CLIENT_REGION_TABLE VALUES ('R1', 'G001', '华东'), "
                                         "('R2', 'R1', '上海')"));
    TFixtureRegionPicker picker;
    QString value = "typed";
    TSqlCondition id;
    QTimer::singleShot(0, &picker, [&] { picker.setModalResult(mrCancel); });
    QXFun::SelectRegionFilter(&picker, value, id, {});
    EXPECT_EQ(value, "typed");
    EXPECT_TRUE(id.empty());
    QTimer::singleShot(0, &picker, [&] {
        picker.id = "R1";
        picker.name = "华东";
        picker.setModalResult(mrOk);
    });
    QXFun::SelectRegionFilter(&picker, value, id, {});
    EXPECT_EQ(value, "华东");
    // The condition covers the chosen node and what lies below it. R2 has R1 as its parent, so
    // choosing R1 binds R1 for the first mark and R2 for the list.
    EXPECT_EQ(id.text, "(CLIENT_REGION_ID = ? OR CLIENT_REGION_ID IN (?))");
    EXPECT_EQ(id.params, QVariantList({"R1", "R2"}));
}
