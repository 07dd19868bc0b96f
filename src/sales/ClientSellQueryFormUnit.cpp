/*
 * Opens the sales behind a statistics group in a list window filled through LoadSales, and
 * registers both statistics windows under their launch names.
 */
#include "ClientSellQueryFormUnit.h"

#include "ClientPayMomeyQueryFormUnit.h"
#include "ShowClientEndproductFormUnit.h"

#include "framework/forms/LaunchTableUnit.h"

TClientSellQueryForm::TClientSellQueryForm(QWidget* owner)
    : TSaleStatisticsForm(SaleStatistics::TSubject::Sales, owner) {}

void TClientSellQueryForm::ShowRows(const QString& heading, const TSqlCondition& statement) {
    // m_rows travels with the loader, so repeated calls work on the same list window.
    ShowList(m_rows, &TShowClientEndproductForm::LoadSales, heading, statement, OnRowsList);
}

void RegisterSaleStatistics(TLaunchTable& table) {
    table.Register(QStringLiteral("ClientSellQueryForm"), &MakeLaunchedWindow<TClientSellQueryForm>);
    table.Register(QStringLiteral("ClientPayMomeyQueryForm"), &MakeLaunchedWindow<TClientPayMomeyQueryForm>);
}
