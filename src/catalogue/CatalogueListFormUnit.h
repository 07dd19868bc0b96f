#pragma once

#include "CatalogueProfileUnit.h"

#include "framework/attachments/AttachmentProfileUnit.h"
#include "framework/lists/ConfiguredListFormUnit.h"

#include <functional>

class QPushButton;
class TEditCatalogueForm;
class TTreeNodePicker;

// What the catalogue list is built from, apart from any window.
namespace CatalogueList {

// The rows with their type's name (from the type table; empty for a type
// that is gone) and the cost and sales values of the stock, each the exact
// product of price and stock rounded once to two decimals, empty when
// either is. The derived table keeps every column name unqualified for the
// search conditions.
QString ListSource(const TCatalogueProfile& profile);
// The selected node's condition: none for the top node, else the node and
// all its descendants, bound.
TSqlCondition TypeFilter(const TCatalogueProfile& profile, const QString& nodeId);
// The whole statement of a node under a search.
TSqlCondition Statement(const TCatalogueProfile& profile, const QString& nodeId, const TSqlCondition& search);
// The fourteen column descriptions; the cost columns are shown only with
// the cost right, and without it never, whatever a stored layout says.
TFieldsDataArray Fields(const TCatalogueProfile& profile, bool costRight);
// The uniqueness checks of a save: the name (refused with `nameDuplicate`),
// then the record identifier ("纪录编号重复"); an import keeps the second only.
TCheckDataArray Checks(const TCatalogueProfile& profile, const QString& nameDuplicate);
TCheckDataArray IdentifierCheck(const TCatalogueProfile& profile);
// The query's table, uniqueness checks (the name with `nameDuplicate`),
// the delete with the attachments, the new row's type from the selected
// node and the write statements; the profile and the node outlive it.
void PrepareQuery(TQXQuery* query, db::UpdateSql* update, const TCatalogueProfile* profile,
                  const QString& nameDuplicate, const TreeWindow::TNodeChoice* selected);
// The generated values of new rows ("C" and the stamp, audit columns) and
// of edited ones.
void StartRecords(TQXQuery* query, const TCatalogueProfile& profile);

}  // namespace CatalogueList

// The catalogue's list window: the type tree on the left; on the right the
// search line, the records of the selected type and every type below it
// with their stock values and sums, and the picture and document buttons.
// Records are edited in the pop-up editor over this window's query, moved
// to another type (a product's sales re-typed with it), deleted with their
// attachments, handled in batches and printed.
class TCatalogueListForm : public TConfiguredListForm {
    Q_OBJECT
public:
    TCatalogueListForm(const TCatalogueProfile& profile, QWidget* owner = nullptr);
    ~TCatalogueListForm() override;

    const TCatalogueProfile& Profile() const { return m_profile; }
    QPushButton* SpeedButton1 = nullptr;  // pictures
    QPushButton* SpeedButton2 = nullptr;  // 相关电子文档资料

    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;

    void button_addClick() override;
    void button_editClick() override;
    void DBGrid1DblClick();
    // "移动": the current record to another type.
    void Button_OtherClick() override;
    // "批处理": batch move, batch delete, import; the plain save where the
    // catalogue has no batches.
    void button_saveClick() override;
    void button_printClick() override;
    void SpeedButton1Click();
    void SpeedButton2Click();

    // Moves the current record to the type: the record's row and, for
    // products, every sale of its name in one transaction, both or
    // neither. A refused or failing save shows its message and answers
    // false with the row as it was.
    bool MoveCurrent(const QString& typeId, const QString& typeName);
    void BatchMove();
    void BatchDelete();
    void BatchImport();

    TTreeNodePicker* TypePicker();
    // Runs just before the editor is shown, for tests and demos.
    std::function<void(TEditCatalogueForm*)> OnEditWindow;
    // Runs just before the print preview is shown, for tests and demos.
    std::function<void(QWidget*)> OnPreview;

protected:
    // The catalogue's own editor; the plain one over the profile unless
    // the catalogue has its own class.
    virtual TEditCatalogueForm* NewEditForm();
    TSqlCondition NodeFilter(const QString& nodeId) const override {
        return CatalogueList::TypeFilter(m_profile, nodeId);
    }
    QString ListSource() const override { return CatalogueList::ListSource(m_profile); }
    const QStringList& SortCaptions() const override { return m_noSortChoice; }
    const QStringList& SortTerms() const override { return m_noSortChoice; }
    QString DefaultOrder() const override { return m_profile.ListOrder(); }
    int ConditionLabelWidth() const override { return 782; }
    void FindFormDialogPopupWindow(QString& value, TSqlCondition& id, QString& fieldName) override;

private:
    bool TreeHasOnlyRoot() const;
    bool ListEmpty() const;
    void OpenEditWindow(bool add, bool edit);
    void OpenAttachments(QPushButton* button, const QString& emptyPrompt,
                         void (*open)(QWidget*, const TAttachmentHandOver&));
    void RecomputeStockValues(db::Field* changed);

    TCatalogueProfile m_profile;
    TFieldsDataArray m_fields;
    QStringList m_noSortChoice;
    TTreeNodePicker* m_picker = nullptr;
    bool m_editorOpen = false;
};

// "产品资料录入编辑窗口": the product catalogue.
class TEndProductForm : public TCatalogueListForm {
    Q_OBJECT
public:
    explicit TEndProductForm(QWidget* owner = nullptr);

protected:
    TEditCatalogueForm* NewEditForm() override;
};

// "配件资料录入编辑窗口": the accessory catalogue, without batches; a move
// touches only the accessory's row.
class TAdjunctForm : public TCatalogueListForm {
    Q_OBJECT
public:
    explicit TAdjunctForm(QWidget* owner = nullptr);

protected:
    TEditCatalogueForm* NewEditForm() override;
};
