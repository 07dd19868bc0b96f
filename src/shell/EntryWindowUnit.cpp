#include "EntryWindowUnit.h"

#include "EnrolFormUnit.h"
#include "LogonFormUnit.h"
#include "UserAccounts.h"

#include "core/DMUnit.h"

bool RunEntryWindow(const TEntryWindows& windows) {
    if (UserAccounts::AdministratorCount(QString::fromLatin1(kDatabaseName)) > 0) {
        if (windows.LogOn) return windows.LogOn();
        TLogonForm logon;
        return logon.exec() == QDialog::Accepted;
    }
    if (windows.SetUp) return windows.SetUp();
    TEnrolForm enrol;
    return enrol.exec() == QDialog::Accepted;
}
