/*
 * Opens the shared record editor on the first kind's profile, under its own object name.
 */
#include "EditClientDemandFormUnit.h"

TEditClientDemandForm::TEditClientDemandForm(QWidget* owner) : TEditServiceRecordForm(FirstKindProfile(), owner) {
    setObjectName(QStringLiteral("EditClientDemandForm"));
}
