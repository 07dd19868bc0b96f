/*
 * Runs the shared statistics window on the first kind's profile and supplies the matching records
 * list.
 */
#include "ClientDemandQueryFormUnit.h"

#include "SelectShowClientDemandFormUnit.h"

TClientDemandQueryForm::TClientDemandQueryForm(QWidget* owner) : TServiceStatisticsForm(FirstKindProfile(), owner) {}

TOneClientRecordsForm* TClientDemandQueryForm::NewRecordsList() {
    return TForm::Create<TSelectShowClientDemandForm>(this);
}
