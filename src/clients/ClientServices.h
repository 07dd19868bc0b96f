#pragma once

#include "core/QXFunRecords.h"

#include <QString>

class TLaunchTable;

// What the other modules use of the clients module.

// The search condition for a client phone number, in the shape of the
// search dialogs' pop-up event: asks for the number in the phone chooser;
// on OK `value` becomes the trimmed number and `condition` matches the
// clients whose CLIENT_PHONE_NEW holds it as a blank-separated word (in the
// middle or at the end), the number bound, behind the alias when one is
// given ("B" where the client table is joined as B). Answers 0 on OK, 1 on
// cancel, when neither changes.
int BuildPhoneFilter(QString& value, TSqlCondition& condition, const QString& alias);

// The spreadsheet import window for a region (its CLIENT_REGION_ID): the
// first sheet of a chosen .xls or .xlsx file becomes clients of the region
// through the stored column mapping. True when the window closed with OK
// (an import ran, or the mapping dialog was left).
bool ImportClientsFromExcel(QWidget* owner, const QString& databaseName, const QString& regionId);

// The client module's windows for the main window's launch table.
void RegisterClientWindows(TLaunchTable& table);
