#pragma once

#include <functional>

// The windows the start-up chooses between; each shows its window modally
// and answers whether it returned OK. Empty: the program's own log-on and
// set-up windows. Tests and benchmarks put their own in place.
struct TEntryWindows {
    std::function<bool()> LogOn;
    std::function<bool()> SetUp;
};

// The start-up's choice of its first window, once the database is open:
// the first-run set-up when SYS_USER_TABLE holds no administrator, else the
// log-on. Answers whether it returned OK, which means the run context
// holds the user; anything else ends the program.
bool RunEntryWindow(const TEntryWindows& windows = {});
