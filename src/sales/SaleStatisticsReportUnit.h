#pragma once

#include "SaleStatisticsUnit.h"

#include "platform/bandreport/Report.h"

#include <QString>

#include <memory>

class QWidget;
class TPrevForm;
class TQXQuery;

// The printed sales and payment statistics: per grouping the report of its
// name (RepSumMoney, RepSumClient, RepSumEmployee; they key the stored
// margins), A4 portrait, the company, the title and the condition line over
// the ruled columns, 34 rows a page (the payment dates and collectors in
// two record columns of 34, the heads repeated), the summary "合计：" with
// the totals of what the rows print (quantities and counts plain, amounts
// behind "￥"), the standard footer. A client name of 24 bytes or more
// prints wrapped every 23 bytes in size 8 on a taller cell, every line of
// it (smaller where three lines must fit).
struct TStatisticsPrint {
    SaleStatistics::TSubject Subject;
    SaleStatistics::TGrouping Grouping;
    ClientCaptions::TFieldRows ClientFields;
    bool CurrencyRight = false;
    QString Company;
    QString ConditionLine;
};
BandReport::Report SaleStatisticsReportLayout(SaleStatistics::TSubject subject, SaleStatistics::TGrouping grouping);

// The preview over the grouping's rows as they are now, with the export of
// the grouping's columns and a totals row from the same pass; the margin
// settings for the one-column reports only.
std::unique_ptr<TPrevForm> SaleStatisticsPrevForm(QWidget* owner, TQXQuery& sums, const TStatisticsPrint& print);
