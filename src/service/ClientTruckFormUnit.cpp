/*
 * Ties the shared service record list to the second kind: the constructor passes that kind's
 * profile, and the overrides supply its editor, field settings and documents window.
 */
#include "ClientTruckFormUnit.h"

#include "EditClientTruckFormUnit.h"
#include "ServiceDocumentsUnit.h"
#include "ServiceFieldFormsUnit.h"

TClientTruckForm::TClientTruckForm(QWidget* owner) : TServiceRecordListForm(SecondKindProfile(), owner) {}

TEditServiceRecordForm* TClientTruckForm::NewEditor() { return TForm::Create<TEditClientTruckForm>(this); }

TServiceFieldSettingsForm* TClientTruckForm::NewSettings() { return new TSetClientTruckFieldForm(this); }

void TClientTruckForm::OpenFiles(const TAttachmentHandOver& handOver) { OpenClientTruckFiles(this, handOver); }
