#pragma once

class TLaunchTable;

// The shell's windows that the main window's menus open, by form name:
// "UserForm" (the users window), "PasswordChangeForm" (the password change)
// and "SetAutoIDForm" (the numbering window, which the main window shows
// modally and frees).
void RegisterShellWindows(TLaunchTable& table);
