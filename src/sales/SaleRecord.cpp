/*
 * Describes the sale table to the query component: which columns are read, stored, shown, filled
 * in on insert, checked and written back. PrepareQuery hands these rules to one window's query,
 * which the window then opens on the expression from Rows. Cost money and profit are not stored;
 * Rows computes them in SQL for fetched rows, while RecomputeCalculated computes them in C++ for
 * the row being edited, so the two formulas must stay the same. kColumns feeds both Fields and
 * Rows, so descriptions and statement agree on names and order.
 */
#include "SaleRecord.h"

#include "SaleFormParts.h"

#include "core/QXQueryUnit.h"
#include "core/RecordRulesUnit.h"
#include "core/RunContext.h"
#include "platform/Exceptions.h"
#include "platform/Money.h"
#include "platform/db/DataSet.h"

#include <functional>

namespace SaleRecord {

const char* const kTable = "QX_CLIENT_BUY_TABLE";
// Must go through QString::fromUtf8; the latin1 conversion that serves for kTable would garble
// these words.
const char* const kUnverified = "未审核";
const char* const kVerified = "已审核";

namespace {

// The key is itself among the written columns, so the row is found by its old value, not by the
// one now in the record.
const QString kKeyWhere = QStringLiteral("where SELL_RECORD_ID = :OLD_SELL_RECORD_ID");

QString Table() { return QString::fromLatin1(kTable); }

// The sale grid's columns in their order.
const TSaleColumn kColumns[] = {
    {"STATUS", "状态", "C", false, true, "合计:", false},
    {"SELL_DATE", "销售日期", "D", true, true, "@Count", false},
    {"ENDPRODUCT_TYPE_NAME", "产品类别", "C", false, true, "", false},
    {"ENDPRODUCT_NAME", "产品名称", "C", true, true, "", false},
    {"ENDPRODUCT_SELL_NUMBER", "产品数量", "N", true, true, "@Sum", false},
    {"ENDPRODUCT_COST_PRICE", "成本价格", "N", false, false, "", false},
    {"ENDPRODUCT_SELL_PRICE", "销售价格", "N", false, true, "", false},
    {"ENDPRODUCT_SELL_MONEY", "产品金额", "N", false, true, "@Sum", true},
    {"ENDPRODUCT_KICKBACK_PER", "优惠扣率", "N", false, true, "", false},
    {"ENDPRODUCT_KICKBACK_MONEY", "优惠金额", "N", false, true, "@Sum", true},
    {"ENDPRODUCT_REAL_MONEY", "实售金额", "N", false, true, "@Sum", true},
    {"ENDPRODUCT_PAY_MONEY", "已付金额", "N", false, true, "@Sum", true},
    {"ENDPRODUCT_OWE_MONEY", "未付金额", "N", false, true, "@Sum", true},
    {"ENDPRODUCT_SERIAL_ID", "产品序号", "C", false, true, "", false},
    {"SELL_ID", "单据编号", "C", false, true, "", false},
    {"SELL_EMPLOYEE_NAME", "销售人员", "C", false, true, "", false},
    {"NOTE", "备注", "C", false, true, "", false},
    {"VERIFY_NAME", "审核人员", "C", false, true, "", false},
    {"VERIFY_DATE", "审核日期", "D", false, true, "", false},
    {"CREATE_NAME", "建档人员", "C", false, true, "", false},
    {"CREATE_DATE", "建档日期", "D", false, true, "", false},
    {"EDIT_NAME", "修改人员", "C", false, true, "", false},
    {"EDIT_DATE", "修改日期", "D", false, true, "", false},
    {"CLIENT_RECORD_ID", "CLIENT_RECORD_ID", "C", false, false, "", false},
    {"SELL_RECORD_ID", "记录编号", "C", true, false, "", false},
    // Captioned with its own name, so a sale without a type is refused
    // with "ENDPRODUCT_TYPE_ID必须有一个值".
    {"ENDPRODUCT_TYPE_ID", "ENDPRODUCT_TYPE_ID", "C", true, false, "", false},
    {"ENDPRODUCT_COST_MONEY", "成本金额", "N", false, false, "", false},
    {"ENDPRODUCT_GAIN_MONEY", "销售利润", "N", false, false, "", false},
};

// The money texts as the calculated columns write them.
QString Text(const std::function<Money()>& compute) {
    try {
        return compute().ToText();
    } catch (const ERangeError&) {
        // An empty text marks a result out of range, which RecomputeCalculated tests for.
        return QString();
    }
}

}  // namespace

// These are the columns of kColumns less ENDPRODUCT_TYPE_NAME, ENDPRODUCT_COST_MONEY and
// ENDPRODUCT_GAIN_MONEY, which come from the expression in Rows. SetStatements builds the full
// write from this list, so a calculated column must not be added here.
QStringList StoredColumns() {
    return {QStringLiteral("SELL_RECORD_ID"),
            QStringLiteral("CLIENT_RECORD_ID"),
            QStringLiteral("ENDPRODUCT_TYPE_ID"),
            QStringLiteral("STATUS"),
            QStringLiteral("SELL_DATE"),
            QStringLiteral("ENDPRODUCT_NAME"),
            QStringLiteral("ENDPRODUCT_SELL_NUMBER"),
            QStringLiteral("ENDPRODUCT_COST_PRICE"),
            QStringLiteral("ENDPRODUCT_SELL_PRICE"),
            QStringLiteral("ENDPRODUCT_SELL_MONEY"),
            QStringLiteral("ENDPRODUCT_KICKBACK_PER"),
            QStringLiteral("ENDPRODUCT_KICKBACK_MONEY"),
            QStringLiteral("ENDPRODUCT_REAL_MONEY"),
            QStringLiteral("ENDPRODUCT_PAY_MONEY"),
            QStringLiteral("ENDPRODUCT_OWE_MONEY"),
            QStringLiteral("ENDPRODUCT_SERIAL_ID"),
            QStringLiteral("SELL_ID"),
            QStringLiteral("SELL_EMPLOYEE_NAME"),
            QStringLiteral("NOTE"),
            QStringLiteral("VERIFY_NAME"),
            QStringLiteral("VERIFY_DATE"),
            QStringLiteral("CREATE_NAME"),
            QStringLiteral("CREATE_DATE"),
            QStringLiteral("EDIT_NAME"),
            QStringLiteral("EDIT_DATE")};
}

QString Rows(const QString& name) {
    // The columns in the order of their descriptions, which the grids show.
    QStringList columns;
    // A name added to kColumns must also come out of the inner select below, or the statements
    // built on Rows fail.
    for (const TSaleColumn& c : kColumns) columns << QLatin1String(c.name);
    // The type's name comes by a join rather than a second query: one
    // statement, and the name is there for every row as it is fetched.
    const QString cost = QStringLiteral("QX_MONEY_PRODUCT(S.ENDPRODUCT_SELL_NUMBER, S.ENDPRODUCT_COST_PRICE)");
    // The inner select joins and calculates, the outer one puts the columns in order. The cost
    // expression is repeated inside the profit because SQL cannot use an alias from the same
    // select list. The left join keeps a sale whose type is missing, with a null type name. The
    // QX_MONEY functions are not standard SQL, so the database must provide them.
    return QStringLiteral("(SELECT %2 FROM (SELECT S.*, T.ENDPRODUCT_TYPE_NAME AS ENDPRODUCT_TYPE_NAME, "
                          "%1 AS ENDPRODUCT_COST_MONEY, QX_MONEY_DIFFERENCE(S.ENDPRODUCT_REAL_MONEY, %1) AS "
                          "ENDPRODUCT_GAIN_MONEY FROM QX_CLIENT_BUY_TABLE S LEFT JOIN BOM_ENDPRODUCT_TYPE_TABLE T "
                          "ON T.ENDPRODUCT_TYPE_ID = S.ENDPRODUCT_TYPE_ID)) %3")
        .arg(cost, columns.join(QLatin1Char(',')), name);
}

// The record identifier breaks ties, so sales of one day come in the same order at each opening.
TSqlCondition ClientSales(const QString& clientRecordId) {
    return {QStringLiteral("SELECT * FROM ") + Rows() +
                QStringLiteral(" WHERE CLIENT_RECORD_ID = ? ORDER BY SELL_DATE,SELL_RECORD_ID"),
            {clientRecordId}};
}

TFieldsDataArray Fields() {
    TFieldsDataArray out = DescribeColumns(kColumns);
    for (int i = 0; i < out.size(); ++i)
        if (out[i].FieldName == u"STATUS")
            out[i].ValueList = QString::fromUtf8(kVerified) + QLatin1Char(';') + QString::fromUtf8(kUnverified);
    return out;
}

TInsertDataArray Inserts(const QString& idPrefix) {
    // The rules are addressed by position: entry 0 has to be the one for SELL_RECORD_ID, and entry
    // 3 takes STATUS, so the array must come back with at least four entries. A change in
    // RecordInserts has to keep both places.
    TInsertDataArray inserts = RecordRules::RecordInserts(QStringLiteral("SELL_RECORD_ID"), 1);
    inserts[0].Prefix = idPrefix;
    inserts[3] = RecordRules::Rule(QStringLiteral("STATUS"), QStringLiteral("A"), QString::fromUtf8(kUnverified));
    return inserts;
}

TEditDataArray Edits() { return RecordRules::AuditEdits(); }

TCheckDataArray Checks() {
    TCheckDataArray checks(1);
    checks[0] = RecordRules::Unique(Table(), QStringLiteral("SELL_RECORD_ID"), {QStringLiteral("SELL_RECORD_ID")},
                                    QStringLiteral("纪录编号重复"));
    return checks;
}

void SetStatements(db::UpdateSql* update) {
    RecordRules::SetWriteStatements(update, Table(), StoredColumns(), kKeyWhere);
}

// Names only the key and the status columns, so saving a status does not carry along the amounts
// and other texts held in the record.
void SetStatusStatements(db::UpdateSql* update) {
    RecordRules::SetWriteStatements(update, Table(),
                                    {QStringLiteral("SELL_RECORD_ID"), QStringLiteral("STATUS"),
                                     QStringLiteral("VERIFY_NAME"), QStringLiteral("VERIFY_DATE")},
                                    kKeyWhere);
}

void SetMoneyStatements(db::UpdateSql* update) {
    RecordRules::SetWriteStatements(update, Table(),
                                    {QStringLiteral("SELL_RECORD_ID"), QStringLiteral("ENDPRODUCT_PAY_MONEY"),
                                     QStringLiteral("ENDPRODUCT_OWE_MONEY")},
                                    kKeyWhere);
}

// Call it once per query: each call makes two more update objects and connects another handler.
// The two are owned by the query and go with it, while updateSql1 stays the caller's.
TSaleUpdates PrepareQuery(TQXQuery& query, db::UpdateSql* updateSql1, const QString& idPrefix) {
    TSaleUpdates updates;
    updates.UpdateSQL1 = updateSql1;
    updates.UpStatus = new db::UpdateSql(&query);
    updates.UpStatus->setObjectName(QStringLiteral("UpStatus"));
    updates.UpMoney = new db::UpdateSql(&query);
    updates.UpMoney->setObjectName(QStringLiteral("UpMoney"));
    SetStatements(updates.UpdateSQL1);
    SetStatusStatements(updates.UpStatus);
    SetMoneyStatements(updates.UpMoney);

    query.SetTableName(Table());
    query.SetFieldsData(Fields());
    query.SetInsertData(Inserts(idPrefix));
    query.SetEditData(Edits());
    query.SetCheckData(Checks());
    query.ActiveStatus = true;
    // Added only when missing, so the status is not entered twice.
    if (!query.StatusEditList().contains(QString::fromUtf8(kUnverified)))
        query.SetStatusEditValue(QString::fromUtf8(kUnverified));
    query.SetUpdateObject(updates.UpdateSQL1);
    // An insert rule's fixed value is taken when the rules are made; the
    // sale date is the date of the day the row is added.
    query.OnNewRecord = [&query](db::DataSet& rows) {
        rows.FieldByName(QStringLiteral("SELL_DATE"))->SetAsString(query.Today);
    };
    // The query is the context object too, so the connection ends with it.
    QObject::connect(&query, &db::DataSet::RecordChanged, &query, [&query](db::Field* f) {
        if (!query.Editing() || !f) return;
        // Only the three inputs count; cost money and profit are left out, so writing them from
        // here starts no second round.
        const QString name = f->FieldName();
        if (name == u"ENDPRODUCT_SELL_NUMBER" || name == u"ENDPRODUCT_COST_PRICE" || name == u"ENDPRODUCT_REAL_MONEY")
            RecomputeCalculated(query);
    });
    return updates;
}

// Keeps the decimals of the type instead of rounding to cents; quantity 3 at cost price 12.5 gives
// "37.5".
QString CostMoney(const QString& numberText, const QString& costPriceText) {
    return Text([&] { return Money::FromText(numberText).Times(Money::FromText(costPriceText), Money::kDecimals); });
}

QString GainMoney(const QString& realMoneyText, const QString& costMoneyText) {
    return Text([&] { return Money::FromText(realMoneyText) - Money::FromText(costMoneyText); });
}

// The cost comes first because the profit is taken from its text. An empty cost means out of
// range; read as a number it would count as 0 and show the whole net amount as profit, so the
// profit is emptied as well.
void RecomputeCalculated(db::DataSet& sale) {
    const QString cost = CostMoney(sale.FieldByName(QStringLiteral("ENDPRODUCT_SELL_NUMBER"))->AsString(),
                                   sale.FieldByName(QStringLiteral("ENDPRODUCT_COST_PRICE"))->AsString());
    sale.FieldByName(QStringLiteral("ENDPRODUCT_COST_MONEY"))->SetAsString(cost);
    sale.FieldByName(QStringLiteral("ENDPRODUCT_GAIN_MONEY"))
        ->SetAsString(cost.isEmpty()
                          ? QString()
                          : GainMoney(sale.FieldByName(QStringLiteral("ENDPRODUCT_REAL_MONEY"))->AsString(), cost));
}

}  // namespace SaleRecord
