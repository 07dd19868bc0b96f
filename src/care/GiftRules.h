#pragma once

#include "core/QXFunRecords.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace db {
class UpdateSql;
}

// What the gift windows share without a window: the value arithmetic of
// price, quantity and value, the register's statement and sort orders, the
// status rule and the catalogue's stock value.
namespace GiftRules {

extern const char* const kNotGiven;  // "未赠送"
extern const char* const kGiven;     // "已赠送"
// The rights pair of the register and of the gifts of one client.
extern const char* const kGroup;    // "客户服务管理"
extern const char* const kProgram;  // "客户礼品赠送管理"
// The rights pair of the catalogue and its picker.
extern const char* const kCatalogueGroup;    // "基本数据录入编辑"
extern const char* const kCatalogueProgram;  // "礼品资料录入编辑"
// The region tree's top node.
extern const char* const kTopRegion;  // "G001"

// ---- records ------------------------------------------------------------------

// The caption of a client column (empty: the client field table has none).
using TClientCaption = std::function<QString(const QString& column)>;

// The register's 38 column slots, the first 22 in use: gift columns on "A",
// client columns on "B". A related client column (contact, phone, address)
// without a caption keeps its slot empty, so it is neither shown, searched
// nor printed.
TFieldsDataArray RegisterColumns(const TClientCaption& clientCaption);
// The register's 38 print slots: the first 21 columns above that have an
// entry, dataset "D", master and detail.
TPrintFieldsArray RegisterPrintFields(const TClientCaption& clientCaption);
// The 16 columns of the gifts of one client: price, quantity and value
// required there.
TFieldsDataArray ClientColumns();
// The 17 columns of the gift detail list behind a total row: the record's
// status, number, date, the client's number and name (captions from
// `clientCaption`), the gift, its amounts, note and audit, the record key
// hidden; read-only.
TFieldsDataArray DetailColumns(const TClientCaption& clientCaption);

// Insert rules: creator, creation date and gift date from the run context as
// it is now, "未赠送"; with the numbering switch also GIFT_ID, the year and an
// eight-digit serial.
TInsertDataArray Inserts(bool autoNumbering);
TEditDataArray Edits();
// GIFT_ID unique over all clients ("赠送编号重复").
TCheckDataArray Checks();
// Every column of the gift table, the row found by its old number and client.
void SetStatements(db::UpdateSql* update);
// The status columns only, the row found the same way.
void SetStatusStatements(db::UpdateSql* update);

// ---- value arithmetic --------------------------------------------------------

// The three boxes whose texts are kept consistent.
enum class TValueBox { Price, Number, Money };

// The texts of price, quantity and value and which of the quantity and value
// boxes has the focus. A change of a box's text applies the rules, chained
// until a write leaves a text as it was:
//   price changed (any cause)          -> value := round2(price x quantity)
//   quantity typed (quantity focused)  -> value := round2(price x quantity)
//   value typed (value focused)        -> price := round2(value / quantity),
//                                         or empty when quantity <= 0.
// Texts read through the money parser (no number: 0); written texts carry
// no trailing zeros, as the record's numeric column shows them. The rules
// act only while the record is being added or edited.
class TGiftValueArithmetic {
public:
    struct TTexts {
        QString Price;
        QString Number;
        QString Money;
        friend bool operator==(const TTexts&, const TTexts&) = default;
    };

    void Load(const TTexts& texts) { m_texts = texts; }
    const TTexts& Texts() const { return m_texts; }
    void SetEditing(bool editing) { m_editing = editing; }
    bool Editing() const { return m_editing; }

    void Enter(TValueBox box);
    void Leave(TValueBox box);
    bool QuantityFocused() const { return m_numberFocused; }
    bool ValueFocused() const { return m_moneyFocused; }

    // The box's text became `text`; returns the texts after the chain.
    const TTexts& Changed(TValueBox box, const QString& text);

    // round2 of the product and of the quotient, as the rules write them.
    static QString Product(const QString& price, const QString& number);
    static QString Quotient(const QString& money, const QString& number);

private:
    QString& TextOf(TValueBox box);

    TTexts m_texts;
    bool m_editing = false;
    bool m_numberFocused = false;
    bool m_moneyFocused = false;
};

// ---- the register's statement -----------------------------------------------

// The five sort orders offered ("按赠送日期排序" ...), each with its ORDER BY
// text; the first two follow the date-order switch.
struct TSortEntry {
    QString Caption;
    QString OrderBy;
};
QList<TSortEntry> SortEntries(bool dateDescending);
// The order used when the sort question is cancelled or never asked.
QString DefaultOrder();

// The condition a cancelled first search opens with: no row meets it.
QString NoRowCondition();

// The region part of a build: empty for the top node, otherwise the node and
// all its descendants on B.CLIENT_REGION_ID (bound values).
TSqlCondition RegionPart(const QString& selectedRegion);

// "SELECT" the columns in their order "FROM" the join of gifts (A) and
// clients (B): a client column from B, the region name by a sub-select,
// every other from A. A grid shows the columns in the order the statement
// returns them.
QString JoinedSelect(const QStringList& columns);

// The register's statement: the join of gifts (A) and clients (B), the
// search condition and the region part joined by " AND ", then the order;
// the client's region name rides along as CLIENT_REGION_NAME.
TSqlCondition RegisterStatement(const TSqlCondition& findCondition, const QString& selectedRegion,
                                const QString& sortOrder);

// ---- status -----------------------------------------------------------------

// The status to write when the user chose `chosen` for a record carrying
// `current`: nothing when they are the same or the choice is not one of the
// two statuses.
std::optional<QString> StatusChange(const QString& current, const QString& chosen);
// Whether a record may be edited or deleted: only "未赠送" (and the base
// window's "未审核", which gifts never carry) is in the edit-allowed list,
// so "已赠送" is frozen until set back.
QStringList EditAllowedStatuses();
bool MayEditOrDelete(const QString& status);
// The status preselected for a record by the one-client window: the other one.
QString OtherStatus(const QString& current);

// The row colours: the one-client window paints every record not yet
// "已赠送" 152/252/224 with black text (green text 57/180/16 when selected);
// the register paints "未赠送" records 255/210/255 (that colour goes to the
// text when selected).
struct TRowColour {
    QColor Background;  // invalid: the grid's own
    QColor Text;        // invalid: the grid's own
    friend bool operator==(const TRowColour&, const TRowColour&) = default;
};
TRowColour ClientRowColour(const QString& status, bool selected);
TRowColour RegisterRowColour(const QString& status, bool selected);

// ---- catalogue --------------------------------------------------------------

// The catalogue's columns (name, price, stock, the stock value when asked,
// note, audit); the picker has them without the stock value.
TFieldsDataArray CatalogueColumns(bool withStockValue);
// Creator and creation date from the run context as it is now.
TInsertDataArray CatalogueInserts();
// GIFT_NAME unique ("已有该名称的礼品,礼品名称重复").
TCheckDataArray CatalogueChecks();
// Every stored column, the row found by its old name.
void SetCatalogueStatements(db::UpdateSql* update);

// The picker's rows: every catalogue gift whose name contains the filter as
// text ("%" and "_" match themselves), or all for an empty filter, by name.
TSqlCondition PickerStatement(const QString& filter);

// The stock value round2(price x stock), empty when either text is.
QString StockValue(const QString& priceText, const QString& stockText);

}  // namespace GiftRules
