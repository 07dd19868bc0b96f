/*
 * Counts the stored administrators to pick log-on or set-up, and turns any result but Accepted
 * into false.
 */
#include "EntryWindowUnit.h"

#include "EnrolFormUnit.h"
#include "LogonFormUnit.h"
#include "UserAccounts.h"

#include "core/DMUnit.h"

bool RunEntryWindow() {
    if (UserAccounts::AdministratorCount(QString::fromLatin1(kDatabaseName)) > 0) {
        TLogonForm logon;
        return logon.exec() == QDialog::Accepted;
    }
    TEnrolForm enrol;
    return enrol.exec() == QDialog::Accepted;
}
