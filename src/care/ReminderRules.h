#pragma once

#include "core/QXFunRecords.h"
#include "framework/forms/QXRightsUnit.h"

#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace db {
class UpdateSql;
}

// What the reminder windows share without a window: the column
// descriptions, value rules and statements of QX_CLIENT_AWAKE_TABLE, the
// own-record rule and the row colours.
namespace ReminderRules {

// The text a reminder without a client carries in CLIENT_RECORD_ID.
extern const char* const kNoClient;
extern const char* const kValid;  // "有效提醒"
extern const char* const kVoid;   // "作废提醒"
// The rights pair of the reminder windows.
extern const char* const kGroup;    // "客户服务管理"
extern const char* const kProgram;  // "事务提醒资料管理"

// The fourteen column descriptions (CLIENT_RECORD_ID not shown).
TFieldsDataArray Columns();
// Insert rules: the client (kNoClient or the client's identifier), the
// number (year and a six-digit serial), creator, creation date from the run
// context as it is now, and the valid status.
TInsertDataArray Inserts(const QString& clientRecordId);
// The audit edit rules (EDIT_NAME, EDIT_DATE).
TEditDataArray Edits();
// The uniqueness check of AWAKE_ID ("提醒编号重复").
TCheckDataArray Checks();
// The write statements: every column, the row found by its old number and
// client.
void SetStatements(db::UpdateSql* update);

// The own-record rule: a user without the manage right may change, delete
// and re-classify only the reminders he created (CREATE_NAME equal to his
// name exactly); with the manage right any. An empty list is never refused.
bool MayChange(const TQXRights& rights, const QString& createName, const QString& userName, bool listEmpty = false);
extern const char* const kRefuseEdit;
extern const char* const kRefuseDelete;

// The colour a reminder's row takes: valid reminders red 255/210/210,
// those dated before today 149/221/255; void ones none. In the selected row
// it goes to the text instead of the background.
struct TRowColour {
    QColor Background;  // invalid: the grid's own
    QColor Text;        // invalid: the grid's own
    friend bool operator==(const TRowColour&, const TRowColour&) = default;
};
TRowColour RowColour(const QString& status, const QString& awakeDate, const QDate& today, bool selected);

// The status line's colour: red for a valid reminder, none otherwise.
QColor StatusLineColour(const QString& status);

// The seven columns of the list's export (field, title).
QList<QPair<QString, QString>> ExportColumns();
// The thirteen print fields of the editor's template print.
TPrintFieldsArray PrintFields();

}  // namespace ReminderRules
