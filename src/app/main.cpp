#include "AppStart.h"
#include "Translations.h"

#include "core/AppExceptionUnit.h"
#include "core/DMUnit.h"
#include "core/RegistryUnit.h"
#include "core/RunContext.h"
#include "framework/QXMainUnit.h"
#include "shell/EntryWindowUnit.h"
#include "shell/PasswordRules.h"

#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

int main(int argc, char** argv) {
    TQXApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("DIZEZEZEZU"));
    QApplication::setApplicationName(QStringLiteral("dozarizi"));
    InstallQtTranslations();
    SetTodayFromClock();

    TDM dm;
    QMainWindow window;
    try {
        PasswordRules::Initialize();
        if (!StartDataModule(dm)) return 0;
    } catch (...) {
        AppException::HandleCurrentException(&window);
        return 1;
    }
    window.setWindowTitle(RunContext.Company + QStringLiteral("dozarizi"));
    // The window menu lists the open module windows; it shows once one opens.
    QAction* windowMenu = window.menuBar()->addMenu(QStringLiteral(" "))->menuAction();
    windowMenu->setVisible(false);
    auto* mainer = new TQXMain(&window);
    mainer->DataBaseName = QString::fromLatin1(kDatabaseName);
    mainer->MainMenu = window.menuBar();
    mainer->MainMenuIndex = 0;
    mainer->IsHidePanel = false;
    mainer->ImageFile = QString::fromLatin1(kRegBackgroundPicture);
    // A second copy has said "程序已经运行" and brought the first forward.
    if (!mainer->Start()) return 0;
    try {
        // Set-up on a fresh data folder, the log-on later; giving up ends
        // the program before the main window shows.
        if (!RunEntryWindow()) return 0;
    } catch (...) {
        AppException::HandleCurrentException(&window);
        return 1;
    }
    auto* label = new QLabel(QStringLiteral("数据库：%1").arg(QDir::toNativeSeparators(dm.MainDatabase()->FilePath())));
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.statusBar()->showMessage(RunContext.StatusText);
    window.resize(1024, 700);
    window.showMaximized();
    return app.exec();
}
