#include "ServiceWindowsUnit.h"

#include "ClientDemandFormUnit.h"

#include "framework/forms/LaunchTableUnit.h"

void RegisterServiceWindows(TLaunchTable& table) {
    table.Register(QStringLiteral("ClientDemandForm"), &MakeLaunchedWindow<TClientDemandForm>);
}
