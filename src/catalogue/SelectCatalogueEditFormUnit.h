#pragma once

#include "CatalogueProfileUnit.h"

#include "framework/forms/QXAppPopFormUnit.h"
#include "framework/trees/TreeWindowUnit.h"

class TFindSimpleFormDialog;
class TQXDBComboEdit;
class TQXDBEdit;
class TQXTreeView;

namespace CatalogueList {
// The picker's rows: the catalogue's columns with the type's name, no
// stock values.
QString PickerSource(const TCatalogueProfile& profile);
// The picker's descriptions: the stock required, the cost column shown
// only with the cost right, the warranty searched by its phrase list.
TFieldsDataArray PickerFields(const TCatalogueProfile& profile, bool costRight);
}  // namespace CatalogueList

// The modal picker of a catalogue record for the sale windows: the type
// tree on the left, the records of the selected type and every type below
// it, and an edit panel in which a missing record is added, corrected or
// deleted on the spot. One instance serves its caller for the caller's
// life; every showing reads the rights and the cost visibility again, and
// the list is read again only for another node.
class TSelectCatalogueEditForm : public TQXAppPopForm {
    Q_OBJECT
public:
    TSelectCatalogueEditForm(const TCatalogueProfile& profile, QWidget* owner = nullptr);
    ~TSelectCatalogueEditForm() override;

    const TCatalogueProfile& Profile() const { return m_profile; }
    const QString& NodeId() const { return m_selected.Id; }

    QFrame* Panel_Tree = nullptr;
    TQXTreeView* QXTreeView = nullptr;
    TQXDBEdit* QXDBEdit_NAME;
    TQXDBComboEdit* QXDBComboEdit_SELL_PRICE;
    TQXDBEdit* QXDBEdit_STORE_NUMBER;
    TQXDBEdit* QXDBEdit_NOTE;
    TQXDBComboEdit* QXDBComboEdit_REPAIR_DATE = nullptr;
    TFindSimpleFormDialog* FindSimpleFormDialog;

    void FormCreate() override;
    void FormShow() override;
    void button_addClick() override;
    void button_findClick() override;
    void button_OkClick() override;
    void DBGridDblClick() override { button_OkClick(); }
    void CostPriceButtonClick();
    void WarrantyButtonClick();
    void WarrantySelect(bool& keepFocus);
    // Reads the list for the selected node unless it was read for it.
    void BuildQuery();

protected:
    // The per-form component runs FormShow on the first showing only; a
    // picker is kept and shown for every choice, so the later showings run
    // it here.
    void showEvent(QShowEvent* e) override;

private:
    void QXTreeViewChange(QTreeWidgetItem* node);
    void ApplyCostRight();

    TCatalogueProfile m_profile;
    TFieldsDataArray m_fields;
    TreeWindow::TNodeChoice m_selected;
    QString m_lastBuiltNode;
    bool m_treeLoaded = false;
};

// "产品选择编辑窗口": the product picker.
class TSelectEndproductEditForm : public TSelectCatalogueEditForm {
    Q_OBJECT
public:
    explicit TSelectEndproductEditForm(QWidget* owner = nullptr);
};

// "配件选择编辑窗口": the accessory picker, its list ordered by name.
class TSelectAdjunctEditForm : public TSelectCatalogueEditForm {
    Q_OBJECT
public:
    explicit TSelectAdjunctEditForm(QWidget* owner = nullptr);
};
