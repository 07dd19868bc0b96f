#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

// What the windows ask of the desktop: a file to open or to save to, and a
// link to open. Tests put their own answers in place.

enum class TFileChoiceKind { Open, Save };

struct TFileChoice {
    TFileChoiceKind Kind = TFileChoiceKind::Open;
    QWidget* Owner = nullptr;
    QString Caption;
    // "Description (*.a *.b)", entries separated by ";;".
    QString Filter;
    // The file proposed (save) or the folder to start in.
    QString Proposed;
    // Save: whether the dialog asks before an existing file is replaced.
    bool AskOverwrite = true;
};

// The chosen file's path; empty when the user cancelled.
using TFileChooser = std::function<QString(const TFileChoice&)>;
// Installs a chooser and returns the one it replaces; an empty one puts the
// file dialogs back.
TFileChooser SetFileChooser(TFileChooser chooser);
QString ChooseFile(const TFileChoice& choice);

// True when the desktop took the link.
using TUrlOpener = std::function<bool(const QUrl&)>;
TUrlOpener SetUrlOpener(TUrlOpener opener);
bool OpenUrl(const QUrl& url);
