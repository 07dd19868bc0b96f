#pragma once

// The start-up's choice of its first window, once the database is open:
// the first-run set-up when SYS_USER_TABLE holds no administrator, else the
// log-on. Shows it modally and answers whether it returned OK, which means
// the run context holds the user; anything else ends the program.
bool RunEntryWindow();
