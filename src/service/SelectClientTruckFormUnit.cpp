/*
 * Ties the one-client record window to the second kind in editable mode, and hands the base the
 * second kind's record editor, field settings window and document list when it asks for them.
 */
#include "SelectClientTruckFormUnit.h"

#include "EditClientTruckFormUnit.h"
#include "ServiceDocumentsUnit.h"
#include "ServiceFieldFormsUnit.h"

TSelectClientTruckForm::TSelectClientTruckForm(QWidget* owner)
    : TOneClientRecordsForm(SecondKindProfile(), TMode::Editable, owner) {
    setObjectName(QStringLiteral("SelectClientTruckForm"));
}

TEditServiceRecordForm* TSelectClientTruckForm::NewEditor() { return TForm::Create<TEditClientTruckForm>(this); }

TServiceFieldSettingsForm* TSelectClientTruckForm::NewSettings() { return new TSetClientTruckFieldForm(this); }

void TSelectClientTruckForm::OpenFiles(const TAttachmentHandOver& handOver) { OpenClientTruckFiles(this, handOver); }
