/*
 * Routes file choices and link opening through two replaceable functions. Each is held in a
 * function-local static that starts empty, and while it is empty the call goes to Qt's file
 * dialogs or desktop services.
 */
#include "DesktopServicesUnit.h"

#include <QDesktopServices>
#include <QFileDialog>

namespace {
TFileChooser& Chooser() {
    static TFileChooser chooser;
    return chooser;
}
TUrlOpener& Opener() {
    static TUrlOpener opener;
    return opener;
}
}  // namespace

TFileChooser SetFileChooser(TFileChooser chooser) {
    TFileChooser old = std::move(Chooser());
    Chooser() = std::move(chooser);
    return old;
}

QString ChooseFile(const TFileChoice& choice) {
    // An installed chooser gets the whole request, and its answer is returned unchanged.
    if (Chooser()) return Chooser()(choice);
    if (choice.Kind == TFileChoiceKind::Save)
        return QFileDialog::getSaveFileName(choice.Owner, choice.Caption, choice.Proposed, choice.Filter, nullptr,
                                            choice.AskOverwrite ? QFileDialog::Options()
                                                                : QFileDialog::DontConfirmOverwrite);
    return QFileDialog::getOpenFileName(choice.Owner, choice.Caption, choice.Proposed, choice.Filter);
}

TUrlOpener SetUrlOpener(TUrlOpener opener) {
    TUrlOpener old = std::move(Opener());
    Opener() = std::move(opener);
    return old;
}

bool OpenUrl(const QUrl& url) {
    if (Opener()) return Opener()(url);
    // These checks guard only the desktop call; an installed opener also receives empty or invalid
    // links.
    return url.isValid() && !url.isEmpty() && QDesktopServices::openUrl(url);
}
