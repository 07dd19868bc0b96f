/*
 * Holds the one current input-method list, which tests can replace, and carries names between it,
 * RunContext and a form's controls.
 */
#include "InputMethodsUnit.h"

#include "core/RunContext.h"

#include <QWidget>

namespace {

std::unique_ptr<InputMethodList>& CurrentList() {
    static std::unique_ptr<InputMethodList> list = std::make_unique<InputMethodList>();
    return list;
}

}  // namespace

// The reference is valid only while that list stays installed or its replaced owner is kept.
const InputMethodList& InputMethods() { return *CurrentList(); }

std::unique_ptr<InputMethodList> SetInputMethodList(std::unique_ptr<InputMethodList> list) {
    auto old = std::move(CurrentList());
    CurrentList() = list ? std::move(list) : std::make_unique<InputMethodList>();
    return old;
}

void RecordActiveImeName() {
    const quintptr active = InputMethods().ActiveLayout();
    if (active == 0) return;
    // The loop does not stop at a match, so the last entry on a shared layout wins.
    for (const InputMethodList::Entry& e : InputMethods().Installed())
        if (e.Layout == active) RunContext.ImeName = e.Name;
}

void SetFormImeName(QWidget* form, const QString& name) {
    if (!form) return;
    for (QObject* child : form->findChildren<QObject*>())
        if (auto* carrier = dynamic_cast<TImeNameCarrier*>(child)) carrier->setImeName(name);
}
