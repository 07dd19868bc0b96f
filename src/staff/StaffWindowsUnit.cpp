#include "StaffWindowsUnit.h"

#include "DeptFormUnit.h"
#include "EmployeeFormUnit.h"

#include "framework/forms/LaunchTableUnit.h"

// Maps two window names to the functions that make them, so the launch table can open either.
void RegisterStaffWindows(TLaunchTable& table) {
    table.Register(QStringLiteral("DeptForm"), &MakeLaunchedWindow<TDeptForm>);
    table.Register(QStringLiteral("EmployeeForm"), &MakeLaunchedWindow<TEmployeeForm>);
}
