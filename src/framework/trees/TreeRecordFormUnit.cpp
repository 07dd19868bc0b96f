/*
 * Keeps a record form in step with a tree: selecting a node reads its row into Query, and editing,
 * deleting and printing start from that selection. m_selected holds the chosen node with its id
 * and name, and LoadNodeRecord brings Query to that id unless an edit is open. Saving goes through
 * TQXDForm and then shows the row in the tree. DescribeNodeRows and SetNodeRowValues give Query
 * its field descriptions, uniqueness checks and insert and edit rules.
 */
#include "TreeRecordFormUnit.h"

#include "framework/search/ChoiceUnit.h"
#include "QXTreeViewUnit.h"

#include "core/QXFun.h"
#include "core/RecordRulesUnit.h"
#include "platform/CodePage.h"

#include <QHBoxLayout>

namespace {
const QString kGone = QStringLiteral("该记录已被其它用户删除或在其它窗口被删除");
}  // namespace

TTreeRecordForm::TTreeRecordForm(QWidget* owner, const QString& table, const QString& keyColumn)
    : TQXDForm(owner), m_table(table), m_key(keyColumn) {
    button_find->setVisible(false);
    Body = new QHBoxLayout(Panel1);
    Body->setContentsMargins(2, 2, 2, 2);
    Panel_Tree = TreeWindow::AddTreePanel(Panel1, Body, QXTreeView);
    connect(QXTreeView, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* node) { RunGuarded(this, [&] { QXTreeViewCollapsing(node); }); });
}

bool TTreeRecordForm::TopSelected() const { return m_selected.Node && TQXTreeView::Level(m_selected.Node) == 0; }

void TTreeRecordForm::RequireNode() {
    if (m_selected.Node) return;
    QXFun::ShowPrompt(QStringLiteral("必须选择一个节点"));
    // Abort also ends the calling handler, which is why button_deleteClick uses m_selected.Node
    // afterwards without a test.
    Abort();
}

void TTreeRecordForm::LoadTreeTop() {
    QXTreeView->LoadRoot();
    if (QXTreeView->topLevelItemCount() == 0) return;
    QXTreeView->setCurrentItem(QXTreeView->topLevelItem(0));
    // Taken and loaded directly, without relying on the change handler; if that has already read
    // the row, the key comparison in LoadNodeRecord avoids a second query.
    m_selected.Take(QXTreeView, QXTreeView->currentItem());
    LoadNodeRecord();
}

void TTreeRecordForm::LoadNodeRecord() {
    // An open edit keeps its row even though m_selected may have moved on; SaveNodeRow calls this
    // method again to catch up.
    if (Query->Editing()) return;
    if (Query->Active() && !Query->IsEmpty() && Query->FieldByName(m_key)->AsString() == m_selected.Id) return;
    Query->CloseQuery();
    // Table and key names are set into the text while the id is bound: table T with key K gives
    // FROM T WHERE K = ?, followed by m_orderText.
    Query->SetSQLText(QStringLiteral("SELECT  *  FROM  %1 WHERE %2 = ?").arg(m_table, m_key) + m_orderText);
    Query->SetParams({m_selected.Id});
    Query->OpenQuery();
}

void TTreeRecordForm::QXTreeViewChange(QTreeWidgetItem* node) {
    if (!m_selected.Take(QXTreeView, node)) {
        Query->CloseQuery();
        return;
    }
    LoadNodeRecord();
}

void TTreeRecordForm::QXTreeViewCollapsing(QTreeWidgetItem* node) {
    QXTreeView->SetImageIndex(node, TQXTreeView::ClosedFolder);
}

void TTreeRecordForm::DescribeNodeRows(const QString& nameColumn, const QString& nameLabel, QWidget* orderEdit,
                                       bool keepOrder) {
    using RecordRules::Described;
    TFieldsDataArray fields(8);
    fields[0] = Described(QStringLiteral("ORDER_ID"), QStringLiteral("记录编号"), QStringLiteral("C"), true);
    fields[1] = Described(m_key, QStringLiteral("记录编号"));
    fields[2] = Described(nameColumn, nameLabel, QStringLiteral("C"), true, true, QStringLiteral("T"));
    fields[3] = Described(QStringLiteral("NOTE"), QStringLiteral("备注"));
    fields[4] = Described(QStringLiteral("CREATE_NAME"), QStringLiteral("建档人员"));
    fields[5] = Described(QStringLiteral("CREATE_DATE"), QStringLiteral("建档日期"), QStringLiteral("D"));
    fields[6] = Described(QStringLiteral("EDIT_NAME"), QStringLiteral("修改人员"));
    fields[7] = Described(QStringLiteral("EDIT_DATE"), QStringLiteral("修改日期"), QStringLiteral("D"));
    Query->SetFieldsData(fields);

    TCheckDataArray checks(2);
    // Order numbers have to differ among siblings only: 3 may stand under two parents, but not
    // twice under one.
    checks[0] = RecordRules::Unique(m_table, m_key, {QStringLiteral("PRIOR_ID"), QStringLiteral("ORDER_ID")},
                                    QStringLiteral("序号重复"));
    checks[0].FocusControl = orderEdit;
    checks[0].KeepValue = keepOrder;
    checks[1] = RecordRules::Unique(m_table, m_key, {m_key}, QStringLiteral("纪录编号重复"));
    Query->SetCheckData(checks);
}

void TTreeRecordForm::SetNodeRowValues() {
    TInsertDataArray inserts = RecordRules::RecordInserts(m_key, 1);
    // The condition names the parent of the row (set by add and edit).
    inserts[3] = RecordRules::Rule(QStringLiteral("ORDER_ID"), QStringLiteral("C"));
    Query->SetInsertData(inserts);
    Query->SetEditData(RecordRules::AuditEdits());
}

void TTreeRecordForm::NumberWithin(const QString& parentId) {
    TInsertDataArray rules = Query->InsertData();
    for (TInsertData& r : rules)
        if (r.FieldName == u"ORDER_ID") r.Condition = {QStringLiteral("PRIOR_ID = ?"), {parentId}};
}

void TTreeRecordForm::NumberWithinSelected() { NumberWithin(m_selected.Id); }

void TTreeRecordForm::EditNodeRow() {
    // A query that is open but empty found no row for the node, so there is nothing to edit.
    if (Query->Active() && Query->IsEmpty()) {
        QXFun::ShowPrompt(kGone);
        return;
    }
    // Not the last add's parent, nor the whole table: the row's own.
    if (Query->Active()) NumberWithin(Query->FieldByName(QStringLiteral("PRIOR_ID"))->AsString());
    TQXDForm::button_editClick();
}

void TTreeRecordForm::button_deleteClick() {
    RequireNode();
    if (TopSelected()) {
        QXFun::ShowPrompt(QStringLiteral("根节点不能删除"));
        return;
    }
    if (!Query->Active()) Abort();
    QTreeWidgetItem* node = m_selected.Node;
    if (Query->IsEmpty()) {
        // Deleted in another seat meanwhile: only the node is left to go.
        QXFun::ShowPrompt(kGone);
        QXTreeView->DeleteNode(node, true);
        return;
    }
    // A copy, so the refusal check still asks about this row if the selection moves during the
    // deletion; the lambda holds a reference to it and must not outlive this call.
    const QString id = m_selected.Id;
    TreeWindow::DeleteNodeRow(QXTreeView, node, Query, DS->RightDelete, [this, &id] { return DeleteRefusal(id); });
}

void TTreeRecordForm::AddSelectedPrintRows(std::vector<QStringList>& rows, const TreeWindow::TTreePrintTable& table,
                                           bool numbered) const {
    if (TopSelected()) {
        TreeWindow::AddTreePrintRows(rows, table, QString(), numbered, m_selected.Id);
        return;
    }
    // One cell for the name plus one per column, blank unless the row is there to read: two
    // columns give three cells, and column 0 goes to own[1].
    QStringList own{m_selected.Name};
    for (int i = 0; i < table.Columns.size(); ++i) own << QString();
    if (Query->Active() && !Query->IsEmpty()) {
        own[0] = Query->FieldByName(table.NameColumn)->AsString();
        for (int i = 0; i < table.Columns.size(); ++i) own[i + 1] = Query->FieldByName(table.Columns[i])->AsString();
    }
    // Cut after the row's name has replaced the tree's, so the limit applies to whichever is
    // printed; 0 means no limit.
    if (table.TextBytes > 0) own[0] = CodePage::LeftGbk(own[0], table.TextBytes);
    rows.push_back(own);
    TreeWindow::AddTreePrintRows(rows, table, QStringLiteral("  "), numbered, m_selected.Id);
}

bool TTreeRecordForm::SaveNodeRow(const QString& name, bool addsNode) {
    // Read before saving, because a successful save ends the Insert state that tells an added row
    // from an edited one.
    const bool adding = Query->State() == db::DataSetState::Insert;
    TQXDForm::button_saveClick();
    if (Query->Editing()) return false;
    // Taken before LoadNodeRecord, which after an add goes back to the selected node's row and so
    // loses the new key.
    const QString id = Query->FieldByName(m_key)->AsString();
    LoadNodeRecord();
    TreeWindow::ShowSavedNode(QXTreeView, m_selected, adding && addsNode, id, name);
    return true;
}

void TTreeRecordForm::PrintTreeList(const std::function<bool(bool numbered)>& fill,
                                    const std::function<void(bool withSerial)>& preview) {
    Query->PrintRecords([&] {
        if (!m_selected.Node) return;
        const int choice = ChooseQueryOf2(QStringLiteral("不打印序号"), QStringLiteral("打印序号"),
                                          QStringLiteral("打印选择窗口"));
        // Answer 0 ends here before fill is called, so no rows are gathered.
        if (choice == 0) return;
        const bool any = fill(choice == 1);
        if (choice == 1) {
            preview(false);
            return;
        }
        if (!any) {
            QXFun::ShowPrompt(QStringLiteral("没有数据，不能打印"));
            return;
        }
        preview(true);
    });
}
