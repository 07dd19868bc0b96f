#include "StartUp.h"

#include "AllWindows.h"
#include "AppStart.h"

#include "core/AppExceptionUnit.h"
#include "core/DMUnit.h"
#include "framework/forms/LaunchTableUnit.h"
#include "shell/AboutFormUnit.h"
#include "shell/MainFormUnit.h"
#include "shell/PasswordRules.h"
#include "shell/ShowFormUnit.h"

#include <QApplication>
#include <QFontDatabase>
#include <QScopeGuard>

#include <memory>
#include <thread>

namespace {

const char* const kProductTitle = "dozarizi";

}  // namespace

int RunStartUp(const TStartHooks& hooks) {
    // Listing the installed fonts reads the whole font configuration, a
    // few milliseconds at every start; a worker does it while the splash
    // draws its picture. The font database serialises its users, so the
    // splash's first text waits for the list if it is not ready yet.
    std::jthread fonts([] { QFontDatabase::families(); });
    // The main window's tiles are drawn meanwhile on a pool thread, in type
    // sizes of their own; the main window takes them when it is built. A
    // start that ends before waits for them, so no drawing outlives it.
    TMainForm::PrepareStartPictures();
    const auto forgetTiles = qScopeGuard([] { TMainForm::ForgetStartPictures(); });
    auto splash = std::make_unique<TShowForm>();
    fonts.join();
    splash->show();
    splash->repaint();
    QApplication::setApplicationDisplayName(QString::fromLatin1(kProductTitle));

    TDM dm;
    TLaunchTable launch;
    std::unique_ptr<TMainForm> main;
    try {
        PasswordRules::Initialize();
        if (!CreateDataModule(dm)) return 0;
        RegisterAllWindows(launch);
        if (hooks.MoreWindows) hooks.MoreWindows(launch);
        main.reset(TForm::Create<TMainForm>(launch));
        if (!main->Started()) return 0;
        if (!ConnectDataModule(dm)) return 0;
        main->LoadRunContext();
        main->AboutForm = new TAboutForm(main.get());
        // The splash keeps painting while its time runs out; a slow start
        // has used it up already.
        while (splash->TimerEnabled()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        splash.reset();
        if (!RunEntryWindow(hooks.EntryWindows)) return 0;
        main->showMaximized();
        if (hooks.MainShown) hooks.MainShown(*main);
        if (!hooks.RunMessageLoop) return 0;
        // The main window is freed before the data module when the loop ends.
        const int code = QApplication::exec();
        main.reset();
        return code;
    } catch (...) {
        AppException::HandleCurrentException(main.get());
        return 1;
    }
}
