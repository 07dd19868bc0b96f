#pragma once

struct TClientRecordCall;
class TLaunchTable;

// The service-record windows for the main window's launch table, and the
// client windows' openers of a client's records of each kind.
void RegisterServiceWindows(TLaunchTable& table);

// The first kind's records of the call's client (TSelectClientDemandForm),
// modally; the window is freed after it closed.
void OpenClientDemands(const TClientRecordCall& call);

// The second kind's records of the call's client (TSelectClientTruckForm),
// the same way.
void OpenClientTrucks(const TClientRecordCall& call);
