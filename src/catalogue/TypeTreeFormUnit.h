#pragma once

#include "TypeProfileUnit.h"

#include "framework/trees/TreeRecordFormUnit.h"

#include <QStringList>

#include <memory>
#include <vector>

class QTreeWidgetItem;
class TPrevForm;
class TQXDBEdit;

// The window of a type tree (products or accessories, by its profile): the
// tree on the left, the selected type's row on the right. Types are added
// below any node down to the fourth level, edited, deleted when no type
// hangs below them and neither the catalogue nor the sales name them, and
// printed as an indented list.
class TTypeTreeForm : public TTreeRecordForm {
    Q_OBJECT
public:
    TTypeTreeForm(QWidget* owner, const TTypeProfile& profile);
    ~TTypeTreeForm() override;

    const TTypeProfile& Profile() const { return m_profile; }

    TQXDBEdit* QXDBEdit_ORDER_ID = nullptr;   // 序号
    TQXDBEdit* QXDBEdit_TYPE_NAME = nullptr;  // the type word
    TQXDBEdit* QXDBEdit_NOTE = nullptr;       // 备注
    TQXDBEdit* QXDBEdit_EDIT_NAME = nullptr;
    TQXDBEdit* QXDBEdit_EDIT_DATE = nullptr;
    TQXDBEdit* QXDBEdit_CREATE_NAME = nullptr;
    TQXDBEdit* QXDBEdit_CREATE_DATE = nullptr;

    // The rows of the last print: (text, note).
    const std::vector<QStringList>& PrintRows() const { return m_printRows; }

    // ---- handlers -------------------------------------------------------------
    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;
    void QXTreeViewExpanding(QTreeWidgetItem* node);
    void QueryAfterInsert();
    void DSStateChange();
    void button_addClick() override;
    void button_editClick() override;
    void button_saveClick() override;
    void button_printClick() override;
    // The descendants of `parentId` behind `indent`, depth first.
    void AddNodePrintRows(const QString& indent, bool numbered, const QString& parentId);
    static QString PadOrderNumber(int digits, int k) { return TreeWindow::PadOrderNumber(digits, k); }
    void RepRegionPreview();
    void RepRegionOrderPreview();

protected:
    QString DeleteRefusal(const QString& id) const override;

private:
    const TTypeProfile& m_profile;
    std::vector<QStringList> m_printRows;
};

// A type list as printed: (text, note) rows, with or without the serial
// column, A4, 35 rows a page, the profile's print title above, with its
// export.
std::unique_ptr<TPrevForm> TypeListPrevForm(QWidget* owner, const TTypeProfile& profile,
                                            const std::vector<QStringList>& rows, bool withSerial,
                                            const QString& company);
