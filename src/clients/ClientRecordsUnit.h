#pragma once

#include "ClientServices.h"

#include <QString>

#include <functional>

class QPushButton;
class QWidget;
class TQXChild;
class TQXQuery;

// The related-record buttons of the client windows as one table: what each
// button opens, the program whose browse right it needs (none for the
// documents and pictures, which take the caller's rights), and the prompt
// on an empty list (none: the button does nothing then).
namespace ClientRecords {

struct TButtonRule {
    TClientRecordKind Kind;
    QString Caption;
    QString Program;
    QString EmptyPrompt;
};

// The rule of a kind; the service-record kinds carry their title (the
// run context's, or the default) in caption, program and prompt.
TButtonRule Rule(TClientRecordKind kind);
// The chooser's two buttons: "电子文档" and "图片资料".
TButtonRule ChooserRule(TClientRecordKind kind);

// The call for the current client of `clients`, opened from `owner` by
// `button` with the caller's rights.
TClientRecordCall CurrentClientCall(QWidget* owner, TQXQuery* clients, const TQXRights& rights, QPushButton* button);

// Enables the button when the opener of its kind (or of either kind, for
// the list's document button that offers both) is registered.
void EnableForOpener(QPushButton* button, TClientRecordKind kind, bool eitherAttachment = false);

// Runs a button: on an empty list its prompt (if any) and nothing more;
// without the browse right of its program the refusal "您没有在程序"…"中的权限";
// otherwise the opener with the call `makeCall` builds, the program's
// rights in it. The button is disabled while the window is open and
// enabled again afterwards, also when the opening fails.
void Run(QPushButton* button, const TButtonRule& rule, bool listEmpty, TQXChild* child,
         const std::function<TClientRecordCall()>& makeCall);

}  // namespace ClientRecords
