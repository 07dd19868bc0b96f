#include "ClientServices.h"

#include "framework/LaunchTableUnit.h"

void RegisterClientWindows(TLaunchTable& table) {
    // The windows the main menu opens, the client list ("ClientForm") and
    // the region window ("ClientRegionForm"), register here once they
    // exist; the dialogs of this module are opened by those windows, never
    // from the menu.
    Q_UNUSED(table);
}
