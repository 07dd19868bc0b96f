/*
 * Builds a window with a tree beside a searchable list and runs the cycle that refills the list. A
 * tree choice goes into m_selected and a search into m_search; BuildQuery joins both with the
 * order text into one statement and opens it on Query. m_lastBuiltNode remembers the node of the
 * last build, so an open list is not rebuilt for the same node until a search clears it. Derived
 * windows supply the source, filter, sort columns and label width through virtual methods, and
 * call the protected helpers to seed the field table, load the tree and size the window.
 */
#include "ConfiguredListFormUnit.h"

#include "ConfiguredListUnit.h"
#include "framework/search/FindFormDialogUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "framework/trees/QXTreeViewUnit.h"

#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "platform/FailureReason.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
const QString kConditionHead = QStringLiteral("查找条件：");
}  // namespace

TConfiguredListForm::TConfiguredListForm(QWidget* owner, const QList<QPair<QString, QString>>& buttons,
                                         int buttonWidth, int stripHeight)
    : TQXDForm(owner) {
    auto* body = new QHBoxLayout(Panel1);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(2);
    Panel_Tree = TreeWindow::AddTreePanel(Panel1, body, QXTreeView);

    ConfiguredList::TRightColumnParts parts;
    parts.LabelName = QStringLiteral("Label_Condition");
    parts.LabelText = kConditionHead;
    parts.StripName = QStringLiteral("Panel6");
    parts.ButtonsName = QStringLiteral("Panel7");
    parts.StripHeight = parts.ButtonHeight = stripHeight;
    parts.ButtonWidth = buttonWidth;
    parts.Buttons = buttons;
    // The callback runs inside AddRightColumn, after the label and before the strip, so
    // Panel_Grid, DBGrid1 and Panel_Wait are already set when the call returns.
    const ConfiguredList::TRightColumn column = ConfiguredList::AddRightColumn(Panel1, body, parts, [this](QWidget* at) {
        Panel_Grid = new QStackedWidget(at);
        Panel_Grid->setObjectName(QStringLiteral("Panel_Grid"));
        DBGrid1 = new TQXNDBGrid(Panel_Grid);
        DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
        DBGrid1->SetDataSource(DS);
        Query->DBNGride = DBGrid1;
        Panel_Wait = new QLabel(QStringLiteral("正在处理数据......"), Panel_Grid);
        Panel_Wait->setObjectName(QStringLiteral("Panel_Wait"));
        Panel_Wait->setAlignment(Qt::AlignCenter);
        Panel_Grid->addWidget(DBGrid1);
        Panel_Grid->addWidget(Panel_Wait);
        Panel_Grid->setCurrentWidget(DBGrid1);
        return Panel_Grid;
    });
    Panel_Right = column.Panel;
    Label_Condition = column.Label;
    Panel6 = column.Strip;
    Panel7 = column.ButtonFrame;
    m_buttons = column.Buttons;
    // ShowConditionLabel reaches the pure virtual ConditionLabelWidth, so it is left to the resize
    // event and must not be called directly from this constructor.
    m_hooks << new TEventHook(Panel_Right, [this](QEvent* e) {
        if (e->type() == QEvent::Resize) ShowConditionLabel();
    });
    // Mouse presses on the cells arrive at the viewport and not at the grid itself, hence the hook
    // there. The hook never consumes the event, so the grid still handles the press.
    m_hooks << new TEventHook(DBGrid1->viewport(), [this](QEvent* e) {
        if (e->type() == QEvent::MouseButtonPress)
            RunGuarded(this, [&] { DBGrid1MouseDown(static_cast<QMouseEvent*>(e)->button()); });
    });

    QyFieldName = new db::DataSet(this);
    QyFieldName->setObjectName(QStringLiteral("QyFieldName"));
    QyFieldName->SetDatabaseName(QString::fromLatin1(kDatabaseName));
    QyFieldName->SetCachedUpdates(true);
    FindFormDialog = new TFindFormDialog(this);
    m_conditionText = kConditionHead;
}

// Each hook is a child of the widget it watches and would otherwise live until the base
// destructors delete the widgets, after this class's members are gone. Deleting a hook here also
// takes it off its parent, so it is not deleted twice; the watched widgets must still exist at
// this point.
TConfiguredListForm::~TConfiguredListForm() {
    // The hooks call into this window, which is going.
    qDeleteAll(m_hooks);
}

void TConfiguredListForm::PrepareFindDialog(const QString& caption, const QString& allDataSql) {
    FindFormDialog->Caption = caption;
    // A marker offers the all-data choice.
    FindFormDialog->AllDataSQL = allDataSql;
    FindFormDialog->Color = QXFun::ColorFromRef(RunContext.WindowColor);
    FindFormDialog->ColorNotOnFocus = QXFun::ColorFromRef(RunContext.EditColor);
    FindFormDialog->ColorOnFocus = QXFun::ColorFromRef(RunContext.FocusColor);
    // The three references are handed straight on, so what the derived window's override writes
    // goes directly into the dialog's own variables.
    FindFormDialog->PopupWindow = [this](QString& value, TSqlCondition& id, QString& fieldName) {
        FindFormDialogPopupWindow(value, id, fieldName);
    };
}

// Seeding happens only when the first open finds no row. The second open is not checked, so a seed
// that writes nothing leaves an empty table open, and a seed that throws leaves the table closed.
void TConfiguredListForm::OpenFieldTable(const QString& sql, const std::function<void()>& seed) {
    QyFieldName->SetSQLText(sql);
    QyFieldName->Open();
    if (!QyFieldName->IsEmpty()) return;
    QyFieldName->Close();
    seed();
    QyFieldName->Open();
}

// No transaction is opened here, so `write` must make its rows all-or-nothing itself:
// OpenFieldTable seeds only an empty table. Only engine errors are turned into a prompt and an
// abort; other exceptions pass through unchanged.
void TConfiguredListForm::SeedOrAbort(const std::function<void()>& write) {
    try {
        // All rows or none: a half-written configuration would never be
        // seeded again.
        write();
    } catch (const db::EDBEngineError& e) {
        QXFun::ShowPrompt(FailureReason::With(QStringLiteral("数据保存过程发生错误"), e.Reason()));
        Abort();
    }
}

// An empty tree returns early and leaves m_selected as it was. Take is called directly, so the
// choice does not depend on a change signal reaching QXTreeViewChange.
void TConfiguredListForm::LoadTreeTop() {
    QXTreeView->LoadRoot();
    if (QXTreeView->topLevelItemCount() == 0) return;
    QXTreeView->setCurrentItem(QXTreeView->topLevelItem(0));
    m_selected.Take(QXTreeView, QXTreeView->currentItem());
}

void TConfiguredListForm::ShowListCommands(bool saveAndCancel, const QString& checkCaption) {
    button_save->setVisible(saveAndCancel);
    button_cancel->setVisible(saveAndCancel);
    for (QAction* a : {button_First, button_Prior, button_next, button_Last}) a->setVisible(true);
    Button_Other->setText(QStringLiteral("设 置"));
    Button_Other->setVisible(true);
    button_check->setText(checkCaption);
}

// Each dimension falls back on its own when the main window's size is not positive. A client area
// of 1280 by 800 gives 1270 by 765; with neither known the window is 1014 by 700.
void TConfiguredListForm::FitToMainWindow() {
    const int width = RunContext.MainClientWidth > 0 ? RunContext.MainClientWidth - 10 : 1014;
    const int height = RunContext.MainClientHeight > 0 ? RunContext.MainClientHeight - 35 : 700;
    setFixedSize(width, height);
}

void TConfiguredListForm::ShowConditionLabel() {
    ConfiguredList::ShowConditionLabel(Label_Condition, m_conditionText, ConditionLabelWidth());
}

void TConfiguredListForm::BuildQuery() {
    // The destructor runs on the early return, on the normal end and on an exception, so every
    // call ends the suspension and refreshes the label.
    struct Finally {
        TConfiguredListForm* form;
        ~Finally() {
            form->m_suspended = false;
            form->ShowConditionLabel();
        }
    } finally{this};
    // Both conditions are needed: a closed list is built even for the node of the last build, as
    // after QXTreeViewChange closed it.
    if (Query->Active() && m_selected.Id == m_lastBuiltNode) return;
    const TSqlCondition filter = NodeFilter(m_selected.Id);
    m_lastBuiltNode = m_selected.Id;
    // This must come before the statement is put together, because it fills the m_sortText used
    // there.
    ChooseListOrder();
    // The grouping stands before the sort text because SQL wants GROUP BY ahead of ORDER BY.
    ConfiguredList::OpenList(Query,
                             ConfiguredList::ListStatement(ListSource(), m_search, filter, ListGrouping() + m_sortText));
    ListOpened();
}

// m_sortText is passed by reference and kept once filled, so moving to another node does not ask
// for the order again.
void TConfiguredListForm::ChooseListOrder() {
    ConfiguredList::ChooseOrder(m_sortText, SortCaptions(), SortTerms(), DefaultOrder(), SortAlias());
}

// When Take refuses the node the list is closed instead of showing the rows of the previous one.
// During a suspension the choice is still recorded, so the next BuildQuery uses it.
void TConfiguredListForm::QXTreeViewChange(QTreeWidgetItem* node) {
    if (!m_selected.Take(QXTreeView, node)) {
        Query->CloseQuery();
        return;
    }
    if (!m_suspended) BuildQuery();
}

// A cancelled dialog changes nothing. Choosing all data stores an empty condition, which leaves
// only the node's filter in the statement. m_lastBuiltNode has to be cleared before BuildQuery,
// which would otherwise return early for an open list on the same node and leave the new search
// unapplied.
void TConfiguredListForm::button_findClick() {
    if (!FindFormDialog->Execute()) return;
    m_search = FindFormDialog->GetAllData() ? TSqlCondition() : FindFormDialog->GetCondition();
    m_conditionText = kConditionHead + FindFormDialog->GetConditionText();
    // A search asks for the order again.
    m_lastBuiltNode.clear();
    m_sortText.clear();
    BuildQuery();
}

void TConfiguredListForm::DBGrid1MouseDown(Qt::MouseButton button) {
    if (button == Qt::RightButton) DBGrid1->RestoreUserDefaults();
}

void TConfiguredListForm::Panel6Resize() { ConfiguredList::CentreInStrip(Panel6, Panel7); }
