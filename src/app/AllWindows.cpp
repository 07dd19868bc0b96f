#include "AllWindows.h"

#include "shell/ShellWindows.h"

void RegisterAllWindows(TLaunchTable& table) { RegisterShellWindows(table); }
