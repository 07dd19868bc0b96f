/*
 * Loads a tree table level by level, keeps the tree widget in step with saved and deleted rows,
 * and flattens a subtree into indented print rows. PrepareLevelTree has to run before the tree
 * loads; SetLevelStatements then rewrites the tree's two statement slots for the node being
 * opened. TNodeChoice carries the window's selection into ShowSavedNode. Printing does not use the
 * widget: it reads the table itself, so branches that were not opened are printed as well.
 */
#include "TreeWindowUnit.h"

#include "framework/controls/QXEditUnit.h"
#include "QXTreeViewUnit.h"

#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/QXQueryUnit.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/Tag.h"
#include "platform/db/Statement.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <QTreeWidgetItemIterator>

namespace TreeWindow {

void PrepareLevelTree(TQXTreeView* tree, const TLevelTable& table) {
    tree->DataBaseName = QString::fromLatin1(kDatabaseName);
    tree->RootId = QLatin1String(kTopId);
    tree->RootName = table.TopCaption;
    // Every node inserted before the first opening (the top node) gets a
    // placeholder, so it opens when the tree loads.
    tree->SetLevelSql(0, QString(), 0, QString(), QString(), QString());
    tree->SetLevelSql(1, QString(), 0, QString(), QStringLiteral("A"), QString());
    tree->HookEvents();
}

// Slot 0 gets the statement that lists the children, slot 1 the one that counts each child's own
// children. Both are cleared first, so neither the placeholder from PrepareLevelTree nor the count
// of an earlier opening carries over to a level that sets none.
void SetLevelStatements(TQXTreeView* tree, QTreeWidgetItem* node, const TLevelTable& table) {
    const int level = TQXTreeView::Level(node);
    tree->SetLevelSql(0, QString(), 0, QString(), QString(), QString());
    tree->SetLevelSql(1, QString(), 0, QString(), QString(), QString());
    const QString rows = QStringLiteral("SELECT %1,%2,ORDER_ID FROM %3 WHERE PRIOR_ID = ")
                             .arg(table.NodeColumn, table.NameColumn, table.Table);
    const QString order = QStringLiteral(" ORDER BY ORDER_ID");
    // The top node has no row, so its id is written in as a literal; for deeper levels the text
    // stops at "PRIOR_ID = " and the tree supplies the value.
    if (level == 0) tree->SetLevelSql(0, rows + QStringLiteral("'G001'"), 0, QString(), QString(), order);
    else tree->SetLevelSql(0, rows, 0, QString(), QStringLiteral("C"), order);
    // With DeepestLevel 4, opening a node on level 3 still sets the count, while opening one on
    // level 4 leaves slot 1 empty.
    if (level < table.DeepestLevel)
        tree->SetLevelSql(1, QStringLiteral("SELECT Count(%1) FROM %2 WHERE PRIOR_ID = ").arg(table.NodeColumn, table.Table),
                          0, QString(), QStringLiteral("C"), QString());
}

// The panel belongs to `parent` and the tree to the panel, so Qt destroys both with the window.
QFrame* AddTreePanel(QWidget* parent, QBoxLayout* row, TQXTreeView*& tree) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QStringLiteral("Panel_Tree"));
    panel->setFixedWidth(220);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    tree = new TQXTreeView(panel);
    tree->setObjectName(QStringLiteral("QXTreeView"));
    layout->addWidget(tree);
    row->addWidget(panel);
    return panel;
}

TQXDBEdit* AddFieldEdit(QWidget* parent, QGridLayout* grid, int row, int column, const QString& name,
                        const QString& caption, const QString& field, db::DataSource* source) {
    auto* label = new QLabel(caption, parent);
    auto* edit = new TQXDBEdit(parent);
    edit->setObjectName(name);
    edit->setDataSource(source);
    edit->setDataField(field);
    label->setBuddy(edit);
    // Each pair takes two grid columns: `column` 1 puts the caption in grid column 2 and the edit
    // in 3.
    grid->addWidget(label, row, column * 2, Qt::AlignRight);
    grid->addWidget(edit, row, column * 2 + 1);
    return edit;
}

std::array<TQXDBEdit*, 4> AddAuditEdits(QWidget* parent, QGridLayout* grid, int row, db::DataSource* source) {
    const std::array<TQXDBEdit*, 4> edits{
        AddFieldEdit(parent, grid, row, 0, QStringLiteral("QXDBEdit_EDIT_NAME"), QStringLiteral("修改人员"),
                     QStringLiteral("EDIT_NAME"), source),
        AddFieldEdit(parent, grid, row, 1, QStringLiteral("QXDBEdit_EDIT_DATE"), QStringLiteral("修改日期"),
                     QStringLiteral("EDIT_DATE"), source),
        AddFieldEdit(parent, grid, row + 1, 0, QStringLiteral("QXDBEdit_CREATE_NAME"), QStringLiteral("建档人员"),
                     QStringLiteral("CREATE_NAME"), source),
        AddFieldEdit(parent, grid, row + 1, 1, QStringLiteral("QXDBEdit_CREATE_DATE"), QStringLiteral("建档日期"),
                     QStringLiteral("CREATE_DATE"), source)};
    for (TQXDBEdit* e : edits) SetTag(e, SwitchTag::kFixed);
    return edits;
}

// A null node still leaves an id, "G001", with an empty name, so a caller that needs a real node
// must test the answer or Node, not Id.
bool TNodeChoice::Take(const TQXTreeView* tree, QTreeWidgetItem* node) {
    Node = node;
    Id = node ? tree->GetNodeId(node) : QString::fromLatin1(kTopId);
    Name = node ? tree->GetNodeName(node) : QString();
    return node != nullptr;
}

void ShowSavedNode(TQXTreeView* tree, TNodeChoice& selected, bool adding, const QString& id, const QString& name) {
    if (adding) {
        // A node not loaded yet reads its children from the table when opened, the new row among
        // them; adding it here too would show it twice.
        if (selected.Node && !TQXTreeView::NotLoaded(selected.Node)) tree->AddNode(selected.Node, name, id);
        return;
    }
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (tree->GetNodeId(*it) == id && !TQXTreeView::IsPlaceholder(*it)) {
            (*it)->setText(0, name);
            tree->SetNodeName(*it, name);
        }
    if (selected.Id == id) selected.Name = name;
}

bool DeleteNodeRow(TQXTreeView* tree, QTreeWidgetItem* node, TQXQuery* query, bool rightDelete,
                   const std::function<QString()>& refusal, const QString& question) {
    QString why = refusal();
    if (!why.isEmpty()) {
        QXFun::ShowPrompt(why);
        return false;
    }
    if (!rightDelete) {
        QXFun::ShowPrompt(QStringLiteral("您没有该项操作的权限"));
        // Leaves by exception, unlike the other refusals, which return false.
        Abort();
    }
    // Asked before the write lock is taken; the counts are taken again
    // with the delete, in one transaction, so nothing added meanwhile is
    // orphaned.
    if (!QXFun::AskYesNo(question)) return false;
    db::Database* d = &db::Database::Require(QString::fromLatin1(kDatabaseName));
    {
        db::Transaction t(*d);
        why = refusal();
        if (why.isEmpty()) {
            // The user has already answered above, so the query's own question is suppressed; the
            // guard clears the flag if DeleteRecord throws.
            query->SkipDeleteQuestion = true;
            auto undo = qScopeGuard([query] { query->SkipDeleteQuestion = false; });
            query->DeleteRecord();
            undo.dismiss();
            t.commit();
        }
    }
    // Shown after the transaction's scope has closed, so an open message does not hold the
    // transaction.
    if (!why.isEmpty()) {
        QXFun::ShowPrompt(why);
        return false;
    }
    // The tree's new selection loads its row.
    tree->DeleteNode(node, true);
    return true;
}

// The tests go from narrow to wide: with 3 digits, 7 must meet its k < 10 line first, or the k <
// 100 line would give it one blank instead of two.
QString PadOrderNumber(int digits, int k) {
    if (digits == 2 && k < 10) return QStringLiteral(" ");
    if (digits == 3 && k < 10) return QStringLiteral("  ");
    if (digits == 3 && k < 100) return QStringLiteral(" ");
    return QString();
}

void AddTreePrintRows(std::vector<QStringList>& rows, const TTreePrintTable& table, const QString& indent,
                      bool numbered, const QString& parentId) {
    struct Child {
        QString id;
        QStringList row;  // name, then the further columns
    };
    db::Database* d = &db::Database::Require(QString::fromLatin1(kDatabaseName));
    // The whole tree in one statement, walked in memory.
    QStringList columns{table.NodeColumn, QStringLiteral("PRIOR_ID"), table.NameColumn};
    columns << table.Columns;
    QHash<QString, std::vector<Child>> children;
    db::Statement q;
    // The node column breaks ties between equal ORDER_IDs, so the numbering stays the same from
    // one print to the next.
    const QString sql = QStringLiteral("SELECT %1 FROM %2 ORDER BY ORDER_ID, %3")
                            .arg(columns.join(QLatin1Char(',')), table.Table, table.NodeColumn);
    for (bool row = q.Exec(*d, sql, {}); row; row = q.Next()) {
        Child c{q.Value(0).toString(), {}};
        // Starts at 2, past the id and PRIOR_ID, so row[0] is the name that the walk below
        // prefixes.
        for (int i = 2; i < columns.size(); ++i) c.row << q.Value(i).toString();
        children[q.Value(1).toString()].push_back(std::move(c));
    }

    // Seeded with the start node, so a cycle leading back to it does not print it as its own
    // descendant.
    QSet<QString> met{parentId};
    // Depth first without recursion: a frame per open sibling group.
    struct Frame {
        // Points into `children`, which does not change once the walk starts, so it stays valid
        // while the stack grows.
        const std::vector<Child>* siblings;
        size_t next;
        QString indent;
    };
    std::vector<Frame> stack;
    auto open = [&](const QString& id, const QString& in) {
        auto it = children.constFind(id);
        if (it != children.constEnd()) stack.push_back({&*it, 0, in});
    };
    open(parentId, indent);
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next >= f.siblings->size()) {
            stack.pop_back();
            continue;
        }
        const Child& c = (*f.siblings)[f.next++];
        if (met.contains(c.id)) continue;
        met.insert(c.id);
        // `next` has already moved on, so k counts from 1, and a child skipped as met still uses
        // up its number. Of 12 siblings the third gets "3. " (two digits, one blank) and the
        // eleventh "11.".
        const int k = static_cast<int>(f.next);
        const int digits = static_cast<int>(QString::number(f.siblings->size()).size());
        const QString prefix =
            numbered ? f.indent + QString::number(k) + QLatin1Char('.') + PadOrderNumber(digits, k) : f.indent;
        QStringList row = c.row;
        row[0] = prefix + row[0];
        // The limit covers indent and number too: with TextBytes 6, "1." and three Chinese
        // characters take 8 bytes, so only two of them stay.
        if (table.TextBytes > 0) row[0] = CodePage::LeftGbk(row[0], table.TextBytes);
        rows.push_back(std::move(row));
        const QString inner = f.indent + QStringLiteral("  ");
        open(c.id, inner);  // may move the frames: `f` is not used after this
    }
}

}  // namespace TreeWindow
