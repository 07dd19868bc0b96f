#include "AllWindows.h"

#include "shell/ShellWindowsUnit.h"

void RegisterAllWindows(TLaunchTable& table) { RegisterShellWindows(table); }
