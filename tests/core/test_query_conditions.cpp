/*
 * Checks how a row's values become SQL conditions, and how fields are tested before a save,
 * without a database. TableRow supplies the row, and the builders return condition text with ?
 * marks plus a separate list of values in the same order. Both halves are compared, since a mark
 * without its value would shift the ones after it. The remaining tests cover the pieces around
 * this: resolving column names, converting key values and accepting names that are written
 * straight into SQL.
 */
#include "TestSupport.h"

#include "core/QueryConditions.h"
#include "platform/db/DataSet.h"

#include <QMap>
#include <gtest/gtest.h>

namespace {

// A row given as a table: field name -> (text, key value).
class TableRow : public TConditionRow {
public:
    // Text and key value are separate because they can differ: DOC_DATE below shows "2026-3-5" but
    // has the key value "2026-03-05".
    struct Value {
        QString text;
        QVariant key;
    };
    TableRow(std::initializer_list<std::pair<const char*, Value>> fields) {
        // Names are stored in upper case and looked up the same way, so case does not matter. A
        // name given twice keeps its last value.
        for (const auto& [name, value] : fields) m_fields.insert(QString(name).toUpper(), value);
    }
    bool HasField(const QString& name) const override { return m_fields.contains(name.toUpper()); }
    std::optional<QString> Text(const QString& name) const override {
        if (!HasField(name)) return std::nullopt;
        return m_fields.value(name.toUpper()).text;
    }
    std::optional<QVariant> KeyValue(const QString& name) const override {
        // No value at all means the row lacks the field, whereas a null QVariant means the field
        // is there but empty. The builders treat the two differently: the first is left out, the
        // second becomes IS NULL.
        if (!HasField(name)) return std::nullopt;
        return m_fields.value(name.toUpper()).key;
    }

private:
    QMap<QString, Value> m_fields;
};

// OWNER_ID is the field with a null key, and LINE_NO holds a double, so the expected parameter is
// 3.0 and not the text "3".
const TableRow kDoc{{"DOC_ID", {"D1", "D1"}},
                    {"LINE_NO", {"3", 3.0}},
                    {"OWNER_ID", {"", QVariant()}},
                    {"DOC_NAME", {"first", "first"}},
                    {"AMOUNT", {"12.5", 12.5}},
                    {"DOC_DATE", {"2026-3-5", "2026-03-05"}}};

// Gives the statement its SET line ahead of the condition, because the key is read only from a
// statement that has both SET and WHERE.
QStringList Modify(const char* where) {
    return {"update QX_DOC", "set DOC_NAME = :DOC_NAME, AMOUNT = :AMOUNT", where};
}

}  // namespace

// The key is recovered from pairs of the form column = :OLD_column after WHERE, with the values
// taken from the row.
TEST(QueryConditions, KeyConditionsOfTheModifyStatement) {
    // The pairs are joined anew with AND, whatever linked them before, and a table prefix is
    // dropped. A null needs no parameter: DOC_ID and OWNER_ID give two conditions but only {"D1"}.
    // When no pair can be used, text and parameters are both empty.
    const struct {
        const char* name;
        QStringList modify;
        const char* text;
        QVariantList params;
    } cases[] = {
        {"one column", Modify("where DOC_ID = :OLD_DOC_ID"), "DOC_ID = ?", {"D1"}},
        {"composite key", Modify("where DOC_ID = :OLD_DOC_ID and LINE_NO = :OLD_LINE_NO"),
         "DOC_ID = ? AND LINE_NO = ?", {"D1", 3.0}},
        {"qualified name", Modify("where QX_DOC.DOC_ID = :OLD_DOC_ID"), "DOC_ID = ?", {"D1"}},
        {"null value", Modify("where DOC_ID = :OLD_DOC_ID and OWNER_ID = :OLD_OWNER_ID"),
         "DOC_ID = ? AND OWNER_ID IS NULL", {"D1"}},
        {"lower case and brackets", Modify("where (doc_id = :old_doc_id)"), "DOC_ID = ?", {"D1"}},
        {"pairs after OR", Modify("where DOC_ID = :OLD_DOC_ID or LINE_NO = :OLD_LINE_NO"),
         "DOC_ID = ? AND LINE_NO = ?", {"D1", 3.0}},
        {"condition over several lines", {"update QX_DOC set DOC_NAME = :DOC_NAME", "where", "DOC_ID = :OLD_DOC_ID"},
         "DOC_ID = ?", {"D1"}},
        {"no field of that name", Modify("where NO_SUCH = :OLD_NO_SUCH"), "", {}},
        {"value before the column", Modify("where :OLD_DOC_ID = DOC_ID"), "", {}},
        {"no WHERE", {"update QX_DOC set DOC_NAME = :DOC_NAME"}, "", {}},
        {"no SET", {"delete from QX_DOC where DOC_ID = :OLD_DOC_ID"}, "", {}},
    };
    for (const auto& c : cases) {
        const TSqlCondition key = QueryConditions::BuildKeyWhere(c.modify, kDoc);
        EXPECT_EQ(key.text, c.text) << c.name;
        EXPECT_EQ(key.params, c.params) << c.name;
    }
}

TEST(QueryConditions, QualifiedNamesResolveToTheFieldAndTheWrittenColumn) {
    // Only the field names matter to the lookup, so the values are left blank.
    const TableRow row{{"DOC_ID", {}}, {"A.CODE", {}}};
    // Trying the whole name first makes "A.CODE" find the field "A.CODE", while "QX_DOC.DOC_ID" is
    // found only after its prefix is removed. An unknown field still yields a column name, so the
    // empty field is the sign of failure.
    const struct { const char* reference; const char* field; const char* column; } cases[] = {
        {"DOC_ID", "DOC_ID", "DOC_ID"},
        {"QX_DOC.DOC_ID", "DOC_ID", "DOC_ID"},
        {"A.CODE", "A.CODE", "CODE"},  // a field of the whole name comes first
        {"QX_DOC.NO_SUCH", "", "NO_SUCH"},
    };
    for (const auto& c : cases) {
        const QueryConditions::TResolvedColumn r = QueryConditions::ResolveColumn(row, c.reference);
        EXPECT_EQ(r.field, c.field) << c.reference;
        EXPECT_EQ(r.column, c.column) << c.reference;
    }
}

TEST(QueryConditions, CheckConditionsByKindFixedValueAndSkips) {
    TCheckData check;
    // The select text ends in WHERE and the extra condition begins with " and", so the field
    // conditions have to fit between them.
    check.SelectText = "SELECT DOC_ID FROM QX_DOC WHERE ";
    check.TriggerField = "DOC_NAME";
    // Its value comes last in the parameters because its mark comes last in the text.
    check.ExtraCondition = {" and STATUS <> ?", {"作废"}};
    // Each case works on its own copy of the shared check, filled from slot 0 on; the slots after
    // the given fields keep their defaults.
    auto withFields = [&](std::initializer_list<TCheckFieldsData> fields) {
        TCheckData c = check;
        int i = 0;
        for (const TCheckFieldsData& f : fields) c.Fields[i++] = f;
        return c;
    };
    TCheckFieldsData fixedOwner = CheckField("OWNER_ID", "OWNER_ID");
    // The row's OWNER_ID is null, so getting OWNER_ID = ? with "O1" proves that the fixed value
    // wins over the row.
    fixedOwner.FixedValue = "O1";
    TCheckData skipping = withFields({CheckField("OWNER_ID", "OWNER_ID")});
    // The same empty field without this flag gives OWNER_ID IS NULL; with it the whole check is
    // dropped.
    skipping.SkipWhenEmpty = true;
    TCheckData noTrigger = withFields({CheckField("DOC_NAME", "DOC_NAME")});
    noTrigger.TriggerField = "NO_SUCH";
    // Two outcomes must be told apart. An entry with no column or an unknown field is skipped and
    // the rest still stand. A missing trigger field, or a column that is not a plain name, empties
    // the complete statement, extra condition included.
    const struct {
        const char* name;
        TCheckData check;
        const char* text;
        QVariantList params;
    } cases[] = {
        {"number, date and text", withFields({CheckField("AMOUNT", "AMOUNT", "n"), CheckField("DOC_DATE", "DOC_DATE", "D"),
                                               CheckField("DOC_NAME", "QX_DOC.DOC_NAME", "C")}),
         "SELECT DOC_ID FROM QX_DOC WHERE AMOUNT = ? and DOC_DATE = ? and QX_DOC.DOC_NAME = ? and STATUS <> ?",
         {12.5, "2026-03-05", "first", "作废"}},
        {"fixed value in place of the field's", withFields({fixedOwner}),
         "SELECT DOC_ID FROM QX_DOC WHERE OWNER_ID = ? and STATUS <> ?", {"O1", "作废"}},
        {"empty value", withFields({CheckField("OWNER_ID", "OWNER_ID")}),
         "SELECT DOC_ID FROM QX_DOC WHERE OWNER_ID IS NULL and STATUS <> ?", {"作废"}},
        {"entries without a column or a field are left out",
         withFields({CheckField("DOC_NAME", ""), CheckField("NO_SUCH", "NO_SUCH"), CheckField("DOC_ID", "DOC_ID")}),
         "SELECT DOC_ID FROM QX_DOC WHERE DOC_ID = ? and STATUS <> ?", {"D1", "作废"}},
        {"empty value of a skipping check", skipping, "", {}},
        {"without the trigger field", noTrigger, "", {}},
        {"column that is no plain name", withFields({CheckField("DOC_ID", "DOC_ID = DOC_ID OR 1")}), "", {}},
    };
    for (const auto& c : cases) {
        bool changed = false;
        // The row counts as new here; what that does to the changed flag is left to the next test.
        const TSqlCondition where = QueryConditions::BuildCheckWhere(c.check, kDoc, true, changed);
        EXPECT_EQ(where.text, c.text) << c.name;
        EXPECT_EQ(where.params, c.params) << c.name;
    }
}

TEST(QueryConditions, ACheckIsChangedByANewRowOrAValueOtherThanAtTheEditsStart) {
    TCheckData check;
    check.SelectText = "SELECT DOC_ID FROM QX_DOC WHERE ";
    check.TriggerField = "DOC_NAME";
    check.Fields[0] = CheckField("DOC_NAME", "DOC_NAME");
    check.Fields[0].OldValue = "first";
    // Starts as true so that the false expected next must have been written by the call.
    bool changed = true;
    QueryConditions::BuildCheckWhere(check, kDoc, false, changed);
    EXPECT_FALSE(changed);
    // The value still equals the old one, so only the new-row argument can make this true.
    QueryConditions::BuildCheckWhere(check, kDoc, true, changed);
    EXPECT_TRUE(changed);
    check.Fields[0].OldValue = "before";
    QueryConditions::BuildCheckWhere(check, kDoc, false, changed);
    EXPECT_TRUE(changed);
}

TEST(QueryConditions, KeyValuesCompareAsNumbersBytesOrText) {
    const db::Field number(nullptr, 0, "N", db::FieldType::Integer, 0);
    const db::Field text(nullptr, 1, "T", db::FieldType::String, 20);
    // The length is given explicitly, so the array holds exactly these two bytes.
    const QByteArray bytes("\xB0\xA1", 2);
    // The field's type decides the form: the integer 7 becomes 7.0 for a number field and "7" for
    // a text field. Null stays null.
    const struct {
        const db::Field& field;
        QVariant value;
        QVariant compared;
    } cases[] = {
        {number, qlonglong(7), 7.0},
        {number, QVariant(), QVariant()},
        {text, qlonglong(7), "7"},
        {text, "ab", "ab"},
        {text, bytes, bytes},  // bytes that are no text stay as stored
    };
    for (const auto& c : cases) {
        const QVariant v = QueryConditions::ComparedValue(c.field, c.value);
        // QVariant equality converts between number types, so 7 and 7.0 would compare equal; the
        // type check catches a value left unconverted.
        EXPECT_EQ(v.typeId(), c.compared.typeId()) << c.value.toString().toStdString();
        EXPECT_EQ(v, c.compared) << c.value.toString().toStdString();
    }
}

TEST(QueryConditions, FieldTestsOfASave) {
    // The second argument is the label that opens the failure message, so a failing test names the
    // field as the user knows it.
    TFieldsData required = Desc("DOC_NAME", "名称");
    required.Required = true;
    TFieldsData number = Desc("AMOUNT", "金额");
    number.FieldKind = "N";
    TFieldsData date = Desc("DOC_DATE", "日期");
    date.FieldKind = "D";
    TFieldsData lowerDate = date;
    // Kinds are case sensitive in this test: "d" applies no date rule, so even "no date" passes.
    lowerDate.FieldKind = "d";
    // A failure message and a date to write back are separate results. "2026-3-5" yields
    // "2026-03-05", "2026-2-30" fails because that day does not exist, and a blank date yields
    // neither. Blanks around a number are accepted.
    const struct {
        const char* name;
        TFieldsData d;
        const char* text;
        const char* shown;
        const char* failure;
        const char* date;
    } cases[] = {
        {"required and empty", required, "", "", "名称必须有一个值", ""},
        {"required, typed but not handed over", required, "", "typed", "", ""},
        {"number", number, " 12.5 ", "", "", ""},
        {"no number", number, "F0007", "", "金额是错误的数据", ""},
        // Words the number reader would take as infinity or no number at all.
        {"infinity", number, "inf", "", "金额是错误的数据", ""},
        {"negative infinity", number, "-INF", "", "金额是错误的数据", ""},
        {"not a number", number, "nan", "", "金额是错误的数据", ""},
        {"date written back in full", date, "2026-3-5", "", "", "2026-03-05"},
        {"no date", date, "2026-2-30", "", "日期是错误的数据", ""},
        {"blank date", date, "  ", "", "", ""},
        {"lower-case kind has no rule", lowerDate, "no date", "", "", ""},
    };
    for (const auto& c : cases) {
        // The shown text is passed as a function. It rescues a required field whose value is empty
        // but whose control already shows something typed.
        const auto test = QueryConditions::TestField(c.d, c.text, [&] { return QString(c.shown); });
        EXPECT_EQ(test.failure, c.failure) << c.name;
        EXPECT_EQ(test.date, c.date) << c.name;
    }
}

TEST(QueryConditions, PlainSqlNames) {
    // A plain name is one part or two joined by a dot, each starting with a letter or underscore
    // and continuing with letters, digits or underscores. "A1.B_2" passes, while "A.1B" fails on
    // its second part. The trailing newline has its own case because an end anchor in many regular
    // expressions matches just before one.
    const struct { const char* name; bool plain; } cases[] = {
        {"QX_DOC", true}, {"A.DOC_ID", true}, {"_x1", true},      {"", false},
        {"1ABC", false},  {"A.B.C", false},   {"DOC ID", false}, {"DOC_ID;--", false},
        {"A.", false},    {".A", false},      {"A..B", false},   {"A.1B", false},
        {"A1.B_2", true}, {"z", true},        {"名称", false},   {"DOC_ID\n", false},
        {"DOC\nID", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsSqlName(c.name), c.plain) << c.name;
}
