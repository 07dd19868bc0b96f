#include "AppStart.h"
#include "Translations.h"

#include "core/AppExceptionUnit.h"
#include "core/DMUnit.h"
#include "core/RunContext.h"
#include "shell/EntryWindowUnit.h"
#include "shell/PasswordRules.h"

#include <QDir>
#include <QLabel>
#include <QMainWindow>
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
        // Set-up on a fresh data folder, the log-on later; giving up ends
        // the program before the main window shows.
        if (!RunEntryWindow()) return 0;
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
