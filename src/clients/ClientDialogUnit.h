#pragma once

#include "core/QXFun.h"
#include "core/RunContext.h"
#include "framework/search/FixedDialogUnit.h"

// The small modal dialogs of the clients module.
class TClientDialog : public TFixedDialog {
    Q_OBJECT
public:
    using TFixedDialog::TFixedDialog;
};

// The run context's edit colour as the control's colour and its focus
// colour on focus.
template <class Control>
void SetRunContextColours(Control* control) {
    control->setColor(QXFun::ColorFromRef(RunContext.EditColor));
    control->setColorOnFocus(QXFun::ColorFromRef(RunContext.FocusColor));
}
