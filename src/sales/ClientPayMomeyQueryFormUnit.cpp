/*
 * Names payments as the statistics subject and sends a group's rows to one kept list, filled
 * through its LoadPayments.
 */
#include "ClientPayMomeyQueryFormUnit.h"

#include "ShowClientPayMoneyFormUnit.h"

TClientPayMomeyQueryForm::TClientPayMomeyQueryForm(QWidget* owner)
    : TSaleStatisticsForm(SaleStatistics::TSubject::Payments, owner) {}

void TClientPayMomeyQueryForm::ShowRows(const QString& heading, const TSqlCondition& statement) {
    ShowList(m_rows, &TShowClientPayMoneyForm::LoadPayments, heading, statement, OnRowsList);
}
