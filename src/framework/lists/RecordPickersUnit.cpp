/*
 * Helpers for record edit windows that work on the row a query is adding or editing. The pickers
 * first ask Editing and leave the row alone when it says no; otherwise they run a dialog and write
 * its result into the named field. They set the field only and do not post the row. RefuseBlank
 * and WithdrawFocusControl look at controls instead and need no query.
 */
#include "RecordPickersUnit.h"

#include "framework/forms/FormUnit.h"
#include "framework/search/SelectEditFormUnit.h"

#include "core/QXFun.h"
#include "core/QXQueryUnit.h"

#include <QLineEdit>

#include <memory>

namespace RecordPickers {

bool Editing(const TQXQuery* query) { return query && query->Active() && query->Editing(); }

void PickDateByButton(TQXQuery* query, QLineEdit* edit, const QString& column, const QString& today) {
    if (!Editing(query) || !edit) return;
    const QString date = QXFun::PickDate(edit->text(), today);
    if (!date.isEmpty()) query->FieldByName(column)->SetAsString(date);
}

void PickDateBySelect(TQXQuery* query, QLineEdit* edit, const QString& column, const QString& today,
                      bool& keepFocus) {
    // Text already in the control ends the call with keepFocus as it was. Only a cancelled picker
    // sets it, so the caller must start it at false.
    if (!Editing(query) || !edit || !edit->text().trimmed().isEmpty()) return;
    const QString date = QXFun::PickDate(edit->text(), today);
    if (date.isEmpty()) {
        keepFocus = true;
        return;
    }
    query->FieldByName(column)->SetAsString(date);
}

bool PickListValue(TQXQuery* query, const QString& column, const QString& caption, const QString& table) {
    if (!Editing(query)) return false;
    // The editor is owned here and must live until Value() has been read after the modal loop.
    std::unique_ptr<TSelectEditForm> editor(TForm::Create<TSelectEditForm>());
    editor->Configure(column, caption, table);
    editor->Query->OpenQuery();
    QXFun::ForceFocus(editor.get());
    if (editor->ShowModal() != mrOk) return true;
    query->FieldByName(column)->SetAsString(editor->Value());
    return false;
}

bool RefuseBlank(std::initializer_list<std::pair<QLineEdit*, QString>> required) {
    for (const auto& [control, caption] : required) {
        if (!control->text().trimmed().isEmpty()) continue;
        QXFun::ShowPrompt(QStringLiteral("必须输入") + caption);
        control->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
}

void WithdrawFocusControl(TCheckDataArray& checks, const QWidget* control) {
    if (!checks.empty() && control && checks[0].FocusControl == control) checks[0].FocusControl = nullptr;
}

}  // namespace RecordPickers
