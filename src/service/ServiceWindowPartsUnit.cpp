/*
 * Drives one paint, one dialog or one hand-over per call from the data sets and rights passed in,
 * and keeps no state of its own. Both dialogs follow one order: the form is filled, the hook sees
 * it filled, then it is shown modally and destroyed once the call is over. A refusal shows a
 * prompt and answers false before a form is built or the hand-over is written.
 */
#include "ServiceWindowPartsUnit.h"

#include "EditServiceRecordFormUnit.h"
#include "ServiceDocumentsUnit.h"
#include "ServiceFieldFormsUnit.h"

#include "core/QXFun.h"
#include "core/QXQueryUnit.h"
#include "framework/grid/QXNDBGridUnit.h"

#include <QPainter>

namespace ServiceWindows {

namespace {
const QColor kUnverifiedColour(255, 210, 255);
}  // namespace

void PaintUnverified(TQXNDBGrid* grid, db::DataSet* records, QPainter* canvas, TGridDrawState state) {
    const int row = grid->PaintingRow();
    const db::Field* status = records->FindField(QStringLiteral("STATUS"));
    // A row below 0, no STATUS column or another status leaves the canvas as it was. The value is
    // read by row number, so the current record need not be the painted one.
    if (row < 0 || !status || records->ValueAt(row, status->Index()).toString() != u"未审核") return;
    // Under the selection only the text turns pink; the brush is left alone so the highlight
    // stays.
    if (state & gdSelected) {
        canvas->setPen(kUnverifiedColour);
    } else {
        canvas->setBrush(kUnverifiedColour);
        canvas->setPen(grid->palette().color(QPalette::WindowText));
    }
}

void ShowEditor(std::unique_ptr<TEditServiceRecordForm> editor, const TEditorCall& call,
                const std::function<void(TEditServiceRecordForm*)>& hook) {
    RefreshToday();
    editor->DataSet = call.Records;
    editor->FieldsQuery = call.Fields;
    editor->ClientFieldsQuery = call.ClientFields;
    // With no client given, the form keeps its own defaults for both members.
    if (call.Client) {
        editor->ClientData = call.Client;
        editor->ClientButtonShown = false;
    }
    editor->Rights = call.Rights;
    editor->AddOnShow = call.Add;
    editor->EditOnShow = call.Edit;
    editor->CheckData = call.Records->CheckData();
    if (hook) hook(editor.get());
    QXFun::ForceFocus(editor.get());
    editor->ShowModal();
}

bool RunSettings(const std::function<TServiceFieldSettingsForm*()>& create, db::DataSet* fields,
                 const std::function<void(TServiceFieldSettingsForm*)>& hook) {
    if (!RunContext.IsAdministrator) {
        QXFun::ShowPrompt(QStringLiteral("只有系统管理员才能设置"));
        return false;
    }
    std::unique_ptr<TServiceFieldSettingsForm> settings(create());
    settings->FieldQuery = fields;
    if (hook) hook(settings.get());
    QXFun::ForceFocus(settings.get());
    settings->exec();
    // Read after the modal loop ends, while the form still exists. A refused user gets false too,
    // the same as no change.
    return settings->FieldsChanged;
}

bool DocumentsHandOver(const TRecordKindProfile& profile, db::DataSet* records, const QString& clientId,
                       const QString& clientName, const TQXRights& rights, bool mayChange, TAttachmentHandOver& handOver) {
    const QString title = RecordKind::Title(profile);
    // A data set that is not open counts as empty, and handOver is left untouched.
    if (!records->Active() || records->IsEmpty()) {
        QXFun::ShowPrompt(QStringLiteral("没有") + title + QStringLiteral("记录,不能有") + title +
                          QStringLiteral("电子文档"));
        return false;
    }
    handOver.OwnerId = records->FieldByName(profile.KeyColumn)->AsString();
    handOver.HeaderTexts = KindFileHeader(records->FieldByName(profile.NumberColumn)->AsString(), clientId, clientName);
    handOver.MayChange = mayChange;
    handOver.MayPrint = rights.Print;
    handOver.MayVerify = rights.Verify;
    return true;
}

}  // namespace ServiceWindows
