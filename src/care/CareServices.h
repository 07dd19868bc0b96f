#pragma once

#include <QString>

class QWidget;
class TEmployeeChooser;
class TLaunchTable;

// What the other modules use of the care module: the reminders of one
// client, and the registration of the module's windows.

// The client whose reminders a window opens ("事务提醒资料"), and the
// employee picker that window keeps.
struct TClientRemindersCall {
    QWidget* Owner = nullptr;
    QString ClientRecordId;
    QString ClientNumber;
    QString ClientName;
    TEmployeeChooser* EmployeePicker = nullptr;
};

// Reads the user's rights of the reminder module: without its browse right
// the prompt "您没有在程序"事务提醒资料管理"中的权限" and nothing opens;
// otherwise the reminders of the client, modally, the rights deciding the
// buttons; the window is freed after it closed.
void OpenClientReminders(const TClientRemindersCall& call);

// The gifts of one client ("客户礼品赠送"), modally; the window's buttons
// follow the rights of the gift module. Freed after it closed.
void OpenClientGifts(const TClientRemindersCall& call);

// The reminder list for the main window (form name "ClientAwakeForm"), its
// start-up offer, and the reminders of one client for the client windows.
void RegisterCareWindows(TLaunchTable& table);
