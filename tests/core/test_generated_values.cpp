/*
 * Checks how insert and edit rules turn into field values: fixed texts, yes/no flags, copies, time
 * stamps, counters and dated serials. Most tests call the generators directly with a fixed run
 * context and an in-memory list standing in for the issued numbers, so that the arithmetic is
 * tested without a database. Query building is compared as text and parameters. The last test runs
 * the whole path on a real table, where Generate picks the generator by the rule's letter, asks
 * the table for issued numbers and writes the result into an appended row.
 */
#include "TestSupport.h"

#include "core/GeneratedValues.h"
#include "core/QXFun.h"
#include "platform/db/DataSet.h"

#include <QScopeGuard>
#include <QSet>
#include <gtest/gtest.h>

#include <ctime>

namespace {

// Issued values kept in a list: the largest counted text is given, the
// values asked after are recorded.
class IssuedList : public TIssuedNumbers {
public:
    explicit IssuedList(QString largest = QString(), QSet<QString> issued = {})
        : m_largest(std::move(largest)), m_issued(std::move(issued)) {}
    // Ignores the query's conditions and returns the preset text, so a test decides what the
    // largest number is without any rows.
    QString Largest(const TCounterQuery& query) override {
        counted << query.counted;
        return m_largest;
    }
    // Compares as text, so the number 5 matches a listed "5". The value is recorded with its
    // original type before the lookup, which lets a test check both the order of the attempts and
    // their type.
    bool IsIssued(const QString&, const QVariant& value, const TSqlCondition&) override {
        looked << value;
        return m_issued.contains(value.toString());
    }
    QStringList counted;
    QVariantList looked;

private:
    QString m_largest;
    QSet<QString> m_issued;
};

TInsertData Rule(const char* kind, int digits = 0, const char* prefix = "", const char* value = "",
                 const char* field = "DOC_NO") {
    return InsertRule(field, kind, digits, prefix, value);
}

const TRunValues kRun{"2026-03-04", "张三", "202603", "20260304"};

// Flattens an outcome and its value into one text, so that tables can list values and refusals in
// the same column. The brackets keep refusals apart from the values expected here.
QString Shown(const TGeneratedValue& g) {
    switch (g.outcome) {
    case TGeneratedValue::Value: return g.value.typeId() == QMetaType::Bool ? (g.value.toBool() ? "true" : "false") : g.value.toString();
    case TGeneratedValue::NoField: return "(no field)";
    case TGeneratedValue::NotApplied: return "(not applied)";
    case TGeneratedValue::Empty: return "(empty)";
    case TGeneratedValue::Exhausted: return "(exhausted)";
    case TGeneratedValue::NoTableName: return "(no table)";
    case TGeneratedValue::NoDayKey: return "(no day)";
    }
    return {};
}

}  // namespace

TEST(GeneratedValues, KindLettersAreReadInAnyCase) {
    // The whole text has to be a single known letter: an empty text, a doubled letter or a leading
    // space gives Unknown, and nothing is trimmed.
    const struct { const char* letter; TInsertKind kind; } cases[] = {
        {"A", TInsertKind::Fixed},     {"t", TInsertKind::TimeStamp}, {"L", TInsertKind::YesNo},
        {"b", TInsertKind::Copy},      {"c", TInsertKind::Counter},   {"Y", TInsertKind::Yearly},
        {"m", TInsertKind::Monthly},   {"D", TInsertKind::Daily},     {"", TInsertKind::Unknown},
        {"X", TInsertKind::Unknown},   {"CC", TInsertKind::Unknown},  {" C", TInsertKind::Unknown},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseInsertKind(c.letter), c.kind) << c.letter;
}

TEST(GeneratedValues, FixedAndYesNoValues) {
    // Yes/no rules give true only for "是"; another non-empty text such as "yes" gives false, while
    // an empty one yields no value at all.
    const struct { TGeneratedValue value; const char* shown; } cases[] = {
        {GeneratedValues::Fixed(Rule("A", 0, "", "固定"), kRun), "固定"},
        // The audit columns take the values of the add, not the window's.
        {GeneratedValues::Fixed(Rule("A", 0, "", "2020-01-01", "CREATE_DATE"), kRun), "2026-03-04"},
        {GeneratedValues::Fixed(Rule("A", 0, "", "旧用户", "create_name"), kRun), "张三"},
        {GeneratedValues::Fixed(Rule("A"), kRun), "(empty)"},
        {GeneratedValues::YesNo(Rule("L", 0, "", "是")), "true"},
        {GeneratedValues::YesNo(Rule("L", 0, "", "否")), "false"},
        {GeneratedValues::YesNo(Rule("L", 0, "", "yes")), "false"},
        {GeneratedValues::YesNo(Rule("L")), "(empty)"},
        {GeneratedValues::Copy(Rule("B", 0, "", "NAME")), "(not applied)"},  // no source dataset
    };
    for (const auto& c : cases) EXPECT_EQ(Shown(c.value), c.shown);
}

TEST(GeneratedValues, EditValuesTakeTheUserAndDateOfTheEdit) {
    // The date and name fields are recognised in either case, and their rule text is replaced by
    // the run's value. Emptiness takes precedence: an empty EDIT_NAME rule writes an empty text,
    // not the user.
    const struct { const char* field; const char* value; const char* written; } cases[] = {
        {"EDIT_DATE", "2020-01-01", "2026-03-04"},
        {"edit_name", "旧用户", "张三"},
        {"EDIT_NAME", "", ""},  // an empty rule clears the field
        {"NOTE", "已修改", "已修改"},
    };
    for (const auto& c : cases) {
        TEditData e;
        e.FieldName = c.field;
        e.Value = c.value;
        EXPECT_EQ(GeneratedValues::EditValue(e, kRun), c.written) << c.field;
    }
}

TEST(GeneratedValues, TimeStampsPassTheLastIssuedAndTheTaken) {
    // The 700 milliseconds must not show up in the stamp, which counts whole seconds.
    const QDateTime now(QDate(2026, 3, 4), QTime(10, 20, 30, 700));
    const QDateTime second(QDate(2026, 3, 4), QTime(10, 20, 30));
    // A stamp is the later of the clock's second and one second after the last stamp, moved on
    // while the table holds it. With last at 10:20:39 and the clock at 10:20:30 the result is
    // 10:20:40; with 30 and 31 taken it is 32.
    const struct {
        const char* name;
        QDateTime last;
        QSet<QString> taken;
        const char* expected;
    } cases[] = {
        {"first of the run", QDateTime(), {}, "E260304102030"},
        {"same second as the last", second, {}, "E260304102031"},
        {"last one ahead of the clock", second.addSecs(9), {}, "E260304102040"},
        {"seconds taken in the table", QDateTime(), {"E260304102030", "E260304102031"}, "E260304102032"},
    };
    for (const auto& c : cases) {
        // A copy, because TimeStamp moves last forward to the stamp it issued.
        QDateTime last = c.last;
        IssuedList issued(QString(), c.taken);
        const TGeneratedValue g = GeneratedValues::TimeStamp(Rule("T", 0, "E", "", "DOC_ID"), now, last, issued);
        EXPECT_EQ(Shown(g), c.expected) << c.name;
        // The next stamp starts after this one.
        EXPECT_EQ(last.toString("yyMMddHHmmss"), QString(c.expected).mid(1)) << c.name;
    }
}

// Stamps that run on past the clock on the local clock cross a change of
// the local time as the local clock does: no hour that is skipped, the
// hour that repeats again (the table check skips a second used already),
// and a stamp on another time spec keeps to it. Each stamp starts after
// the one before.
TEST(GeneratedValues, TimeStampsFollowTheLocalClockAcrossItsChanges) {
    const QByteArray zone = qgetenv("TZ");
    // Kept apart from the text, since an unset TZ and an empty one both read as an empty byte
    // array but have to be restored differently.
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    const auto restore = qScopeGuard([&] {
        if (hadZone) qputenv("TZ", zone);
        else qunsetenv("TZ");
        // The C library rereads TZ here; the guard runs on every way out of the test, so later
        // tests get the former zone back.
        tzset();
    });
    qputenv("TZ", "Europe/Berlin");
    tzset();
    const auto utc = [](int month, int day, int hour, int minute, int second) {
        return QDateTime(QDate(2026, month, day), QTime(hour, minute, second), Qt::UTC);
    };
    // Built only after the zone is switched, because toLocalTime uses the zone in force. Berlin
    // jumps from 02:00 to 03:00 at 01:00 UTC on 29 March, so 01:59:59 is followed by 03:00:00. On
    // 25 October 02:59:59 is followed by a second 02:00:00. In every row now lies before last, so
    // the stamps run on from last and not from the clock.
    const struct {
        const char* name;
        QDateTime last;  // the last stamp, local
        QDateTime now;
        QSet<QString> taken;
        QStringList expected;
    } cases[] = {
        {"the hour skipped in spring", utc(3, 29, 0, 59, 58).toLocalTime(), utc(3, 29, 0, 0, 0).toLocalTime(), {},
         {"E260329015959", "E260329030000", "E260329030001"}},
        {"the hour repeated in autumn", utc(10, 25, 0, 59, 58).toLocalTime(), utc(10, 24, 0, 0, 0).toLocalTime(),
         {"E261025020001"},
         {"E261025025959", "E261025020000", "E261025020002"}},
        {"another time spec", utc(3, 29, 0, 59, 58), utc(3, 29, 0, 0, 0), {},
         {"E260329005959", "E260329010000", "E260329010001"}},
    };
    for (const auto& c : cases) {
        QDateTime last = c.last;
        IssuedList issued(QString(), c.taken);
        QStringList made;
        for (int i = 0; i < c.expected.size(); ++i) {
            made << Shown(GeneratedValues::TimeStamp(Rule("T", 0, "E", "", "DOC_ID"), c.now, last, issued));
        }
        EXPECT_EQ(made, c.expected) << c.name;
        // Real elapsed seconds equal the stamps made plus those skipped as taken. In autumn that
        // is 3 + 1 = 4, even though the local text goes back an hour.
        EXPECT_EQ(last.toSecsSinceEpoch() - c.last.toSecsSinceEpoch(), c.expected.size() + c.taken.size()) << c.name;
    }
}

TEST(GeneratedValues, CountersAndSerialsFromTheLargestIssued) {
    using namespace GeneratedValues;
    // The digit count covers the date key and the serial but not the prefix: "Y" with 10 leaves 10
    // - 4 = 6 serial digits, so 000041 gives K2026000042, eleven characters long. "M" with 10
    // leaves four and "D" with 11 leaves three. A serial that outgrows its width is refused, not
    // widened: 99 in two digits would need 100. No room for a serial, or a negative count, yields
    // an empty outcome.
    const struct {
        const char* name;
        TInsertData rule;
        const char* largest;
        const char* expected;
    } cases[] = {
        {"counter of four", Rule("C", 4, "F"), "0012", "F0013"},
        {"first counter", Rule("C", 4, "F"), "", "F0001"},
        {"prefix with digits", Rule("C", 4, "F2"), "0009", "F20010"},
        {"counter at its last value", Rule("C", 2, "Z"), "99", "(exhausted)"},
        {"negative digit count", Rule("C", -1), "5", "(empty)"},
        {"yearly serial", Rule("Y", 10, "K"), "000041", "K2026000042"},
        {"first of a year", Rule("Y", 10), "", "2026000001"},
        {"yearly serial without serial digits", Rule("Y", 4), "", "(empty)"},
        {"yearly serial at its last value", Rule("Y", 6), "99", "(exhausted)"},
        {"monthly serial", Rule("M", 10), "0007", "2026030008"},
        {"daily serial", Rule("D", 11, "Q"), "", "Q20260304001"},
    };
    for (const auto& c : cases) {
        IssuedList issued(c.largest);
        const TInsertKind kind = ParseInsertKind(c.rule.Kind);
        const TGeneratedValue g = kind == TInsertKind::Counter  ? Counter(c.rule, false, issued)
                                  : kind == TInsertKind::Yearly ? YearlySerial(c.rule, kRun, issued)
                                  : kind == TInsertKind::Monthly ? MonthlySerial(c.rule, kRun, issued)
                                                                 : DailySerial(c.rule, kRun, issued);
        EXPECT_EQ(Shown(g), c.expected) << c.name;
    }
}

TEST(GeneratedValues, UnsizedCounterSkipsTakenValues) {
    // Text values: looked up with the prefix.
    IssuedList text("10", {"P11", "P12"});
    EXPECT_EQ(Shown(GeneratedValues::Counter(Rule("C", 0, "P"), false, text)), "P13");
    EXPECT_EQ(text.looked, (QVariantList{"P11", "P12", "P13"}));
    // A number column: looked up as numbers.
    IssuedList numbers("4", {"5"});
    EXPECT_EQ(Shown(GeneratedValues::Counter(Rule("C", 0, "", "", "FILE_ORDER"), true, numbers)), "6");
    // value(0) gives an invalid variant if nothing was looked up, so this check fails instead of
    // reading past the end.
    EXPECT_EQ(numbers.looked.value(0).typeId(), QMetaType::LongLong);
    // Nothing issued counts as zero, so the first number is 1, without padding.
    IssuedList none;
    EXPECT_EQ(Shown(GeneratedValues::Counter(Rule("C"), false, none)), "1");
}

TEST(GeneratedValues, CounterQueriesCountAfterThePrefixAndDateKey) {
    TInsertData owned = Rule("C");
    // The quote in the owner stays as it is, because the value travels as a bound parameter and
    // not inside the SQL text.
    owned.Condition = {"OWNER_ID = ?", {"O'Hara"}};
    TInsertData dated = Rule("Y", 10, "K2");
    dated.Condition = {"OWNER_ID = ?", {"O1"}};
    // SQL substr counts from 1, so after the one-character prefix "F" the number starts at 2. For
    // "K2" and 2026 the year starts at 3 and the serial at 2 + 4 + 1 = 7, with 10 - 4 = 6 digits
    // in the pattern. GLOB matches the whole rest of the text, so longer or non-numeric endings
    // drop out. The parameters have to follow the order of the question marks, with the rule's own
    // condition last.
    const struct {
        const char* name;
        TCounterQuery query;
        const char* counted;
        const char* rows;
        QVariantList params;
    } cases[] = {
        {"sized, with a prefix", GeneratedValues::CounterQuery(Rule("C", 4, "F"), TInsertKind::Counter, ""),
         "substr(DOC_NO, 2, 4)", "substr(DOC_NO, 1, 1) = ? AND substr(DOC_NO, 2) GLOB ?",
         {"F", "[0-9][0-9][0-9][0-9]"}},
        {"unsized, within an owner", GeneratedValues::CounterQuery(owned, TInsertKind::Counter, ""),
         "CAST(substr(DOC_NO, 1) AS INTEGER)", "OWNER_ID = ?", {"O'Hara"}},
        {"dated, prefix with digits", GeneratedValues::CounterQuery(dated, TInsertKind::Yearly, "2026"),
         "substr(DOC_NO, 7, 10)",
         "substr(DOC_NO, 1, 2) = ? AND substr(DOC_NO, 3, 4) = ? AND substr(DOC_NO, 7) GLOB ? AND OWNER_ID = ?",
         {"K2", "2026", "[0-9][0-9][0-9][0-9][0-9][0-9]", "O1"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.query.counted, c.counted) << c.name;
        EXPECT_EQ(c.query.rows.text, c.rows) << c.name;
        EXPECT_EQ(c.query.rows.params, c.params) << c.name;
    }
}

// Applying rules to a new row of a dataset: what each kind writes into its
// field, and the refusals that need the row or the table.
TEST(GeneratedValues, RulesAppliedToARow) {
    TestDatabase t;
    ASSERT_TRUE(QXFun::ExecSql(t.Name(), "CREATE TABLE QX_DOC (DOC_ID VARCHAR(16), DOC_NO VARCHAR(16), "
                                         "FLAG INTEGER, OK VARCHAR(2), NAME VARCHAR(20))"));
    ASSERT_TRUE(QXFun::ExecSql(t.Name(), "INSERT INTO QX_DOC VALUES ('A1', 'F0007', 0, '否', 'from source'), "
                                         "('A19', 'F0012', 0, '否', ''), ('A110', NULL, 0, '否', ''), "
                                         "('B1', 'F9X01', 0, '否', ''), ('B2', 'F00123', 0, '否', '')"));
    db::DataSet source;
    source.SetDatabaseName(t.Name());
    source.SetSQLText("SELECT NAME FROM QX_DOC");
    source.Open();
    db::DataSet row;
    row.SetDatabaseName(t.Name());
    // WHERE 0 selects no rows but still supplies the columns, so Append starts from an empty row
    // with the table's fields.
    row.SetSQLText("SELECT * FROM QX_DOC WHERE 0");
    row.Open();
    row.Append();
    TTableNumbers issued(t.Name(), "QX_DOC");
    // Starts out null, so the stamp rule below begins at the clock's 08:00:00. The context holds
    // pointers to last and issued, and the modified copies made further down share both.
    QDateTime last;
    const QDateTime at(QDate(2026, 3, 4), QTime(8, 0));
    const TGenerationContext context{"QX_DOC", kRun, at, at.toMSecsSinceEpoch(), &last, &issued};
    TInsertData copy = Rule("B", 0, "", "NAME", "NAME");
    copy.SourceDataSet = &source;
    // The rules run in order on the same unposted row, so numbers written to it do not reach the
    // table that the counters query. With prefix A1, the ids A1, A19 and A110 leave nothing, 9 and
    // 10. Compared as numbers the largest is 10, giving A111; compared as text, 9 would win.
    const struct {
        const char* name;
        TInsertData rule;
        const char* expected;  // the field's text afterwards, or the outcome
    } cases[] = {
        {"yes on a number field", Rule("L", 0, "", "是", "FLAG"), "1"},
        {"yes on a text field", Rule("L", 0, "", "是", "OK"), "是"},
        {"copied", copy, "from source"},
        // "F9X01" and "F00123" have no counted part of four digits.
        {"counted in the table", Rule("C", 4, "F"), "F0013"},
        {"counted after a prefix with digits", Rule("C", 0, "A1", "", "DOC_ID"), "A111"},
        {"stamp", Rule("T", 0, "S", "", "DOC_ID"), "S260304080000"},
        {"counter for a field the row lacks", Rule("C", 4, "", "", "NO_SUCH"), "(no field)"},
        {"unknown letter", Rule("X"), "(not applied)"},
    };
    for (const auto& c : cases) {
        const TGeneratedValue g = GeneratedValues::Generate(c.rule, false, row, context);
        const db::Field* f = row.FindField(c.rule.FieldName);
        // Reads the field itself after a success, since the same true is stored as 1 in a number
        // field and as "是" in a text field. Refusals are compared by outcome.
        EXPECT_EQ(g.outcome == TGeneratedValue::Value && f ? f->AsString() : Shown(g), c.expected) << c.name;
    }
    // Regenerating leaves the rules of the add alone.
    EXPECT_EQ(GeneratedValues::Generate(Rule("A", 0, "", "again", "NAME"), true, row, context).outcome,
              TGeneratedValue::NotApplied);
    EXPECT_EQ(row.FieldByName("NAME")->AsString(), "from source");

    TGenerationContext noTable = context;
    // A name of blanks counts as no table name.
    noTable.TableName = " ";
    EXPECT_EQ(GeneratedValues::Generate(Rule("C", 4), false, row, noTable).outcome, TGeneratedValue::NoTableName);
    TGenerationContext noDay = context;
    // The daily serial is built on the day key, so without one it is refused with its own outcome.
    noDay.Run.DayKey.clear();
    EXPECT_EQ(GeneratedValues::Generate(Rule("D", 11), false, row, noDay).outcome, TGeneratedValue::NoDayKey);
    TGenerationContext badTable = context;
    // Only the context's name changes and issued still refers to QX_DOC, so the exception comes
    // from the name in the context: a text that is not a plain table name is rejected.
    badTable.TableName = "QX_DOC; DROP TABLE QX_DOC";
    EXPECT_THROW(GeneratedValues::Generate(Rule("C", 4), false, row, badTable), EDatabaseError);
    // A fixed value for a field the row lacks throws, whereas the counter in the table above
    // reports the same situation as an outcome.
    EXPECT_THROW(GeneratedValues::Generate(Rule("A", 0, "", "x", "NO_SUCH"), false, row, context), EDatabaseError);
}
