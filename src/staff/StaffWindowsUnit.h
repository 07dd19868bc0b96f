#pragma once

class TLaunchTable;

// Registers the department window ("DeptForm") and the employee register
// ("EmployeeForm") with the main window's launch table. Kept apart from
// StaffServices.h, which the windows themselves include.
void RegisterStaffWindows(TLaunchTable& table);
