#pragma once

#include "framework/trees/TreeRecordFormUnit.h"

#include <QStringList>

#include <vector>

class QTreeWidgetItem;
class TPrevForm;
class TQXDBEdit;
class TQXTreeView;

// "客户区域资料录入编辑窗口": the client region tree on the left, the selected
// region's row on the right. Regions are added below any node down to the
// fourth level, edited, deleted when no region hangs below them and no
// client refers to them, and printed as an indented list.
class TClientRegionForm : public TTreeRecordForm {
    Q_OBJECT
public:
    explicit TClientRegionForm(QWidget* owner = nullptr);
    ~TClientRegionForm() override;

    TQXDBEdit* QXDBEdit_CLIENT_REGION_NAME = nullptr;  // 区域名称
    TQXDBEdit* QXDBEdit_NOTE = nullptr;                // 备注
    TQXDBEdit* QXDBEdit_ORDER_ID = nullptr;            // 序号
    TQXDBEdit* QXDBEdit_EDIT_NAME = nullptr;
    TQXDBEdit* QXDBEdit_EDIT_DATE = nullptr;
    TQXDBEdit* QXDBEdit_CREATE_NAME = nullptr;
    TQXDBEdit* QXDBEdit_CREATE_DATE = nullptr;

    // ---- window state --------------------------------------------------------
    // The rows of the last print: (text, note).
    const std::vector<QStringList>& PrintRows() const { return m_printRows; }

    // ---- handlers ---------------------------------------------------------------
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
    // The print rows of a node: a region's own row (`name`, `note`) first
    // when a name is given, then its descendants behind `indent`.
    void AddNodePrintRows(const QString& indent, bool numbered, const QString& name, const QString& nodeId,
                          const QString& note);
    static QString PadOrderNumber(int digits, int k) { return TreeWindow::PadOrderNumber(digits, k); }
    void RepRegionPreview();
    void RepRegionOrderPreview();

protected:
    QString DeleteRefusal(const QString& id) const override;

private:
    std::vector<QStringList> m_printRows;
};

// The region list as printed: (text, note) rows, with or without the
// serial column, A4, 35 rows a page, "客户区域列表" above, with its export.
std::unique_ptr<TPrevForm> RepRegionPrevForm(QWidget* owner, const std::vector<QStringList>& rows, bool withSerial,
                                             const QString& company);
