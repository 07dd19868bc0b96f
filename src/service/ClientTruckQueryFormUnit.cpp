/*
 * Runs the shared statistics window on the second kind's profile and supplies the matching records
 * list.
 */
#include "ClientTruckQueryFormUnit.h"

#include "SelectShowClientTruckFormUnit.h"

TClientTruckQueryForm::TClientTruckQueryForm(QWidget* owner) : TServiceStatisticsForm(SecondKindProfile(), owner) {}

TOneClientRecordsForm* TClientTruckQueryForm::NewRecordsList() {
    return TForm::Create<TSelectShowClientTruckForm>(this);
}
