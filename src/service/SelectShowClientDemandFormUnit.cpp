/*
 * Shows the first kind's records of one client in read-only mode, with that kind's editor and
 * document list; the header's NewSettings returns null instead of a settings window.
 */
#include "SelectShowClientDemandFormUnit.h"

#include "EditClientDemandFormUnit.h"
#include "ServiceDocumentsUnit.h"

TSelectShowClientDemandForm::TSelectShowClientDemandForm(QWidget* owner)
    : TOneClientRecordsForm(FirstKindProfile(), TMode::ReadOnly, owner) {
    setObjectName(QStringLiteral("SelectShowClientDemandForm"));
}

TEditServiceRecordForm* TSelectShowClientDemandForm::NewEditor() { return TForm::Create<TEditClientDemandForm>(this); }

void TSelectShowClientDemandForm::OpenFiles(const TAttachmentHandOver& handOver) {
    OpenClientDemandFiles(this, handOver);
}
