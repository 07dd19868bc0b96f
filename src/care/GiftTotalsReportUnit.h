#pragma once

#include "GiftTotalsRules.h"

#include "platform/bandreport/Report.h"

#include <QString>

#include <memory>

class QWidget;
class TPrevForm;
class TQXQuery;

// The two printed gift statistics: "礼品赠送数据统计报表" (by gift, stored
// margins "RepGiftSum") and "客户礼品赠送数据统计报表" (by client,
// "RepClientGiftSum"). A4 portrait; the title, the company and the
// condition line over the ruled columns; 33 total rows and the summary a
// page, the last page filled with ruled empty rows; the summary "合计："
// with the count, quantity and value totals in exact decimal, each with two
// decimals; the standard footer. A client name of 33 bytes or more prints
// in two lines at size 8, wrapped every 32 bytes.
BandReport::Report GiftTotalsReportLayout(GiftTotals::TGrouping grouping);
QString GiftTotalsReportTitle(GiftTotals::TGrouping grouping);

// The preview over the grouping's total rows as they are now, with the
// export of the grouping's columns and a totals row from the same pass,
// ready to show. `conditionLine` prints under the company.
std::unique_ptr<TPrevForm> GiftTotalsPrevForm(QWidget* owner, TQXQuery& totals, GiftTotals::TGrouping grouping,
                                              const QString& company, const QString& conditionLine);
