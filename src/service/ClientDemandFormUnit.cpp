/*
 * Ties the shared service record list to the first kind: the constructor passes that kind's
 * profile, and the overrides supply its editor, field settings and documents window.
 */
#include "ClientDemandFormUnit.h"

#include "EditClientDemandFormUnit.h"
#include "ServiceDocumentsUnit.h"
#include "ServiceFieldFormsUnit.h"

TClientDemandForm::TClientDemandForm(QWidget* owner) : TServiceRecordListForm(FirstKindProfile(), owner) {}

TEditServiceRecordForm* TClientDemandForm::NewEditor() { return TForm::Create<TEditClientDemandForm>(this); }

TServiceFieldSettingsForm* TClientDemandForm::NewSettings() { return new TSetClientDemandFieldForm(this); }

void TClientDemandForm::OpenFiles(const TAttachmentHandOver& handOver) { OpenClientDemandFiles(this, handOver); }
