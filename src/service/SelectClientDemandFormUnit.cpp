/*
 * Ties the one-client record window to the first kind in editable mode and supplies what differs
 * by kind: the record editor, the field settings window and the document list, each handed this
 * window.
 */
#include "SelectClientDemandFormUnit.h"

#include "EditClientDemandFormUnit.h"
#include "ServiceDocumentsUnit.h"
#include "ServiceFieldFormsUnit.h"

TSelectClientDemandForm::TSelectClientDemandForm(QWidget* owner)
    : TOneClientRecordsForm(FirstKindProfile(), TMode::Editable, owner) {
    setObjectName(QStringLiteral("SelectClientDemandForm"));
}

TEditServiceRecordForm* TSelectClientDemandForm::NewEditor() { return TForm::Create<TEditClientDemandForm>(this); }

TServiceFieldSettingsForm* TSelectClientDemandForm::NewSettings() { return new TSetClientDemandFieldForm(this); }

void TSelectClientDemandForm::OpenFiles(const TAttachmentHandOver& handOver) { OpenClientDemandFiles(this, handOver); }
