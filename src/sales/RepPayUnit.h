#pragma once

#include "platform/bandreport/Report.h"

#include <QString>

#include <memory>

class QWidget;
class TPrevForm;
namespace db {
class DataSet;
}

// The printed payments of one sale, RepPay ("产品销售收款记录"), on the paper
// the setting RepPay names: 1 A5 landscape (13 rows a page), 2 a page of
// 210 x 140 mm (12 rows), anything else, missing or not a whole number, A4
// portrait (36 rows). The preview's "打印设置" offers the three and stores
// the new choice under the same name.

enum class TRepPayPaper { A4 = 0, A5Landscape = 1, Custom = 2 };

// The paper the setting RepPay holds now.
TRepPayPaper RepPayPaper();

// The layout on a paper: rows per page, frame and footer heights (given in
// 96-dpi pixels: 926/44, 352/54, 326/50) by paper.
BandReport::Report RepPayLayout(TRepPayPaper paper);

// Whose payments are printed: those of one sale (the header line with the
// sale's amounts) or of one client (the client alone).
enum class TRepPayOf { Sale, Client };

// The header line of the client and the sale.
struct TRepPayHeader {
    QString ClientNumber;
    QString ClientName;
    QString RealMoney;
    QString PayMoney;
};

// The preview of the payments of `payments` (from its first row), with the
// export of the fourteen columns and its totals row, ready to show. Of a
// sale the export has the amount fourth ("合计：" under 帐款名称, the total
// under 付款金额), of a client the bill number fourth and the amount fifth
// ("合计：" under 票据编号).
std::unique_ptr<TPrevForm> RepPayPrevForm(QWidget* owner, db::DataSet& payments, const QString& company,
                                          const TRepPayHeader& header, TRepPayPaper paper,
                                          TRepPayOf of = TRepPayOf::Sale);
