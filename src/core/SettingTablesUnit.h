#pragma once

#include <QString>

// The administrator switches kept in the database (SYS_ID_TABLE for the
// installation, SYS_AWAKE_TABLE per user) and the module titles of the two
// service-record kinds, kept in their rows of SYS_PROGRAM_TABLE so that the
// rights look-ups by program caption keep working after a rename.
//
// A switch is on only when its value is exactly "是"; any other value and a
// missing row mean off. Reads raise the database error; a failed write shows
// "参数保存过程发生错误" and leaves the old value in place.

// Switch keys of SYS_ID_TABLE.
inline constexpr const char* kClientNumberingKey = "客户资料编号";
inline constexpr const char* kFirstKindNumberingKey = "客户回访编号";
inline constexpr const char* kSecondKindNumberingKey = "客户投诉编号";
inline constexpr const char* kMemberServiceNumberingKey = "会员回访编号";
inline constexpr const char* kEmployeeNumberingKey = "员工编号";
inline constexpr const char* kGiftNumberingKey = "客户礼品赠送管理";
inline constexpr const char* kNoAutoBackupKey = "不自动数据备份";
inline constexpr const char* kDateAscendingKey = "日期升序排序";
inline constexpr const char* kWholePagePrintKey = "整页打印";
inline constexpr const char* kBirthdayReminderKey = "客户生日提醒";
inline constexpr const char* kBirthdayFieldKey = "客户生日提醒字段";
// Per-user key of SYS_AWAKE_TABLE.
inline constexpr const char* kStartupReminderKey = "启动事务提醒";

inline constexpr const char* kManageSuffix = "资料管理";
inline constexpr const char* kReportSuffix = "资料统计报表";
inline constexpr const char* kFirstKindDefaultTitle = "客户回访";
inline constexpr const char* kSecondKindDefaultTitle = "客户投诉";

// The AUTO_ID of the key's SYS_ID_TABLE row; empty text when there is none.
QString GetSettingValue(const QString& key);
bool IsSettingOn(const QString& key);
// Updates the key's row, or inserts it when there is none.
void SetSetting(const QString& key, const QString& value);

bool GetUserSetting(const QString& userId, const QString& key);
void SetUserSetting(const QString& userId, const QString& key, const QString& value);

// The title held in the program row (group, program): its PROGRAM_NAME cut
// before the first occurrence of the suffix (the whole name when it does not
// hold the suffix); empty when there is no row or no name.
QString GetProgramName(int group, int program, const QString& suffix);
// Stores title + suffix as the row's PROGRAM_NAME. False, and nothing
// written, when the row is missing or its name is empty.
bool SetProgramName(const QString& title, int group, int program, const QString& suffix);

enum class TServiceKind { First, Second };

// Renames a service-record kind: its module row (1, 5 or 1, 4) becomes
// title + "资料管理" and its statistics row (2, 4 or 2, 3) title + "资料统计报表".
// Both rows are written in one transaction, or neither.
bool SetServiceKindTitle(TServiceKind kind, const QString& title);
