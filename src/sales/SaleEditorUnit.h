#pragma once

#include "SaleMoneyRules.h"

#include <QFrame>
#include <QList>
#include <QPointer>

class QLineEdit;
class TEmployeePicker;
class TForm;
class TQXDataSource;
class TQXDBComboEdit;
class TQXDBEdit;
class TQXLDBComboEdit;
class TQXQuery;
class TTreeNodePicker;

// The editor of one sale that both sale windows show over their query: the
// fifteen boxes in tab order, the money rules kept by TSaleMoneyRules (the
// boxes only forward their changes, entries and exits), and the picks of
// product, type, date, salesperson and cost price. The pickers are the
// opener's, made by it and kept; a picker not handed leaves its button
// doing nothing. Every pick acts only while the sale is added or edited.
class TSaleEditPanel : public QFrame {
    Q_OBJECT
public:
    explicit TSaleEditPanel(QWidget* parent);
    ~TSaleEditPanel() override;

    // Binds the boxes to the window's data source over its sale query.
    void Bind(TQXQuery* query, TQXDataSource* source);

    // The product picker (CreateEndproductPicker), the product type picker
    // (CreateEndproductTypePicker) and the employee picker, shown in its
    // department mode.
    void SetProductPicker(TForm* picker);
    void SetTypePicker(TTreeNodePicker* picker);
    void SetEmployeePicker(TEmployeePicker* picker);
    // The window's currency right: the cost-price button is there only with
    // it (applied again at every state change of the data source).
    void SetCostRight(bool on);

    TQXDBComboEdit* QXDBComboEdit8;   // SELL_DATE
    TQXDBComboEdit* QXDBComboEdit9;   // ENDPRODUCT_TYPE_NAME
    TQXDBComboEdit* QXDBComboEdit4;   // ENDPRODUCT_NAME
    TQXDBComboEdit* QXDBComboEdit11;  // ENDPRODUCT_SELL_PRICE
    TQXDBEdit* QXDBEdit3;             // ENDPRODUCT_SELL_NUMBER
    TQXDBEdit* QXDBEdit10;            // ENDPRODUCT_SELL_MONEY
    TQXLDBComboEdit* QXDBEdit14;      // ENDPRODUCT_KICKBACK_PER
    TQXDBEdit* QXDBEdit2;             // ENDPRODUCT_KICKBACK_MONEY
    TQXDBEdit* QXDBEdit1;             // ENDPRODUCT_REAL_MONEY
    TQXDBEdit* QXDBEdit4;             // ENDPRODUCT_PAY_MONEY
    TQXDBEdit* QXDBEdit5;             // ENDPRODUCT_OWE_MONEY
    TQXDBEdit* QXDBEdit7;             // ENDPRODUCT_SERIAL_ID
    TQXDBEdit* QXDBEdit6;             // SELL_ID
    TQXDBComboEdit* QXDBComboEdit12;  // SELL_EMPLOYEE_NAME
    TQXDBEdit* QXDBEdit15;            // NOTE

    void QXDBComboEdit4ButtonClick();
    void QXDBComboEdit9ButtonClick();
    void QXDBComboEdit8ButtonClick();
    void QXDBComboEdit8Select(bool& keepFocus);
    void QXDBComboEdit11ButtonClick();
    void QXDBComboEdit12ButtonClick();

    const TSaleMoneyRules& Rules() const { return m_rules; }

private:
    bool Editing() const;
    void PickProduct();
    void BoxChanged(TSaleBox box, const QString& text);
    // What the money boxes show, for the rules to start from.
    void LoadRules();
    QLineEdit* BoxOf(TSaleBox box) const;
    void ApplyCostRight();

    QPointer<TQXQuery> m_query;
    QPointer<TQXDataSource> m_source;
    QPointer<TForm> m_productPicker;
    TTreeNodePicker* m_typePicker = nullptr;
    // The type picker's object, to know when it has gone.
    QPointer<QObject> m_typePickerObject;
    QPointer<TEmployeePicker> m_employeePicker;
    bool m_costRight = false;
    TSaleMoneyRules m_rules;
    bool m_writing = false;
    QList<QObject*> m_hooks;
};
