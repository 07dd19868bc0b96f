// The sale record without a window: the calculated columns, the value rules
// a sale window's query gets, and what each update description writes.
#include "SalesTestSupport.h"

#include "core/QXQueryUnit.h"
#include "platform/Exceptions.h"
#include "platform/Money.h"
#include "platform/db/DataSet.h"
#include "sales/SaleRecord.h"

#include <QRegularExpression>
#include <QWidget>

#include <memory>

namespace {

// Reading a computed number back as an amount, so "0.3" and "0.30" agree
// and a wrong figure does not.
Money Amount(const QString& text) { return Money::FromText(text); }

// A window's sale query on the sales of client "K1".
struct SaleQuery {
    // The query must have its rules and update descriptions before it opens. Opening is the last
    // step, so sales a test wants to find are stored before this object is made. The prefix leads
    // the numbers of new sales; by default there is none.
    explicit SaleQuery(const QString& prefix = QString()) {
        updates = SaleRecord::PrepareQuery(query, &update, prefix);
        // The statement and its parameters come as a pair from one call; both have to be set
        // before OpenQuery runs.
        const TSqlCondition rows = SaleRecord::ClientSales(QStringLiteral("K1"));
        query.SetSQLText(rows.text);
        query.SetParams(rows.params);
        query.OpenQuery();
    }
    // A new sale of K1 with every required value.
    void AppendComplete() {
        // The row stays in insert state, unsaved. Number, date and status are not set here because
        // the query's own rules fill them when the row is added.
        query.AppendRecord();
        Set("CLIENT_RECORD_ID", "K1");
        Set("ENDPRODUCT_TYPE_ID", "T01");
        Set("ENDPRODUCT_NAME", "笔记本");
        Set("ENDPRODUCT_SELL_NUMBER", 2);
    }
    // Moves the query to that sale, which Text and Set then act on, so a test asserts the result
    // before it reads on.
    bool Locate(const QString& id) { return query.Locate({QStringLiteral("SELL_RECORD_ID")}, {id}); }
    void Set(const QString& field, const QVariant& value) { query.FieldByName(field)->SetValue(value); }
    QString Text(const QString& field) const { return query.FieldByName(field)->AsString(); }
    // Saves; false when the query refused the row.
    bool Save() {
        // A refusal can show in two ways: as EAbort, caught here, or as a quiet return that leaves
        // the row in editing. Both give false; another kind of exception passes through and fails
        // the test.
        try {
            query.SaveRecord();
        } catch (const EAbort&) {
            return false;
        }
        return !query.Editing();
    }

    // Declared before the query, which takes its address. Members are destroyed in reverse order,
    // so the query is gone before its window.
    QWidget window;
    TQXQuery query{&window};
    db::UpdateSql update;
    SaleRecord::TSaleUpdates updates;
};

}  // namespace

// Cost money is quantity times cost price, and gain is net minus that: 2.5 x 1.25 = 3.125, and 10
// - 3.125 = 6.875. Results are compared as amounts, so a different number of trailing zeros does
// not matter.
TEST_F(SalesTest, CalculatedColumnsAreExactAndUnrounded) {
    struct Case {
        const char* what;
        QVariant number, cost, net, type;
        const char* typeName;
        const char* costMoney;
        const char* gain;
    };
    // In binary floating point 0.1 x 3 is not exactly 0.3, which the first case would show. With
    // negatives, -2 x 10.5 = -21 and -15 - (-21) = 6. An invalid QVariant stands for an empty
    // column.
    const Case cases[] = {
        {"0.1 x 3 is exact", 3, 0.1, 1, "T01", "电脑", "0.3", "0.7"},
        {"three decimals stay", 2.5, 1.25, 10, "T01", "电脑", "3.125", "6.875"},
        {"an empty quantity counts as 0", QVariant(), 5, 20, "T01", "电脑", "0", "20"},
        {"an empty cost and net count as 0", 4, QVariant(), QVariant(), "T01", "电脑", "0", "0"},
        {"negative amounts", -2, 10.5, -15, "T01", "电脑", "-21", "6"},
        {"a type that is gone has no name", 1, 1, 1, "ZZ", "", "1", "0"},
    };
    // Both loops count in step with the cases, so the first case is sale R1, dated 2026-01-01, and
    // the sixth is R6.
    int n = 0;
    for (const Case& c : cases)
        AddSale(QStringLiteral("R%1").arg(++n), {{"ENDPRODUCT_SELL_NUMBER", c.number},
                                                 {"ENDPRODUCT_COST_PRICE", c.cost},
                                                 {"ENDPRODUCT_REAL_MONEY", c.net},
                                                 {"ENDPRODUCT_TYPE_ID", c.type},
                                                 {"SELL_DATE", QStringLiteral("2026-01-%1").arg(n, 2, 10, QLatin1Char('0'))}});
    SaleQuery sales;
    n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(sales.Locate(QStringLiteral("R%1").arg(++n)));
        EXPECT_EQ(sales.Text("ENDPRODUCT_TYPE_NAME"), QString::fromUtf8(c.typeName));
        EXPECT_EQ(Amount(sales.Text("ENDPRODUCT_COST_MONEY")), Amount(c.costMoney)) << sales.Text("ENDPRODUCT_COST_MONEY").toStdString();
        EXPECT_EQ(Amount(sales.Text("ENDPRODUCT_GAIN_MONEY")), Amount(c.gain)) << sales.Text("ENDPRODUCT_GAIN_MONEY").toStdString();
        // The row's recompute while it is edited gives the same figures.
        EXPECT_EQ(Amount(SaleRecord::CostMoney(sales.Text("ENDPRODUCT_SELL_NUMBER"), sales.Text("ENDPRODUCT_COST_PRICE"))),
                  Amount(c.costMoney));
    }
}

// Adds no sale, since the columns belong to the opened query and not to its rows. The list
// comparison checks the order as well as the names.
TEST_F(SalesTest, TheRowsComeInTheOrderOfTheirDescriptions) {
    SaleQuery sales;
    QStringList fields, described;
    for (db::Field* f : sales.query.FieldList()) fields << f->FieldName();
    for (const TFieldsData& d : SaleRecord::Fields()) described << d.FieldName;
    // The grids show the columns in the dataset's order.
    EXPECT_EQ(fields, described);
    // Every stored column is among them.
    for (const QString& c : SaleRecord::StoredColumns()) EXPECT_TRUE(fields.contains(c)) << c.toStdString();
}

// Nothing is saved here: the figures must change as soon as a field is set. First 3 x 10 = 30 and
// 50 - 30 = 20, then 3 x 0.15 = 0.45 and 0.3 - 0.45 = -0.15.
TEST_F(SalesTest, CalculatedColumnsFollowTheRowBeingEdited) {
    // The sale has to be unverified, because EditRecord refuses a verified one.
    AddSale("R1", {{"STATUS", "未审核"}, {"ENDPRODUCT_SELL_NUMBER", 2}, {"ENDPRODUCT_COST_PRICE", 10},
                   {"ENDPRODUCT_REAL_MONEY", 50}, {"ENDPRODUCT_TYPE_ID", "T01"}});
    SaleQuery sales;
    sales.query.EditRecord();
    sales.Set("ENDPRODUCT_SELL_NUMBER", 3);
    EXPECT_EQ(Amount(sales.Text("ENDPRODUCT_COST_MONEY")), Amount("30"));
    EXPECT_EQ(Amount(sales.Text("ENDPRODUCT_GAIN_MONEY")), Amount("20"));
    sales.Set("ENDPRODUCT_COST_PRICE", 0.15);
    sales.Set("ENDPRODUCT_REAL_MONEY", 0.3);
    EXPECT_EQ(Amount(sales.Text("ENDPRODUCT_COST_MONEY")), Amount("0.45"));
    EXPECT_EQ(Amount(sales.Text("ENDPRODUCT_GAIN_MONEY")), Amount("-0.15"));
}

TEST_F(SalesTest, NewSaleTakesItsValuesWhenAdded) {
    for (const char* prefix : {"S", ""}) {
        SCOPED_TRACE(prefix);
        SaleQuery sales(QString::fromLatin1(prefix));
        sales.query.AppendRecord();
        ASSERT_TRUE(sales.query.Editing()) << rec->Texts().join(' ').toStdString();
        // The number is the prefix followed by exactly twelve digits; with the empty prefix it is
        // the digits alone.
        const QString id = sales.Text("SELL_RECORD_ID");
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^%1\\d{12}$").arg(QLatin1String(prefix))).match(id).hasMatch())
            << id.toStdString();
        EXPECT_EQ(sales.Text("STATUS"), "未审核");
        EXPECT_EQ(sales.Text("SELL_DATE"), "2026-05-06");
        EXPECT_EQ(sales.Text("CREATE_NAME"), "张三");
        EXPECT_EQ(sales.Text("CREATE_DATE"), "2026-05-06");
        sales.query.CancelRecord();
        // The next day's sale is dated that day, though the rules were made before.
        SetClock([] { return QDateTime(QDate(2026, 5, 7), QTime(8, 0)); });
        // The same query object is used on purpose: a date fixed in PrepareQuery would still read
        // 2026-05-06 here.
        sales.query.AppendRecord();
        EXPECT_EQ(sales.Text("SELL_DATE"), "2026-05-07");
        EXPECT_EQ(sales.Text("CREATE_DATE"), "2026-05-07");
        sales.query.CancelRecord();
        // Puts the clock back for the second prefix, whose pass again expects 2026-05-06.
        SetClock([] { return QDateTime(QDate(2026, 5, 6), QTime(10, 20, 30)); });
        RefreshToday();
    }
}

// Each pass starts from a complete new sale and empties one value, so exactly one message is
// expected. The last case empties nothing and shows that the starting sale can be saved.
TEST_F(SalesTest, SaveRefusesASaleWithoutARequiredValue) {
    struct Case {
        const char* emptied;
        const char* message;
    };
    const Case cases[] = {
        {"SELL_DATE", "销售日期必须有一个值"},
        {"ENDPRODUCT_NAME", "产品名称必须有一个值"},
        {"ENDPRODUCT_SELL_NUMBER", "产品数量必须有一个值"},
        {"SELL_RECORD_ID", "记录编号必须有一个值"},
        {"ENDPRODUCT_TYPE_ID", "ENDPRODUCT_TYPE_ID必须有一个值"},
        {nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.emptied ? c.emptied : "complete");
        rec->Clear();
        SaleQuery sales;
        sales.AppendComplete();
        // Read before the value is emptied, since one case clears this very column.
        const QString id = sales.Text("SELL_RECORD_ID");
        if (c.emptied) sales.Set(QString::fromLatin1(c.emptied), QVariant());
        const bool saved = sales.Save();
        if (c.message) {
            EXPECT_FALSE(saved);
            EXPECT_EQ(rec->Texts(), QStringList{QString::fromUtf8(c.message)});
            // The refused sale stays in insert state with its values, so the missing one can be
            // filled in and the save repeated.
            EXPECT_EQ(sales.query.State(), db::DataSetState::Insert);
        } else {
            EXPECT_TRUE(saved) << rec->Texts().join(' ').toStdString();
            EXPECT_EQ(Column(id, "ENDPRODUCT_NAME"), "笔记本");
            EXPECT_EQ(Column(id, "STATUS"), "未审核");
        }
    }
}

// The number is given when the row is added, but the clash arises only at the save. The save must
// then succeed under a new number and leave the other sale as it was.
TEST_F(SalesTest, ARecordNumberTakenMeanwhileIsGeneratedAgain) {
    SaleQuery sales;
    sales.AppendComplete();
    const QString taken = sales.Text("SELL_RECORD_ID");
    // Another seat stores a sale under the same number first.
    AddSale(taken, {{"ENDPRODUCT_NAME", "别人的"}});
    ASSERT_TRUE(sales.Save()) << rec->Texts().join(' ').toStdString();
    const QString id = sales.Text("SELL_RECORD_ID");
    EXPECT_NE(id, taken);
    EXPECT_EQ(Column(id, "ENDPRODUCT_NAME"), "笔记本");
    EXPECT_EQ(Column(taken, "ENDPRODUCT_NAME"), "别人的");
}

// The refusal comes when the edit begins: an exception, one message, and a query that is still
// browsing.
TEST_F(SalesTest, AVerifiedSaleCannotBeEdited) {
    AddSale("R1", {{"STATUS", "已审核"}, {"ENDPRODUCT_TYPE_ID", "T01"}});
    SaleQuery sales;
    EXPECT_ANY_THROW(sales.query.EditRecord());
    EXPECT_FALSE(sales.query.Editing());
    ASSERT_EQ(rec->entries.size(), 1);
    EXPECT_TRUE(rec->entries[0].text.contains("的记录不能编辑")) << rec->entries[0].text.toStdString();
}

// The same five columns are changed in each pass, and the description in force decides which of
// them reach the table. The table is read directly, because the query's row would show the changed
// values either way.
TEST_F(SalesTest, EachUpdateDescriptionWritesItsColumnsOnly) {
    enum Which { Full, Status, Paid };
    struct Case {
        const char* what;
        Which which;
        bool note, status, paid;  // which of the changed columns are stored
    };
    const Case cases[] = {
        {"UpdateSQL1", Full, true, true, true},
        {"UpStatus", Status, false, true, false},
        {"UpMoney", Paid, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the sale saved by the pass before, so R1 can be added again with its old values.
        Exec("DELETE FROM QX_CLIENT_BUY_TABLE");
        AddSale("R1", {{"STATUS", "未审核"}, {"NOTE", "旧"}, {"ENDPRODUCT_PAY_MONEY", 0}, {"ENDPRODUCT_OWE_MONEY", 10},
                       {"ENDPRODUCT_REAL_MONEY", 10}, {"ENDPRODUCT_TYPE_ID", "T01"}, {"ENDPRODUCT_NAME", "甲"},
                       {"ENDPRODUCT_SELL_NUMBER", 1}, {"SELL_DATE", "2026-01-01"}});
        SaleQuery sales;
        db::UpdateSql* use = c.which == Full     ? sales.updates.UpdateSQL1
                             : c.which == Status ? sales.updates.UpStatus
                                                 : sales.updates.UpMoney;
        ASSERT_NE(use, nullptr);
        // The full description has an empty object name, while the other two carry the names used
        // in the cases.
        EXPECT_EQ(use->objectName(), c.which == Full ? "" : c.what);
        // Chosen before the edit begins, so the whole edit and its save run under this
        // description.
        sales.query.SetUpdateObject(use);
        sales.query.InternalChange = true;
        sales.query.EditRecord();
        sales.Set("NOTE", "新");
        sales.Set("STATUS", "已审核");
        sales.Set("VERIFY_NAME", "李四");
        sales.Set("ENDPRODUCT_PAY_MONEY", 4);
        sales.Set("ENDPRODUCT_OWE_MONEY", 6);
        ASSERT_TRUE(sales.Save()) << rec->Texts().join(' ').toStdString();
        EXPECT_EQ(Column("R1", "NOTE"), c.note ? "新" : "旧");
        EXPECT_EQ(Column("R1", "STATUS"), c.status ? "已审核" : "未审核");
        // The verifier's name is stored together with the status; otherwise it stays empty, as the
        // added sale gave none.
        EXPECT_EQ(Column("R1", "VERIFY_NAME"), c.status ? "李四" : "");
        // Paid and owed move together: 4 + 6 keeps the net of 10. A description without them
        // leaves 0 and 10.
        EXPECT_EQ(Amount(Column("R1", "ENDPRODUCT_PAY_MONEY")), Amount(c.paid ? "4" : "0"));
        EXPECT_EQ(Amount(Column("R1", "ENDPRODUCT_OWE_MONEY")), Amount(c.paid ? "6" : "10"));
    }
}
