/*
 * Supplies the client field table's query and turns its rows into column captions. Both readers
 * end in the same loop over a dataset, and the list they return is what ClientFieldCaption
 * searches. The functions keep no state, so a caller can read the rows once and pass them to each
 * lookup.
 */
#include "ClientCaptionsUnit.h"

#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "platform/db/DataSet.h"

namespace ClientCaptions {

namespace {

const QPair<const char*, const char*> kBuiltIn[] = {
    {"CLIENT_ID", "客户编号"},    {"CLIENT_NAME", "客户名称"},          {"CLIENT_REGION_NAME", "客户区域"},
    {"TEXT_FIELD1", "客户类别"},  {"DATE_FIELD1", "投诉日期"},          {"CLIENT_PHONE", "联系电话"},
    {"CLIENT_RELATION_NAME", "联系人员"}, {"TEXT_FIELD4", "邮编"}, {"CLIENT_ADD", "客户地址"},
    {"TEXT_NOTE", "备注"}};

}  // namespace

QString FieldQueryText() { return QStringLiteral("SELECT  *  FROM  SYS_CLIENT_FIELD_TABLE ORDER BY FIELD_ORDER"); }

void PrepareFieldQuery(db::DataSet& query, const QString& databaseName) {
    query.SetDatabaseName(databaseName.isEmpty() ? QString::fromLatin1(kDatabaseName) : databaseName);
    query.SetSQLText(FieldQueryText());
}

TFieldRows ReadFieldRows(db::DataSet* clientFields) {
    TFieldRows rows;
    if (!clientFields || !clientFields->Active()) return rows;
    // The loop moves the dataset's own cursor and leaves it past the last row, so a caller that
    // needs its current row has to restore it.
    for (clientFields->First(); !clientFields->Eof(); clientFields->Next())
        rows << qMakePair(clientFields->FieldByName(QStringLiteral("FIELD_NAME"))->AsString(),
                          clientFields->FieldByName(QStringLiteral("FIELD_DISPLAY_NAME"))->AsString());
    return rows;
}

TFieldRows ReadFieldRows() {
    auto fields = QXFun::OpenSql(QString::fromLatin1(kDatabaseName),
                                 QStringLiteral("SELECT FIELD_NAME, FIELD_DISPLAY_NAME FROM SYS_CLIENT_FIELD_TABLE "
                                                "ORDER BY FIELD_ORDER"),
                                 {});
    return ReadFieldRows(fields.get());
}

QString ClientFieldCaption(const TFieldRows& rows, const QString& column) {
    // The built-in captions stand in for an empty list, not for a missing row: with a single row
    // for CLIENT_ID, asking for CLIENT_NAME gives an empty string and not 客户名称.
    if (rows.isEmpty()) {
        for (const auto& [name, caption] : kBuiltIn)
            if (column == QLatin1String(name)) return QString::fromUtf8(caption);
        return {};
    }
    for (const auto& [name, display] : rows)
        if (name == column) return display;
    return {};
}

}  // namespace ClientCaptions
