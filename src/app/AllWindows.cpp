#include "AllWindows.h"

#include "clients/ClientServices.h"
#include "shell/ShellWindowsUnit.h"
#include "staff/StaffWindowsUnit.h"

void RegisterAllWindows(TLaunchTable& table) {
    RegisterShellWindows(table);
    RegisterStaffWindows(table);
    RegisterClientWindows(table);
    RegisterClientAttachmentOpeners();
}
