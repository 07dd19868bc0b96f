#include "AppStart.h"

#include "AllSchemas.h"

#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/RunContext.h"

bool StartDataModule(TDM& dm) {
    RegisterAllSchemas();
    dm.DataModuleCreate();
    if (RunContext.AliasMissing) return false;
    dm.MainDatabase()->Open();
    RunContext.DatabaseFolder = QXFun::GetAliasPath(QString::fromLatin1(kAliasName));
    RunContext.DataRoot = DataRootOf(RunContext.DatabaseFolder);
    RunContext.TempFolder = QXFun::GetTempDir();
    return true;
}
