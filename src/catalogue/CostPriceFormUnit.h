#pragma once

#include "framework/forms/FormUnit.h"

class QPushButton;
class TQXEdit;

// The small modal dialog in which a cost price is shown and, while its row
// is added or edited, typed: the caller sets the caption, the value and
// whether it may be changed, and reads the value back after OK. "确定" is
// also the cancel button (Esc).
class TCostPriceForm : public TForm {
    Q_OBJECT
public:
    explicit TCostPriceForm(QWidget* owner = nullptr);

    QString Value;
    bool Editable = false;

    TQXEdit* Edit_Cost;
    QPushButton* Button_Ok;

    void FormShow() override;
    void Button_OkClick();
};

class TQXQuery;

// The cost-price button of a selling-price field, for the editors and
// pickers of both catalogues and the sale editor: on an empty query the
// prompt `noRecord`; otherwise the dialog over the current row's cost
// column, changeable while the row is added or edited, written back on OK
// while it still is.
void EditCostPrice(QWidget* owner, TQXQuery& query, const QString& caption, const QString& noRecord,
                   const QString& column = QStringLiteral("COST_PRICE"));
