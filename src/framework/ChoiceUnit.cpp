/*
 * Shows a modal window of radio buttons and returns the number of the option chosen, or 0 when the
 * window is not accepted. The public functions differ in the number of options, the form class and
 * the preset; each hands these to RunChoice, which builds the form, fills it and runs it.
 */
#include "ChoiceUnit.h"

#include "SelectItemFormUnit.h"
#include "SelectItemQueryFormUnit.h"

#include "core/QXFun.h"

#include <QTimer>

namespace {

// Shows a choice window without an owner, focused even when another
// program is in front; preset 0 checks nothing.
template <typename Form>
int RunChoice(const QStringList& options, int preset, const QString& caption) {
    Form form;
    for (const QString& o : options) form.RadioGroup->AddItem(o);
    // Presets count from 1 and item indexes from 0: preset 2 checks index 1, and preset 0 becomes
    // -1, which checks nothing.
    form.RadioGroup->setItemIndex(preset - 1);
    form.setWindowTitle(caption);
    // The timer waits for the event loop that exec() starts, so the focus is set on a window
    // already shown.
    QTimer::singleShot(0, &form, [&form] { QXFun::ForceFocus(&form); });
    return form.exec() == QDialog::Accepted ? form.ChosenNumber() : 0;
}

}  // namespace

int ChooseOneOf2(int preset, const QString& option1, const QString& option2, const QString& caption) {
    return RunChoice<TSelectItemForm>({option1, option2}, preset, caption);
}

int ChooseOneOf3(int preset, const QString& option1, const QString& option2, const QString& option3,
                 const QString& caption) {
    return RunChoice<TSelectItemForm>({option1, option2, option3}, preset, caption);
}

// Opens with nothing checked, whatever number the caller passes first.
int ChooseOneOf4(int, const QString& option1, const QString& option2, const QString& option3,
                 const QString& option4, const QString& caption) {
    return RunChoice<TSelectItemForm>({option1, option2, option3, option4}, 0, caption);
}

int ChooseOneOf5(int preset, const QString& option1, const QString& option2, const QString& option3,
                 const QString& option4, const QString& option5, const QString& caption) {
    return RunChoice<TSelectItemForm>({option1, option2, option3, option4, option5}, preset, caption);
}

int ChooseOneOf6(const QString& option1, const QString& option2, const QString& option3, const QString& option4,
                 const QString& option5, const QString& option6, const QString& caption) {
    return RunChoice<TSelectItemForm>({option1, option2, option3, option4, option5, option6}, 0, caption);
}

// The query variants use their own form class and open with the first option checked.
int ChooseQueryOf2(const QString& option1, const QString& option2, const QString& caption) {
    return RunChoice<TSelectItemQueryForm>({option1, option2}, 1, caption);
}

int ChooseQueryOf3(const QString& option1, const QString& option2, const QString& option3, const QString& caption) {
    return RunChoice<TSelectItemQueryForm>({option1, option2, option3}, 1, caption);
}

int ChooseQueryOf4(const QString& option1, const QString& option2, const QString& option3, const QString& option4,
                   const QString& caption) {
    return RunChoice<TSelectItemQueryForm>({option1, option2, option3, option4}, 1, caption);
}
