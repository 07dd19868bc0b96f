/*
 * Reads and writes switches and program titles with small SQL statements that pass their values as
 * ? parameters. Both setters of switches go through SaveSetting to UpsertSetting, which reports
 * failure as false, and SaveSetting turns that into a prompt. Titles are read through
 * ReadProgramName, and the suffix is cut off on reading and added again on writing.
 * SetServiceKindTitle ties two such writes together in one transaction.
 */
#include "SettingTablesUnit.h"

#include "DMUnit.h"
#include "QXFun.h"

#include "platform/Exceptions.h"
#include "platform/db/Database.h"

namespace {

const QString kYes = QStringLiteral("是");

QString DatabaseName() { return QString::fromLatin1(kDatabaseName); }

// The count that decides between update and insert is part of the write:
// when it fails, the write failed too and the caller carries on.
bool UpsertSetting(const QString& table, const QString& key, const QString& value, const QString* userId) {
    try {
        // The same condition serves the count and the update, so both look at the same row.
        // keyParams must list its values in the order of the placeholders: the key, then the user.
        const QString where = userId ? QStringLiteral(" WHERE NAME_ID = ? AND USE_ID = ?") : QStringLiteral(" WHERE NAME_ID = ?");
        QVariantList keyParams{key};
        if (userId) keyParams << *userId;
        const double count =
            QXFun::GetNumber(DatabaseName(), QStringLiteral("SELECT COUNT(AUTO_ID) FROM ") + table + where, keyParams);
        // The SET placeholder stands before those of the condition, so the value goes in front of
        // the key parameters.
        if (count > 0)
            return QXFun::ExecSql(DatabaseName(), QStringLiteral("UPDATE ") + table + QStringLiteral(" SET AUTO_ID = ?") + where,
                                  QVariantList{value} + keyParams);
        // Only a per-user table has the USE_ID column; a null userId selects the two-column form.
        if (userId)
            return QXFun::ExecSql(DatabaseName(),
                                  QStringLiteral("INSERT INTO ") + table +
                                      QStringLiteral(" (NAME_ID, AUTO_ID, USE_ID) VALUES (?, ?, ?)"),
                                  {key, value, *userId});
        return QXFun::ExecSql(DatabaseName(),
                              QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (NAME_ID, AUTO_ID) VALUES (?, ?)"),
                              {key, value});
    } catch (const Exception&) {
        // A database error raised as Exception ends here as false, so a setter never passes it on.
        return false;
    }
}

// Nothing is returned, so the prompt is the only sign of a failed save.
void SaveSetting(const QString& table, const QString& key, const QString& value, const QString* userId) {
    if (!UpsertSetting(table, key, value, userId)) QXFun::ShowPrompt(QStringLiteral("参数保存过程发生错误"));
}

QString ReadProgramName(int group, int program) {
    return QXFun::GetString(DatabaseName(),
                            QStringLiteral("SELECT PROGRAM_NAME FROM SYS_PROGRAM_TABLE WHERE COMPOSE_ID = ? AND PROGRAM_ID = ?"),
                            {group, program});
}

}  // namespace

QString GetSettingValue(const QString& key) {
    return QXFun::GetString(DatabaseName(), QStringLiteral("SELECT AUTO_ID FROM SYS_ID_TABLE WHERE NAME_ID = ?"), {key});
}

bool IsSettingOn(const QString& key) { return GetSettingValue(key) == kYes; }

void SetSetting(const QString& key, const QString& value) {
    SaveSetting(QStringLiteral("SYS_ID_TABLE"), key, value, nullptr);
}

// The key is bound before the user, the reverse of this function's own parameters, to match the
// condition.
bool GetUserSetting(const QString& userId, const QString& key) {
    return QXFun::GetString(DatabaseName(),
                            QStringLiteral("SELECT AUTO_ID FROM SYS_AWAKE_TABLE WHERE NAME_ID = ? AND USE_ID = ?"),
                            {key, userId}) == kYes;
}

void SetUserSetting(const QString& userId, const QString& key, const QString& value) {
    SaveSetting(QStringLiteral("SYS_AWAKE_TABLE"), key, value, &userId);
}

// With the suffix "资料管理", the name "客户回访资料管理" is cut at index 4 and gives "客户回访". An empty suffix
// returns the name unchanged.
QString GetProgramName(int group, int program, const QString& suffix) {
    const QString name = ReadProgramName(group, program);
    if (name.isEmpty() || suffix.isEmpty()) return name;
    const qsizetype at = name.indexOf(suffix);
    return at < 0 ? name : name.left(at);
}

bool SetProgramName(const QString& title, int group, int program, const QString& suffix) {
    if (ReadProgramName(group, program).isEmpty()) return false;
    return QXFun::ExecSql(DatabaseName(),
                          QStringLiteral("UPDATE SYS_PROGRAM_TABLE SET PROGRAM_NAME = ? WHERE COMPOSE_ID = ? AND PROGRAM_ID = ?"),
                          {title + suffix, group, program});
}

bool SetServiceKindTitle(TServiceKind kind, const QString& title) {
    const bool first = kind == TServiceKind::First;
    const QString manage = QString::fromUtf8(kManageSuffix);
    const QString report = QString::fromUtf8(kReportSuffix);
    // A title that reached only the module row would leave the statistics
    // menu and its rights look-up under the old caption.
    db::Transaction t(*DM->MainDatabase());
    // Each early return leaves before commit(), so a failure at the second row does not keep the
    // new title of the first.
    if (!SetProgramName(title, 1, first ? 5 : 4, manage)) return false;
    if (!SetProgramName(title, 2, first ? 4 : 3, report)) return false;
    t.commit();
    return true;
}
