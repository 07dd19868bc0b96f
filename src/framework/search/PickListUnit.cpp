/*
 * Lets the user pick a search value from stored lists or from a catalogue window. The text column
 * and vocabulary routines go through SelectFromPickLists, which builds one query over the lists,
 * and then through Choose, which writes the result. The catalogue routines go through SelectName,
 * which shows a picker the caller owns and reads its current row. On both paths Value and ID
 * change together, after the user has confirmed, so a cancelled search leaves the caller's values
 * as they were.
 */
#include "PickListUnit.h"

#include "FindConditionUnit.h"
#include "framework/forms/FormUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "SelectFormUnit.h"

#include "core/DMUnit.h"
#include "core/QXDataSourceUnit.h"
#include "core/QXFun.h"
#include "core/RunContext.h"

#include "platform/Exceptions.h"

namespace QXFun {

namespace {

// These marks carry no condition. They make ID non-empty, which is how the search window tells a
// choice from a cancelled pop-up.
const QString kChosenFromTextField = QStringLiteral("0");
const QString kChosenFromVocabulary = QStringLiteral("G");

// The one place where a list choice reaches the caller's variables; without a choice neither is
// touched.
void Choose(bool chosen, const QString& value, const QString& mark, QString& Value, TSqlCondition& ID) {
    if (!chosen) return;
    Value = value;
    ID = TSqlCondition{mark, {}};
}

struct Vocabulary {
    QList<TPickListTable> lists;
    const char* caption;
    const char* notFound;
};

void SelectVocabulary(const Vocabulary& v, QString& Value, TSqlCondition& ID) {
    // The look-up works on a copy, so the typed text goes in as the search text and Value changes
    // through Choose alone.
    QString value = Value;
    const bool chosen =
        SelectFromPickLists(v.lists, QString::fromUtf8(v.caption), QString::fromUtf8(v.notFound), value);
    Choose(chosen, value, kChosenFromVocabulary, Value, ID);
}

// Finds the list by its table name. A name that is not registered is a programming error and
// throws, before a window opens.
TPickListTable Vocab(const char* table) {
    for (const TPickListTable& t : VocabularyPickLists())
        if (t.Table == QLatin1String(table)) return t;
    throw EInvalidOperation(QStringLiteral("No pick list %1").arg(QLatin1String(table)));
}

// Value's typed text is not handed to the picker; it is replaced on OK. The query is looked up
// before the picker is shown, so a missing picker or a wrong query name throws at once instead of
// after the user has chosen.
bool SelectName(TForm* picker, const char* queryName, const char* nameColumn, QString& Value, TSqlCondition& ID) {
    auto* query = picker ? picker->findChild<db::DataSet*>(QString::fromLatin1(queryName)) : nullptr;
    if (!query) throw EInvalidOperation(QStringLiteral("The picker has no query %1").arg(QLatin1String(queryName)));
    ForceFocus(picker);
    if (picker->ShowModal() != mrOk) return false;
    const QString name = query->FieldByName(QString::fromLatin1(nameColumn))->AsString();
    Value = name;
    // A catalogue choice has the name itself as its ID, where the lists have a fixed mark.
    ID = TSqlCondition{name, {}};
    return true;
}

}  // namespace

bool SelectFromPickLists(const QList<TPickListTable>& lists, const QString& caption, const QString& notFound,
                         QString& value) {
    // Every value once, whichever list holds it; the typed text is searched
    // as text, quotes and "%" included.
    QStringList selects;
    // One value per SELECT, appended in the same order, so the marks and the values stay paired.
    QVariantList params;
    for (const TPickListTable& t : lists) {
        selects << QStringLiteral("SELECT %1 FROM %2 WHERE %1").arg(t.Column, t.Table) + QLatin1String(kLikeEscaped);
        params << LikeContainsPattern(value);
    }
    TSelectForm form;
    SetPaletteColor(form.DBGrid, ColorFromRef(RunContext.EditColor));
    form.Query_Select->SetDatabaseName(QString::fromLatin1(kDatabaseName));
    // UNION drops duplicates within a list as well as between lists. ORDER BY 1 sorts by position
    // because the lists may name their columns differently. Two lists T1 with column A and T2 with
    // column B give "SELECT A FROM T1 WHERE A LIKE ? ESCAPE '\' UNION SELECT B FROM T2 WHERE B
    // LIKE ? ESCAPE '\' ORDER BY 1" and two bound values.
    form.Query_Select->SetSQLText(selects.join(QStringLiteral(" UNION ")) + QStringLiteral(" ORDER BY 1"));
    form.Query_Select->SetParams(params);
    form.Query_Select->Open();
    form.Query_Select->Fields(0)->SetDisplayLabel(caption);
    // With nothing to pick, the prompt takes the place of the window and value keeps the typed
    // text.
    if (form.Query_Select->IsEmpty()) {
        ShowPrompt(notFound);
        return false;
    }
    ForceFocus(&form);
    if (form.exec() != QDialog::Accepted) return false;
    // The row the user stopped on is still current after the window closes; it has to be read
    // before form, which owns the query, goes out of scope.
    value = form.Query_Select->Fields(0)->AsString();
    return true;
}

void SelectTextField(TTextFieldKind kind, int n, QString& Value, TSqlCondition& ID, const QString& Caption) {
    QString value = Value;
    const bool chosen = SelectFromPickLists({TextFieldPickList(kind, n)}, Caption,
                                            QStringLiteral("不能找到符合查找条件的") + Caption, value);
    Choose(chosen, value, kChosenFromTextField, Value, ID);
}

// Defines one named routine per column, in the shape the pop-up event needs. Kind Client with N 3
// becomes SelectClientTextField3, which calls SelectTextField with TTextFieldKind::Client and 3.
#define QX_TEXT_FIELD_ROUTINE(Kind, N)                                                                   \
    void Select##Kind##TextField##N(QString& Value, TSqlCondition& ID, const QString& Caption) {         \
        SelectTextField(TTextFieldKind::Kind, N, Value, ID, Caption);                                     \
    }
#define QX_TEXT_FIELD_ROUTINES_1_TO_9(Kind)                                                              \
    QX_TEXT_FIELD_ROUTINE(Kind, 1) QX_TEXT_FIELD_ROUTINE(Kind, 2) QX_TEXT_FIELD_ROUTINE(Kind, 3)           \
    QX_TEXT_FIELD_ROUTINE(Kind, 4) QX_TEXT_FIELD_ROUTINE(Kind, 5) QX_TEXT_FIELD_ROUTINE(Kind, 6)           \
    QX_TEXT_FIELD_ROUTINE(Kind, 7) QX_TEXT_FIELD_ROUTINE(Kind, 8) QX_TEXT_FIELD_ROUTINE(Kind, 9)
#define QX_TEXT_FIELD_ROUTINES_1_TO_12(Kind)                                                             \
    QX_TEXT_FIELD_ROUTINES_1_TO_9(Kind)                                                                  \
    QX_TEXT_FIELD_ROUTINE(Kind, 10) QX_TEXT_FIELD_ROUTINE(Kind, 11) QX_TEXT_FIELD_ROUTINE(Kind, 12)

// The column counts must agree with the declarations in the header: nine for Client, twelve for
// the other three kinds.
QX_TEXT_FIELD_ROUTINES_1_TO_9(Client)
QX_TEXT_FIELD_ROUTINES_1_TO_12(Employee)
QX_TEXT_FIELD_ROUTINES_1_TO_12(Demand)
QX_TEXT_FIELD_ROUTINES_1_TO_12(Truck)

#undef QX_TEXT_FIELD_ROUTINES_1_TO_12
#undef QX_TEXT_FIELD_ROUTINES_1_TO_9
#undef QX_TEXT_FIELD_ROUTINE

void SelectPayMoneyName(QString& Value, TSqlCondition& ID) {
    SelectVocabulary({{Vocab("QX_PAY_MONEY_NAME_TABLE")}, "帐款名称", "帐款名称数据库中找不到符合查找条件的帐款名称"},
                     Value, ID);
}

void SelectPayModel(QString& Value, TSqlCondition& ID) {
    SelectVocabulary({{Vocab("QX_PAY_MODEL_TABLE")}, "付款方式", "付款方式数据库中找不到符合查找条件的付款方式"},
                     Value, ID);
}

void SelectAwakeName(QString& Value, TSqlCondition& ID) {
    SelectVocabulary(
        {{Vocab("QX_CLIENT_AWAKE_NAME_TABLE")}, "提醒内容", "提醒内容资料数据库中找不到符合查找条件的提醒内容"},
        Value, ID);
}

void SelectAwakeResult(QString& Value, TSqlCondition& ID) {
    // The reminder editor and the per-client reminder list keep their results
    // in tables of their own; the search offers what either has entered.
    SelectVocabulary({{Vocab("QX_CAR_AWAKE_RESULT_TABLE"), Vocab("QX_ROOM_AWAKE_RESULT_TABLE"),
                       Vocab("QX_CLIENT_AWAKE_RESULT_TABLE")},
                      "处理结果",
                      "处理结果资料数据库中找不到符合查找条件的处理结果"},
                     Value, ID);
}

void SelectGiftName(QString& Value, TSqlCondition& ID) {
    // The gift catalogue serves as the vocabulary.
    SelectVocabulary({{{QStringLiteral("QX_GIFT_NAME_TABLE"), QStringLiteral("GIFT_NAME"), 50}},
                      "礼品名称",
                      "礼品数据库中找不到符合查找条件的礼品"},
                     Value, ID);
}

void SelectRepairPeriod(QString& Value, TSqlCondition& ID) {
    SelectVocabulary(
        {{Vocab("QX_ADJUNCT_REPAIR_DATE_TABLE")}, "保修期限", "保修期限资料数据库不能找不到符合条件的保修期限"},
        Value, ID);
}

// The query and column names here must match the picker passed in; SelectName finds both by name
// at run time, so the compiler cannot catch a mismatch.
bool SelectAdjunctNames(TForm* picker, QString& Value, TSqlCondition& ID) {
    return SelectName(picker, "Query", "ADJUNCT_NAME", Value, ID);
}

bool SelectEndProductNames(TForm* picker, QString& Value, TSqlCondition& ID) {
    return SelectName(picker, "Query", "ENDPRODUCT_NAME", Value, ID);
}

bool SelectEmployeeNames(TForm* picker, QString& Value, TSqlCondition& ID) {
    return SelectName(picker, "Query_Select", "EMPLOYEE_NAME", Value, ID);
}

}  // namespace QXFun
