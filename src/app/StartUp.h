#pragma once

#include "shell/EntryWindowUnit.h"

#include <functional>

class TLaunchTable;
class TMainForm;

// What tests and benchmarks put in place of the user: the set-up and
// log-on windows, a look at the main window once it shows, and whether the
// message loop runs at all.
struct TStartHooks {
    TEntryWindows EntryWindows;
    // More module windows than the libraries register (tests).
    std::function<void(TLaunchTable&)> MoreWindows;
    std::function<void(TMainForm&)> MainShown;
    bool RunMessageLoop = true;
};

// The program's start, in order: splash, data module (ending when the
// alias points nowhere), main window (a second copy ends here, before the
// database is touched), connection and run context, the splash time, then
// the set-up or the log-on, whose OK shows the main window and runs the
// message loop. Answers the process's exit code.
int RunStartUp(const TStartHooks& hooks = {});
