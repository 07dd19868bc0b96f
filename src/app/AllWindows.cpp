#include "AllWindows.h"

#include "shell/ShellWindowsUnit.h"
#include "staff/StaffServices.h"

void RegisterAllWindows(TLaunchTable& table) {
    RegisterShellWindows(table);
    RegisterStaffWindows(table);
}
