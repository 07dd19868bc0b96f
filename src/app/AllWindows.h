#pragma once

class TLaunchTable;

// Fills the launch table with the module windows of every library, as each
// library's registration function names them; the start-up calls it once
// before the main window is made.
void RegisterAllWindows(TLaunchTable& table);
