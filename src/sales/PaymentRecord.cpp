/*
 * Holds the rules of a payment record: its descriptions, insert and edit values, uniqueness check,
 * and read and write statements. One column table feeds the descriptions, the selects and the
 * ordinary write statements, so they stay in step. PrepareQuery puts all of this on a query and
 * returns a second, narrower update description for verification. The select builders return
 * statement and parameters together for the caller to open.
 */
#include "PaymentRecord.h"

#include "SaleVerification.h"

#include "core/QXQueryUnit.h"
#include "core/RecordRulesUnit.h"
#include "core/RunContext.h"

#include "platform/db/DataSet.h"

namespace PaymentRecord {

const char* const kTable = "QX_CLIENT_PAY_MONEY_TABLE";

namespace {

QString Table() { return QString::fromLatin1(kTable); }

struct TColumn {
    const char* name;
    const char* caption;
    const char* kind;
    bool required;
    bool shown;
};
// The order is that of the descriptions and of the selected columns. A column added here also
// enters the ordinary write statements, so it must exist in the payments table.
const TColumn kColumns[] = {
    {"STATUS", "状态", "C", true, true},
    {"PAY_MONEY_DATE", "付款日期", "D", true, true},
    {"PAY_MODEL", "付款方式", "C", false, true},
    {"PAY_MONEY_NUMBER", "付款金额", "N", true, true},
    {"PAY_MONEY_NAME", "帐款名称", "C", false, true},
    {"PAY_MONEY_ID", "票据编号", "C", false, true},
    {"PAY_EMPLOYEE_NAME", "收款人员", "C", false, true},
    {"NOTE", "备注", "C", false, true},
    {"CREATE_NAME", "建档人员", "C", false, true},
    {"CREATE_DATE", "建档日期", "D", false, true},
    {"EDIT_NAME", "修改人员", "C", false, true},
    {"EDIT_DATE", "修改日期", "D", false, true},
    {"VERIFY_NAME", "审核人员", "C", false, true},
    {"VERIFY_DATE", "审核日期", "D", false, true},
    {"SELL_RECORD_ID", "SELL_RECORD_ID", "C", true, false},
    {"CLIENT_RECORD_ID", "CLIENT_RECORD_ID", "C", true, false},
    {"PAY_RECORD_ID", "记录编号", "C", true, false},
};

QStringList Names(std::initializer_list<const char*> names) {
    QStringList out;
    for (const char* n : names) out << QString::fromLatin1(n);
    return out;
}

}  // namespace

// Hidden columns, here the three record keys, get the width -2. The amount gets its own width,
// digits and sum footer, and the status carries the footer's label.
TFieldsDataArray Fields() {
    TFieldsDataArray out(int(std::size(kColumns)));
    int i = 0;
    for (const TColumn& c : kColumns) {
        TFieldsData& d = out[i++];
        d = RecordRules::Described(QString::fromLatin1(c.name), QString::fromUtf8(c.caption),
                                   QString::fromLatin1(c.kind), c.required, c.shown);
        if (!c.shown) d.Width = -2;
        if (d.FieldName == u"STATUS") {
            d.ValueList = QString::fromUtf8(SaleVerification::kVerified) + QLatin1Char(';') +
                          QString::fromUtf8(SaleVerification::kUnverified);
            d.FooterKind = QStringLiteral("合计:");
        } else if (d.FieldName == u"PAY_MONEY_NUMBER") {
            d.IsMoney = 1;
            d.MinDigits = 11;
            d.Width = 19;
            d.FooterKind = QStringLiteral("@Sum");
        }
    }
    return out;
}

// Describes a chosen set of columns in the order given. The client's number and name are not
// payment columns, so their captions come from RunContext. A name that is in neither place keeps a
// default-constructed description.
TFieldsDataArray FieldsOf(const QStringList& columns) {
    const TFieldsDataArray described = Fields();
    TFieldsDataArray out(int(columns.size()));
    for (int i = 0; i < columns.size(); ++i) {
        const QString& column = columns[i];
        if (column == u"CLIENT_ID" || column == u"CLIENT_NAME") {
            const bool number = column == u"CLIENT_ID";
            out[i] = RecordRules::Described(column, number ? RunContext.ClientIdCaption : RunContext.ClientNameCaption);
            out[i].Width = number ? 20 : 30;
            continue;
        }
        for (int j = 0; j < described.size(); ++j)
            if (described[j].FieldName == column) out[i] = described[j];
    }
    return out;
}

TInsertDataArray Inserts() {
    using RecordRules::Rule;
    // Entries 3 and 4 are filled below, so RecordInserts must return at least five entries; the 2
    // has to grow if another default is added. A new payment starts with today's date and as
    // unverified.
    TInsertDataArray inserts = RecordRules::RecordInserts(QStringLiteral("PAY_RECORD_ID"), 2);
    inserts[3] = Rule(QStringLiteral("PAY_MONEY_DATE"), QStringLiteral("A"), RunContext.Today);
    inserts[4] = Rule(QStringLiteral("STATUS"), QStringLiteral("A"), QString::fromUtf8(SaleVerification::kUnverified));
    return inserts;
}

TEditDataArray Edits() { return RecordRules::AuditEdits(); }

TCheckDataArray Checks() {
    TCheckDataArray checks(1);
    checks[0] = RecordRules::Unique(Table(), QStringLiteral("PAY_RECORD_ID"), {QStringLiteral("PAY_RECORD_ID")},
                                    QStringLiteral("纪录编号重复"));
    return checks;
}

// The row is found by the old values of all three keys, so the write reaches the stored row even
// if a key changed in the dataset.
void SetStatements(db::UpdateSql* update) {
    QStringList columns;
    for (const TColumn& c : kColumns) columns << QString::fromLatin1(c.name);
    RecordRules::SetWriteStatements(update, Table(), columns,
                                    QStringLiteral("where SELL_RECORD_ID = :OLD_SELL_RECORD_ID AND PAY_RECORD_ID = "
                                                   ":OLD_PAY_RECORD_ID AND CLIENT_RECORD_ID = :OLD_CLIENT_RECORD_ID"));
}

// Names only the two keys and the verification columns, so storing a status leaves the amount,
// date and note of the payment alone.
void SetStatusStatements(db::UpdateSql* update) {
    RecordRules::SetWriteStatements(
        update, Table(), Names({"SELL_RECORD_ID", "PAY_RECORD_ID", "STATUS", "VERIFY_NAME", "VERIFY_DATE"}),
        QStringLiteral("where SELL_RECORD_ID = :OLD_SELL_RECORD_ID AND PAY_RECORD_ID = :OLD_PAY_RECORD_ID"));
}

namespace {

// Every column, listed in the order of the descriptions (the grid shows a
// dataset's columns in its order, the status first), of the payments that
// meet `where`, by date, then bill number.
TSqlCondition PaymentsWhere(const QString& where, const QVariantList& params) {
    QStringList columns;
    for (const TColumn& c : kColumns) columns << QString::fromLatin1(c.name);
    // The two-argument form of arg fills both places in one pass, so a percent sign in the column
    // list or in `where` is not taken for a placeholder.
    return {QStringLiteral("SELECT %1 FROM QX_CLIENT_PAY_MONEY_TABLE WHERE %2 ORDER BY PAY_MONEY_DATE, PAY_MONEY_ID")
                .arg(columns.join(QLatin1Char(',')), where),
            params};
}

}  // namespace

// The parameters are bound by position, so their order must follow the question marks: client
// first, then sale.
TSqlCondition SalePayments(const QString& clientRecordId, const QString& sellRecordId) {
    return PaymentsWhere(QStringLiteral("CLIENT_RECORD_ID = ? AND SELL_RECORD_ID = ?"), {clientRecordId, sellRecordId});
}

// Leaves out the sale condition, so payments of all the client's sales come back in one list, by
// date and then bill number.
TSqlCondition ClientPayments(const QString& clientRecordId) {
    return PaymentsWhere(QStringLiteral("CLIENT_RECORD_ID = ?"), {clientRecordId});
}

// The ordinary description is filled before it is put in force. The status description is only
// returned; the caller keeps the pointer and hands it over when a status is to be stored.
db::UpdateSql* PrepareQuery(TQXQuery& query, db::UpdateSql* ordinary) {
    query.SetTableName(Table());
    query.SetFieldsData(Fields());
    query.SetInsertData(Inserts());
    query.SetEditData(Edits());
    query.SetCheckData(Checks());
    query.SetStatusEditValue(QString::fromUtf8(SaleVerification::kUnverified));
    SetStatements(ordinary);
    query.SetUpdateObject(ordinary);
    // Created on the query, so each prepared query has a status description of its own.
    auto* status = new db::UpdateSql(&query);
    status->setObjectName(QStringLiteral("UpStatus"));
    SetStatusStatements(status);
    return status;
}

}  // namespace PaymentRecord
