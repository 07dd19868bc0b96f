#pragma once

#include "platform/bandreport/Report.h"

#include <QString>

#include <memory>

class QWidget;
class TPrevForm;
namespace db {
class DataSet;
}

// The printed sales of one client, RepQuerySellItem ("客户购买产品记录报表"):
// A4 landscape, 22 rows a page, the sales in their order with the totals
// of quantity, gross, discount, net, paid and owed amounts (and, for the
// export, cost money and profit) counted over every printed row.

struct TRepQuerySellItemHeader {
    QString Company;
    QString ClientId;
    QString ClientName;
};

// The layout; its totals are the ones the export footer takes too.
BandReport::Report RepQuerySellItemLayout();

// The ids of the eight totals, in the order above.
QStringList RepQuerySellItemTotals();

// The preview over `sales` with the spreadsheet export: 25 columns with the
// currency right, 22 without cost price, cost money and profit, the totals
// row from the same totals the summary prints, ready to show.
std::unique_ptr<TPrevForm> RepQuerySellItemPrevForm(QWidget* owner, db::DataSet& sales,
                                                    const TRepQuerySellItemHeader& header, bool currencyRight);
