#pragma once

#include "CatalogueProfileUnit.h"

#include "framework/forms/QXBasePopEditShowFormUnit.h"

#include <QMetaObject>

#include <functional>

class QGridLayout;
class QLabel;
class QLineEdit;
class TQXDataSource;
class TQXQuery;
class TQXDBComboEdit;
class TQXDBEdit;
class TTreeNodePicker;

// The edits of one catalogue record, shared by the editor and the picker,
// put into `grid` from `row` on: name; selling price (its button the cost
// price) and stock; the warranty where the catalogue keeps one; the note.
struct TCatalogueEdits {
    TQXDBEdit* Name = nullptr;
    TQXDBComboEdit* SellPrice = nullptr;
    TQXDBEdit* Store = nullptr;
    TQXDBComboEdit* Warranty = nullptr;
    TQXDBEdit* Note = nullptr;
    // The buttons' and the warranty's Enter handlers, guarded by `owner`.
    void Connect(QWidget* owner, const std::function<void()>& cost, const std::function<void()>& warranty,
                 const std::function<void(bool&)>& warrantyEnter) const;
};
TCatalogueEdits AddCatalogueEdits(QWidget* panel, QGridLayout* grid, int row, TQXDataSource* ds,
                                  const TCatalogueProfile& profile);
// The selling price's button by the cost right: 19 pixels wide with it,
// hidden and 0 wide without; no state of the row switches it.
void ApplyCostButton(TQXDBComboEdit* sellPrice, bool costRight);

// The warranty's pick list, only while the row is added or edited; true
// when a phrase was chosen and written into the row.
namespace CatalogueWarranty {
// By the button: always.
bool ByButton(TQXQuery* query, const TCatalogueProfile& profile);
// By Enter: only on an empty (trimmed) field, and then Enter stays.
bool ByEnter(TQXQuery* query, const QLineEdit* edit, const TCatalogueProfile& profile, bool& keepFocus);
}  // namespace CatalogueWarranty

// The modal editor of one catalogue record, over the list window's own
// query: it adds, edits, deletes and steps through the list's rows, so
// every change shows in the list at once. The header line shows the path
// of the current row's type; "产品类别" (F11) gives the row being edited
// another type through the list's picker; the selling price's button opens
// the cost price, for users with the cost right only.
class TEditCatalogueForm : public TQXBasePopEditShowForm {
    Q_OBJECT
public:
    TEditCatalogueForm(const TCatalogueProfile& profile, QWidget* owner = nullptr);
    ~TEditCatalogueForm() override;

    const TCatalogueProfile& Profile() const { return m_profile; }

    // ---- set by the opener ------------------------------------------------------
    TTreeNodePicker* TypePicker = nullptr;
    bool AddOnShow = false;
    bool EditOnShow = false;

    QLabel* Label_Path;
    TQXDBEdit* QXDBEdit_NAME;
    TQXDBComboEdit* QXDBComboEdit_SELL_PRICE;
    TQXDBEdit* QXDBEdit_STORE_NUMBER;
    TQXDBEdit* QXDBEdit_NOTE;
    // The warranty phrase, where the catalogue keeps one.
    TQXDBComboEdit* QXDBComboEdit_REPAIR_DATE = nullptr;

    void FormShow() override;
    void Button_addClick() override;
    void button_editClick() override;
    void button_deleteClick() override;
    void button_cancelClick() override;
    void button_closeClick() override;
    void button1_firstClick() override;
    void button1_priorClick() override;
    void button1_nextClick() override;
    void button1_lastClick() override;
    // "产品类别": another type for the row being added or edited.
    void Button_PrintClick() override;
    void CostPriceButtonClick();
    // The selling price's button by the handed cost right: 19 pixels wide
    // with it, hidden and 0 wide without.
    void ApplyCostRight();
    void ShowTypePath();
    // The warranty's pick list, only while the row is added or edited: by
    // the button always, by Enter only on an empty field.
    void WarrantyButtonClick();
    void WarrantySelect(bool& keepFocus);

private:
    void FollowState();

    TCatalogueProfile m_profile;
    QMetaObject::Connection m_stateLink;
};

// "产品资料录入编辑窗口": the product editor.
class TEditEndProductForm : public TEditCatalogueForm {
    Q_OBJECT
public:
    explicit TEditEndProductForm(QWidget* owner = nullptr);
};

// "配件资料录入编辑窗口": the accessory editor, with the warranty field.
class TEditAdjunctForm : public TEditCatalogueForm {
    Q_OBJECT
public:
    explicit TEditAdjunctForm(QWidget* owner = nullptr);
};
