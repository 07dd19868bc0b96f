#pragma once

#include "core/QXFunRecords.h"

#include <QList>
#include <QString>

// The search-dialog fields the sale statistics windows build alike, each
// over its own alias of the sale table ("A" or "B"): the client entries as
// sub-selects over the client table that carry that alias in their text,
// the region and phone entries the pop-ups tell by their text, the people
// who checked, filed and changed the sale, and which picker a pop-up runs.
namespace SaleSearch {

// A searched field: `name` read through `alias` (none for a client
// sub-select, which names its own), with a box `width` where one is given.
TFieldsData Searched(const QString& name, const QString& caption, const char* kind, const char* findKind,
                     const char* alias = "", int width = 0);

// "<sale>.CLIENT_RECORD_ID IN(SELECT CLIENT_RECORD_ID FROM QX_CLIENT_TABLE
// WHERE": the region pop-up's condition follows it.
QString RegionInSelect(const char* saleAlias);
// The same over one client column: the dialog adds the comparison and
// closes the sub-select.
QString ClientIn(const char* saleAlias, const char* column);
// The phone entry's sub-select, the client table named kPhoneClientAlias
// inside it so the phone condition is read from the client.
inline constexpr const char* kPhoneClientAlias = "C";
QString PhoneInSelect(const char* saleAlias);

// 审核, 建档 and 修改: the person (T) and the date (D) of each, through
// `alias`.
QList<TFieldsData> People(const char* alias);

// The pickers both windows' pop-ups run, and those each window adds.
enum class TPicker { None, Region, Phone, Product, Employee, Adjunct, RepairPeriod };
// Region, phone (by the entries over `saleAlias`), product or employee;
// None for any other field.
TPicker PickerFor(const QString& fieldName, const char* saleAlias);

}  // namespace SaleSearch
