/*
 * Opens the shared record editor on the second kind's profile, under its own object name.
 */
#include "EditClientTruckFormUnit.h"

TEditClientTruckForm::TEditClientTruckForm(QWidget* owner) : TEditServiceRecordForm(SecondKindProfile(), owner) {
    setObjectName(QStringLiteral("EditClientTruckForm"));
}
