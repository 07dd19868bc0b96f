#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// The rows of SYS_USER_TABLE as log-on, set-up, the password change and the
// users window read and write them. User texts and passwords enter SQL only
// as bound values; passwords are kept as PasswordRules says.
namespace UserAccounts {

inline constexpr const char* kActive = "有效";
inline constexpr const char* kStopped = "停用";
inline constexpr const char* kYes = "是";
inline constexpr const char* kNo = "否";

struct TUserRow {
    QString UserId;
    QString UserName;
    QString SysUser;
    QString StopRight;

    bool IsAdministrator() const { return SysUser == QString::fromUtf8(kYes); }
    bool MayWork() const { return StopRight == QString::fromUtf8(kActive); }
};

// The user a log-on text and password name, with what the log-on needs to
// bring the stored password up to date.
struct TLogonMatch {
    std::optional<TUserRow> User;
    // The stored value is a legacy plain value or a hash of another cost.
    bool Rehash = false;
    // The value read, so the upgrade replaces only what was checked.
    QVariant Stored;
};

// Looks up the users whose USE_ID or USE_NAME equals the trimmed user text
// and keeps the first whose stored password matches the trimmed password;
// a USE_ID match comes before a USE_NAME match, then USE_ID order. Each
// candidate row costs one verification, and a text that names no row costs
// one all the same. Stopped users are found too: the caller tells them
// apart. A database error goes to the caller.
TLogonMatch FindLogonUser(const QString& databaseName, const QString& userText, const QString& password);

// After a successful log-on: the row's USE_PASSWORD becomes a hash of the
// password at the current cost, unless the row changed meanwhile. A failed
// write is passed over; the old value still logs on.
void UpgradeStoredPassword(const QString& databaseName, const TLogonMatch& match, const QString& password);

// Whether the password matches the stored value of the user with this
// number; a missing row answers false after a verification all the same.
bool VerifyUserPassword(const QString& databaseName, const QString& userId, const QString& password);

// Stores a hash of the password for the user with this number. True only
// when the row was changed; a database error answers false.
bool SetUserPassword(const QString& databaseName, const QString& userId, const QString& password);

// The number of rows whose SYS_USER is "是".
int AdministratorCount(const QString& databaseName);

// USE_NAME of every user who may work, in the order the table gives them.
QStringList ActiveUserNames(const QString& databaseName);

// The machine setting that holds the argon2id string of the initial password
// of new users; the clear text is kept nowhere.
inline constexpr const char* kInitialPasswordSetting = "NewUserPassword";

// The stored hash; empty when the setting is missing or holds no hash.
QString InitialPasswordHash();
// Stores the hash of a new initial password.
void SetInitialPassword(const QString& password);

// A user number as it is stored: blanks trimmed, letters in upper case.
QString NormalizeUserId(const QString& text);

}  // namespace UserAccounts
