#include "AllWindows.h"

#include "care/CareServices.h"
#include "clients/ClientServices.h"
#include "shell/ShellWindowsUnit.h"
#include "staff/StaffWindowsUnit.h"

void RegisterAllWindows(TLaunchTable& table) {
    RegisterShellWindows(table);
    RegisterStaffWindows(table);
    RegisterClientWindows(table);
    RegisterClientAttachmentOpeners();
    RegisterCareWindows(table);
}
