#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace db {
class DataSet;
}

// The captions of the client columns in the windows that list records
// with their client: what the client field table names each column, or
// the built-in captions while that table holds no row at all.
namespace ClientCaptions {

// (FIELD_NAME, FIELD_DISPLAY_NAME) of the client field table, in its order.
using TFieldRows = QList<QPair<QString, QString>>;

// The client-field query every window hands the client views:
// "SELECT  *  FROM  SYS_CLIENT_FIELD_TABLE ORDER BY FIELD_ORDER".
QString FieldQueryText();
// Points `query` at that query over `databaseName` (the program's database
// when empty); it is not opened.
void PrepareFieldQuery(db::DataSet& query, const QString& databaseName = {});

// The rows of an open client-field dataset ("SELECT  *  FROM
// SYS_CLIENT_FIELD_TABLE ORDER BY FIELD_ORDER"); none when it is closed.
TFieldRows ReadFieldRows(db::DataSet* clientFields);
// The same read from the table.
TFieldRows ReadFieldRows();

// The display name of the row naming `column`, empty when no row does;
// with no rows at all the built-in caption (CLIENT_ID 客户编号, CLIENT_NAME
// 客户名称, CLIENT_REGION_NAME 客户区域, TEXT_FIELD1 客户类别, DATE_FIELD1
// 投诉日期, CLIENT_PHONE 联系电话, CLIENT_RELATION_NAME 联系人员,
// TEXT_FIELD4 邮编, CLIENT_ADD 客户地址, TEXT_NOTE 备注; empty for others).
QString ClientFieldCaption(const TFieldRows& rows, const QString& column);

}  // namespace ClientCaptions
