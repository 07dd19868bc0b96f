#pragma once

#include "CatalogueProfileUnit.h"

#include "platform/bandreport/Report.h"

#include <functional>
#include <memory>

class QWidget;
class TPrevForm;
class TQXQuery;

// The catalogue's printed list: A4, 34 rows a page, the title and the
// company above the ruled columns 序号, type, name, 库存数量 and 销售价格, a
// summary "合计：" with the total stock, the standard footer. Its export
// writes the list under the same title, the cost columns only with the
// cost right, and one footer row with every total under its own column.
BandReport::Report CatalogueReportLayout(const TCatalogueProfile& profile);

// The preview over the list's rows as they are now, ready to show.
std::unique_ptr<TPrevForm> CataloguePrevForm(QWidget* owner, const TCatalogueProfile& profile, TQXQuery& list,
                                             bool costRight);

// Prepares the preview and shows it modally; `beforeShow` sees it first
// (tests, demonstrations).
void ShowCatalogueReport(QWidget* owner, const TCatalogueProfile& profile, TQXQuery& list, bool costRight,
                         const std::function<void(QWidget*)>& beforeShow = {});
