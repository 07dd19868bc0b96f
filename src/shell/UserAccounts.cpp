/*
 * Checks typed passwords against the values stored in SYS_USER_TABLE and stores new ones as
 * hashes. At log-on FindLogonUser runs first, and its match then goes to UpgradeStoredPassword
 * together with the value that was read. Passwords are trimmed both when they are checked and when
 * they are hashed, so blanks around them do not count. Password updates of the table go through
 * ChangedRows, which reports a failure as zero rows.
 */
#include "UserAccounts.h"

#include "PasswordRules.h"

#include "core/QXFun.h"
#include "platform/Exceptions.h"
#include "platform/Settings.h"
#include "platform/db/Database.h"


namespace UserAccounts {

namespace {

// A database that is not found and a caught Exception both answer 0, just like an update that met
// no row, so a caller cannot tell the three apart.
int ChangedRows(const QString& databaseName, const QString& sql, const QVariantList& params) {
    db::Database* d = db::Database::Find(databaseName);
    if (!d) return 0;
    try {
        QSqlDatabase c = d->Connection();
        return db::ExecBound(c, sql, params);
    } catch (const Exception&) {
        return 0;
    }
}

}  // namespace

TLogonMatch FindLogonUser(const QString& databaseName, const QString& userText, const QString& password) {
    const QString user = userText.trimmed();
    const QString typed = password.trimmed();
    // USE_ID <> ? is 0 for a row whose number equals the text and 1 for a match by name only. With
    // the text A1, user A1 is therefore tried before a user B2 who is named A1.
    auto q = QXFun::OpenSql(databaseName,
                            QStringLiteral("SELECT USE_ID, USE_NAME, SYS_USER, STOP_RIGHT, USE_PASSWORD FROM "
                                           "SYS_USER_TABLE WHERE USE_ID = ? OR USE_NAME = ? ORDER BY USE_ID <> ?, USE_ID"),
                            {user, user, user});
    TLogonMatch match;
    bool verified = false;
    for (; !q->Eof(); q->Next()) {
        const QVariant stored = q->Fields(4)->Value();
        verified = verified || PasswordRules::FormOf(stored) == PasswordRules::TStoredForm::Hash;
        // A wrong password does not end the search, since the same text may be the name of a
        // further row.
        if (!PasswordRules::Matches(stored, typed)) continue;
        match.User = TUserRow{q->Fields(0)->AsString(), q->Fields(1)->AsString(), q->Fields(2)->AsString(),
                              q->Fields(3)->AsString()};
        match.Stored = stored;
        match.Rehash = PasswordRules::NeedsRehash(stored);
        return match;
    }
    // Reached only without a match. If no row held a hash, nothing costly has run yet, and the
    // dummy makes up for it.
    if (!verified) PasswordRules::VerifyDummy(typed);
    return match;
}

void UpgradeStoredPassword(const QString& databaseName, const TLogonMatch& match, const QString& password) {
    if (!match.User || !match.Rehash) return;
    ChangedRows(databaseName,
                QStringLiteral("UPDATE SYS_USER_TABLE SET USE_PASSWORD = ? WHERE USE_ID = ? AND USE_PASSWORD = ?"),
                {PasswordRules::Hash(password.trimmed()), match.User->UserId, match.Stored});
}

bool VerifyUserPassword(const QString& databaseName, const QString& userId, const QString& password) {
    const QVariant stored =
        QXFun::GetRow(databaseName, QStringLiteral("SELECT USE_PASSWORD FROM SYS_USER_TABLE WHERE USE_ID = ?"), {userId});
    const QString typed = password.trimmed();
    // A missing row and a NULL value alike cost one verification.
    if (PasswordRules::FormOf(stored) != PasswordRules::TStoredForm::Hash) {
        // A matching legacy value returns without the dummy; only a failed check pays for it.
        const bool legacy = PasswordRules::Matches(stored, typed);
        if (!legacy) PasswordRules::VerifyDummy(typed);
        return legacy;
    }
    return PasswordRules::Matches(stored, typed);
}

bool SetUserPassword(const QString& databaseName, const QString& userId, const QString& password) {
    return ChangedRows(databaseName, QStringLiteral("UPDATE SYS_USER_TABLE SET USE_PASSWORD = ? WHERE USE_ID = ?"),
                       {PasswordRules::Hash(password.trimmed()), userId}) > 0;
}

int AdministratorCount(const QString& databaseName) {
    return static_cast<int>(QXFun::GetNumber(
        databaseName, QStringLiteral("SELECT  COUNT(USE_ID) from SYS_USER_TABLE WHERE  SYS_USER ='是'")));
}

QStringList ActiveUserNames(const QString& databaseName) {
    auto q = QXFun::OpenSql(databaseName, QStringLiteral("SELECT  USE_NAME from SYS_USER_TABLE WHERE STOP_RIGHT ='有效'"));
    QStringList names;
    for (; !q->Eof(); q->Next()) names << q->Fields(0)->AsString();
    return names;
}

QString InitialPasswordHash() {
    const QString stored = Settings::ReadString(QString::fromLatin1(kInitialPasswordSetting));
    // A setting that is not in hash form counts as unset, which makes TUserRecords::Add ask for a
    // new initial password.
    return PasswordRules::FormOf(stored) == PasswordRules::TStoredForm::Hash ? stored : QString();
}

void SetInitialPassword(const QString& password) {
    Settings::WriteString(QString::fromLatin1(kInitialPasswordSetting), PasswordRules::Hash(password.trimmed()));
}

QString NormalizeUserId(const QString& text) { return text.trimmed().toUpper(); }

}  // namespace UserAccounts
