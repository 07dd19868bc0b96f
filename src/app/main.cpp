#include "core/AppExceptionUnit.h"
#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/RunContext.h"
#include "shell/ShellSchema.h"

#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

namespace {

// Stands for the main window until the shell's own arrives: connects the
// database and fills the folders of the run context.
void ConnectMainDatabase(TDM& dm) {
    dm.MainDatabase()->Open();
    RunContext.DatabaseFolder = QXFun::GetAliasPath(QString::fromLatin1(kAliasName));
    RunContext.DataRoot = DataRootOf(RunContext.DatabaseFolder);
    RunContext.TempFolder = QXFun::GetTempDir();
}

}  // namespace

int main(int argc, char** argv) {
    TQXApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("DIZEZEZEZU"));
    QApplication::setApplicationName(QStringLiteral("dozarizi"));
    SetTodayFromClock();

    TDM dm;
    RegisterShellSchema();
    dm.DataModuleCreate();
    if (RunContext.AliasMissing) return 0;

    QMainWindow window;
    try {
        ConnectMainDatabase(dm);
    } catch (...) {
        AppException::HandleCurrentException(&window);
        return 1;
    }
    window.setWindowTitle(RunContext.Company + QStringLiteral("dozarizi"));
    auto* label = new QLabel(QStringLiteral("数据库：%1").arg(QDir::toNativeSeparators(dm.MainDatabase()->FilePath())));
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.statusBar()->showMessage(RunContext.StatusText);
    window.resize(1024, 700);
    window.showMaximized();
    return app.exec();
}
