/*
 * Shows the second kind's records of one client in read-only mode, with that kind's editor and
 * document list; NewSettings in the header gives null, not a window.
 */
#include "SelectShowClientTruckFormUnit.h"

#include "EditClientTruckFormUnit.h"
#include "ServiceDocumentsUnit.h"

TSelectShowClientTruckForm::TSelectShowClientTruckForm(QWidget* owner)
    : TOneClientRecordsForm(SecondKindProfile(), TMode::ReadOnly, owner) {
    setObjectName(QStringLiteral("SelectShowClientTruckForm"));
}

TEditServiceRecordForm* TSelectShowClientTruckForm::NewEditor() { return TForm::Create<TEditClientTruckForm>(this); }

void TSelectShowClientTruckForm::OpenFiles(const TAttachmentHandOver& handOver) {
    OpenClientTruckFiles(this, handOver);
}
