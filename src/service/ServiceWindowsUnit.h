#pragma once

class TLaunchTable;

// The service-record windows for the main window's launch table.
void RegisterServiceWindows(TLaunchTable& table);
