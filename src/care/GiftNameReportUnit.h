#pragma once

#include "platform/bandreport/Report.h"

#include <memory>

class QWidget;
class TPrevForm;
class TQXQuery;

// The catalogue's printed list "礼品资料报表": A4 portrait, the ruled
// columns 序号, 礼品名称, 礼品单价 and 库存数量 under the title and the
// company, 33 rows and the summary "合计：" with the stock total a page,
// the standard footer. Its export lists name, stock, price and stock value
// with a totals row from the same pass.
BandReport::Report GiftNameReportLayout();

// The preview over the catalogue's rows as they are now, ready to show.
std::unique_ptr<TPrevForm> GiftNamePrevForm(QWidget* owner, TQXQuery& catalogue);
