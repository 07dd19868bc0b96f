#pragma once

class TLaunchTable;

// The module windows of the shell that the main window launches by form
// name: the password change. (The users window registers itself.)
void RegisterShellWindows(TLaunchTable& table);
