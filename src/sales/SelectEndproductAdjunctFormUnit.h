#pragma once

#include "SaleMoneyRules.h"

#include "framework/forms/QXAppPopFormUnit.h"

#include <QPointer>
#include <QString>

class QLabel;
class QLineEdit;
class TQXDBComboEdit;
class TQXDBEdit;
class TTreeNodePicker;

// The accessory lines of a sale as data: their descriptions, the rows of
// one sale with the type's name, the value rules and the statements.
namespace AdjunctLines {

extern const char* const kTable;  // "QX_CLIENT_BUY_ADJUNCT_TABLE"

// The 14 descriptions of the line grid, in its order.
TFieldsDataArray Fields();
// The lines of one sale by ADJUNCT_ORDER, ADJUNCT_TYPE_NAME beside the
// stored columns; the sale bound.
TSqlCondition SaleLines(const QString& saleRecordId);
// SELL_RECORD_ID, the creator and date, and ADJUNCT_ORDER counted within
// the sale (largest + 1, 1 for the first line).
TInsertDataArray Inserts(const QString& saleRecordId);
// (SELL_RECORD_ID, ADJUNCT_ORDER) unique: "已有该序号,序号重复", a taken
// number refused as it stands.
TCheckDataArray Checks();
// Every stored column, the row found by its old sale and number.
void SetStatements(db::UpdateSql* update);

}  // namespace AdjunctLines

// What an opening window hands over for the accessory lines of its
// current sale.
struct TSaleAdjunctsHandOver {
    // The opener's sale query on the sale: the lines' master, so their
    // changes follow the sale's status.
    TQXQuery* Sales = nullptr;
    bool MayChange = false;  // add, edit and delete
    bool MayPrint = false;
    // For printing only: the dataset whose current row is the sale and its
    // set-data line ("M,<form name>.Query"). Without it the print button
    // stays disabled.
    db::DataSet* SaleDataSet = nullptr;
    QString SaleDataSetLine;
};

// "产品配件资料录入编辑窗口": the accessory lines of one sale, listed,
// entered and printed, a modal pop-up.
class TSelectEndproductAdjunctForm : public TQXAppPopForm {
    Q_OBJECT
public:
    explicit TSelectEndproductAdjunctForm(QWidget* owner = nullptr);
    ~TSelectEndproductAdjunctForm() override;

    // ---- set by the opener -------------------------------------------------
    QString SaleRecordId;
    QString ProductName;
    QPointer<db::DataSet> SaleDataSet;
    QString SaleDataSetLine;

    QLabel* Label_ProductName;
    TQXDBComboEdit* QXDBComboEdit1;  // ADJUNCT_TYPE_NAME
    TQXDBComboEdit* QXDBComboEdit2;  // ADJUNCT_NAME
    TQXDBEdit* QXDBEdit1;            // ADJUNCT_NUMBER
    TQXDBEdit* QXDBEdit2;            // ADJUNCT_PRICE
    TQXDBEdit* QXDBEdit3;            // ADJUNCT_SELL_MONEY
    TQXDBEdit* QXDBEdit4;            // ADJUNCT_SERIAL_ID
    TQXDBComboEdit* QXDBComboEdit3;  // ADJUNCT_REPAIR_DATE
    TQXDBEdit* QXDBEdit5;            // ADJUNCT_ORDER
    TQXDBEdit* QXDBEdit6;            // NOTE

    // The header, and the lines of SaleRecordId opened.
    void LoadSaleAdjuncts();

    void FormCreate() override;
    void FormShow() override;
    void button_addClick() override;
    void button_editClick() override;
    void Button_PrintClick() override;

    void QXDBComboEdit1ButtonClick();
    void QXDBComboEdit2ButtonClick();
    void QXDBComboEdit2Select(bool& keepFocus);
    void QXDBComboEdit3ButtonClick();
    void QXDBComboEdit3Select(bool& keepFocus);

private:
    bool Editing() const;
    void PickAdjunct(bool& keepFocus);
    void BoxChanged(TAdjunctBox box, const QString& text);
    void LoadRules();
    QLineEdit* BoxOf(TAdjunctBox box) const;

    TForm* m_adjunctPicker = nullptr;
    TTreeNodePicker* m_typePicker = nullptr;
    TAdjunctMoneyRules m_rules;
    bool m_writing = false;
    QList<QObject*> m_hooks;
};

// Opens the lines of the hand-over's current sale: only while that query
// is browsing a sale; `caller` (may be null) is disabled until the window
// has gone, also after a failure.
void OpenSaleAdjuncts(QWidget* owner, QWidget* caller, const TSaleAdjunctsHandOver& handOver);
