#pragma once

#include "CompanyTreeUnit.h"
#include "RepDeptUnit.h"

#include "framework/trees/TreeRecordFormUnit.h"

#include <vector>

class QGroupBox;
class QLabel;
class QStackedWidget;
class QTreeWidgetItem;
class TQXDBEdit;
class TQXTreeView;

// The company and its departments ("公司部门资料录入编辑窗口"): the tree of
// SYS_COMPANY_TABLE on the left, the selected node's row on the right (the
// company panel for the top node, the department panel for the others),
// the audit strip below. Departments are added under any node, edited,
// deleted when nothing hangs below them and no employee belongs to them,
// and printed as an indented list. Saving the company's own row renames the
// company in the running program.
class TDeptForm : public TTreeRecordForm {
    Q_OBJECT
public:
    explicit TDeptForm(QWidget* owner = nullptr);
    ~TDeptForm() override;

    QStackedWidget* PageControl = nullptr;
    QGroupBox* Panel_Company = nullptr;
    QGroupBox* Panel_Dept = nullptr;
    // Department panel.
    TQXDBEdit* QXDBEdit3 = nullptr;  // 序号
    TQXDBEdit* QXDBEdit1 = nullptr;  // 部门名称
    TQXDBEdit* QXDBEdit2 = nullptr;  // 部门电话
    TQXDBEdit* QXDBEdit17 = nullptr;  // 备注
    // Company panel.
    TQXDBEdit* QXDBEdit4 = nullptr;  // 公司名称
    TQXDBEdit* QXDBEdit5 = nullptr;  // 邮编
    TQXDBEdit* QXDBEdit6 = nullptr;  // 传真
    TQXDBEdit* QXDBEdit7 = nullptr;  // 电话
    TQXDBEdit* QXDBEdit8 = nullptr;  // 单位地址
    TQXDBEdit* QXDBEdit9 = nullptr;  // E_MAIL
    TQXDBEdit* QXDBEdit10 = nullptr;  // 开户银行
    TQXDBEdit* QXDBEdit11 = nullptr;  // 公司帐号
    TQXDBEdit* QXDBEdit12 = nullptr;  // 备注
    // Audit strip.
    TQXDBEdit* QXDBEdit13 = nullptr;
    TQXDBEdit* QXDBEdit14 = nullptr;
    TQXDBEdit* QXDBEdit15 = nullptr;
    TQXDBEdit* QXDBEdit16 = nullptr;

    // ---- window state ------------------------------------------------------
    bool CompanyMode() const { return m_companyMode; }
    // The rows of the last print.
    const std::vector<TDeptPrintRow>& PrintRows() const { return m_printRows; }

    // ---- handlers -----------------------------------------------------------
    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;
    void QXTreeViewChange(QTreeWidgetItem* node);
    void QXTreeViewExpanding(QTreeWidgetItem* node);
    void QXTreeViewClick();
    void DSStateChange();
    void QueryAfterInsert();
    void QueryAfterEdit();
    void button_addClick() override;
    void button_editClick() override;
    void button_saveClick() override;
    void button_printClick() override;
    // The print rows of a node: a department's own row first, then its
    // descendants (the company's node: its departments only).
    void AddNodePrintRows(const QString& indent, bool numbered, const QString& parentId, const TDeptPrintRow* first);
    static QString PadOrderNumber(int digits, int k) { return ::PadOrderNumber(digits, k); }
    void RepDeptPreview();
    void RepDeptOrderPreview();

protected:
    QString DeleteRefusal(const QString& id) const override;

private:
    void ShowPanelOfNode();

    bool m_companyMode = false;
    std::vector<TDeptPrintRow> m_printRows;
};
