/*
 * A tree that reads its nodes from the database level by level. A node that has children first
 * gets a single placeholder child; expanding it swaps the placeholder for the rows of the child
 * statement, and each new node runs a count statement to learn whether it needs a placeholder too.
 * Every node points to a record in a linked list owned by the tree, so nodes and records must be
 * released together. HookEvents has to run after the window has set its handlers and before
 * LoadRoot, because loading hangs on the expanding hook.
 */
#include "QXTreeViewUnit.h"

#include "framework/forms/FormUnit.h"

#include "core/QXFun.h"

#include "platform/Exceptions.h"
#include "platform/db/Database.h"

#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTreeWidgetItemIterator>

namespace {

// Two private item roles: the address of the node's record, and the image number, kept because an
// item's icon cannot be turned back into a number.
constexpr int kDataRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;

// Hands every item about to be drawn to the tree's custom-draw event.
class TTreeDelegate : public QStyledItemDelegate {
public:
    explicit TTreeDelegate(TQXTreeView* tree) : QStyledItemDelegate(tree), m_tree(tree) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        // The base class fills the option first, so that the hook can override its values. Qt also
        // calls this when it measures an item, not only when it paints, so a handler should do no
        // more than change the option.
        QStyledItemDelegate::initStyleOption(option, index);
        if (m_tree->OnCustomDrawItem) m_tree->OnCustomDrawItem(m_tree, m_tree->NodeAt(index), *option);
    }

private:
    TQXTreeView* m_tree;
};

}  // namespace

TQXTreeView::TQXTreeView(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(1);
    setHeaderHidden(true);
    setItemDelegate(new TTreeDelegate(this));
    SetImages({});
    connect(this, &QTreeWidget::itemExpanded, this, &TQXTreeView::ItemExpanded);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        // The current item is null when the tree loses it, so handlers must accept a null node.
        RunGuarded(this, [&] {
            if (OnChange) OnChange(this, current);
        });
    });
}

TQXTreeView::~TQXTreeView() {
    // Nothing of the window may run while the nodes go.
    blockSignals(true);
    if (m_hooked) {
        OnExpanding = m_windowExpanding;
        OnChange = m_windowChange;
        OnCustomDrawItem = m_windowCustomDraw;
    }
    // Catches its own exceptions, which matters here because a destructor must not throw.
    FreeNodeData();
}

void TQXTreeView::SetImages(const QList<QIcon>& images) {
    m_images = images;
    const QStyle::StandardPixmap standard[] = {QStyle::SP_DirClosedIcon, QStyle::SP_DirOpenIcon, QStyle::SP_FileIcon};
    // Fills only the missing positions: with one image given, that one stays at 0 and the standard
    // open folder and file icons go to 1 and 2.
    for (qsizetype i = m_images.size(); i < 3; ++i) m_images << style()->standardIcon(standard[i]);
    // Items hold the icon itself, so each one has to be given its icon again from the new list.
    for (QTreeWidgetItemIterator it(this); *it; ++it) SetImageIndex(*it, ImageIndex(*it));
}

void TQXTreeView::HookEvents() {
    // A second run would save the tree's own handlers as the window's, and DoChange would then
    // call itself without end.
    if (m_hooked) return;
    m_hooked = true;
    m_windowExpanding = OnExpanding;
    m_windowChange = OnChange;
    m_windowCustomDraw = OnCustomDrawItem;
    OnExpanding = [this](TQXTreeView*, QTreeWidgetItem* node, bool& allow) { DoExpanding(node, allow); };
    OnChange = [this](TQXTreeView*, QTreeWidgetItem* node) { DoChange(node); };
    OnCustomDrawItem = [this](TQXTreeView*, QTreeWidgetItem* node, QStyleOptionViewItem& option) {
        DoCustomDrawItem(node, option);
    };
}

// Part 0 fills entries 0 to 4, the statement listing children; part 1 fills 5 to 9, the one
// counting them. The stored order is head, tail, key kind, suffix, digits, which differs from the
// order of the parameters.
void TQXTreeView::SetLevelSql(int part, const QString& head, int digits, const QString& captionSuffix,
                              const QString& keyKind, const QString& tail) {
    if (part != 0 && part != 1) return;
    const size_t base = part == 0 ? 0 : 5;
    SqlParts[base] = head;
    SqlParts[base + 1] = tail;
    SqlParts[base + 2] = keyKind;
    SqlParts[base + 3] = captionSuffix;
    SqlParts[base + 4] = QString::number(digits);
}

// ---- records ------------------------------------------------------------------------

TTreeData* TQXTreeView::NewData(const QString& id, const QString& name) {
    // The tree owns its records: FreeData and FreeNodeData release them.
    auto* d = new TTreeData{nullptr, m_front, id, name};
    // New records go in at the front, so the former first record needs its back link set.
    if (m_front) m_front->PriorData = d;
    m_front = d;
    return d;
}

// Unlinks and deletes the record but does not know its node; the caller must see that no node
// still points to it.
void TQXTreeView::FreeData(TTreeData* d) {
    if (!d) return;
    if (d->PriorData) d->PriorData->NextData = d->NextData;
    else m_front = d->NextData;
    if (d->NextData) d->NextData->PriorData = d->PriorData;
    delete d;
}

bool TQXTreeView::FreeNodeData() {
    try {
        // Nodes go before records: clearing can fire the change handler, which may still read a
        // record through its node.
        clear();
        while (m_front) FreeData(m_front);
        return true;
    } catch (...) {
        return false;
    }
}

bool TQXTreeView::ClearAll() {
    if (FreeNodeData()) return true;
    QXFun::ShowPromptFor(nullptr, QStringLiteral("节点数据清除过程发生错误"));
    return false;
}

TTreeData* TQXTreeView::DataOf(const QTreeWidgetItem* node) const {
    // An item without a stored address reads as 0 and so gives null, as a placeholder does.
    return node ? reinterpret_cast<TTreeData*>(node->data(0, kDataRole).value<quintptr>()) : nullptr;
}

QString TQXTreeView::GetNodeId(const QTreeWidgetItem* node) const {
    const TTreeData* d = DataOf(node);
    return d ? d->NodeId : QString();
}

QString TQXTreeView::GetNodeName(const QTreeWidgetItem* node) const {
    const TTreeData* d = DataOf(node);
    return d ? d->NodeName : QString();
}

// Changes the record only. RenameNodeById does the opposite: it changes the shown text of every
// node with that identifier and leaves the records alone.
void TQXTreeView::SetNodeName(QTreeWidgetItem* node, const QString& name) {
    if (TTreeData* d = DataOf(node)) d->NodeName = name;
}

void TQXTreeView::RenameNodeById(const QString& id, const QString& caption) {
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if (const TTreeData* d = DataOf(*it); d && d->NodeId == id) (*it)->setText(0, caption);
}

// ---- nodes --------------------------------------------------------------------------

bool TQXTreeView::IsPlaceholder(const QTreeWidgetItem* node) {
    // The missing record is part of the test, so a real node that happens to bear the same text is
    // not taken for a placeholder.
    return node && !node->data(0, kDataRole).isValid() && node->text(0) == QLatin1String(kPlaceholder);
}

bool TQXTreeView::NotLoaded(const QTreeWidgetItem* node) {
    return node && node->childCount() == 1 && IsPlaceholder(node->child(0));
}

int TQXTreeView::Level(const QTreeWidgetItem* node) {
    int level = 0;
    for (const QTreeWidgetItem* p = node ? node->parent() : nullptr; p; p = p->parent()) ++level;
    return level;
}

int TQXTreeView::ImageIndex(const QTreeWidgetItem* node) const {
    // A node never given an image reads as 0, the first image; -1 is returned only for a null
    // node.
    return node ? node->data(0, kImageRole).toInt() : -1;
}

void TQXTreeView::SetImageIndex(QTreeWidgetItem* node, int image) {
    if (!node) return;
    // The number is stored even when it lies outside the list and no icon is shown, so a longer
    // list set later can supply it.
    node->setData(0, kImageRole, image);
    node->setIcon(0, image >= 0 && image < m_images.size() ? m_images[image] : QIcon());
}

void TQXTreeView::AddPlaceholder(QTreeWidgetItem* node) {
    (new QTreeWidgetItem(node))->setText(0, QString::fromLatin1(kPlaceholder));
}

QVariant TQXTreeView::KeyValue(const QString& keyKind, const QString& id) const {
    // "C" compares the identifier as text; another kind as a number when it
    // reads as one.
    if (keyKind == QLatin1String("C")) return id;
    // For example, "007" is bound as the number 7, "1.5" as 1.5, and "A1" stays text.
    bool ok = false;
    const qlonglong n = id.toLongLong(&ok);
    if (ok) return n;
    const double x = id.toDouble(&ok);
    return ok ? QVariant(x) : QVariant(id);
}

// Statement 0 lists children and statement 1 counts them. True means that a first row is ready to
// be read.
bool TQXTreeView::Run(int which, const QString& sql, const QVariantList& params) {
    db::Database* d = &db::Database::Require(DataBaseName);
    return m_statements[static_cast<size_t>(which)].Exec(*d, sql, params);
}

// The record must come from NewData before the call. A placeholder is added here if the count
// statement finds children, so callers can pick the folder or leaf image from childCount
// afterwards.
QTreeWidgetItem* TQXTreeView::InsertNode(QTreeWidgetItem* parent, TTreeData* data, const QString& id,
                                         const QString& caption) {
    if (!m_front) {
        QXFun::ShowPromptFor(nullptr, QStringLiteral("必须有头节点数据及未节点数据"));
        return nullptr;
    }
    QTreeWidgetItem* node = nullptr;
    // Taking the spare also empties m_spare, which keeps LoadChildren from deleting an item now in
    // use.
    if (parent && m_spare && m_spare->parent() == parent) std::swap(node, m_spare);
    else node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    node->setText(0, caption);
    node->setData(0, kDataRole, QVariant::fromValue(reinterpret_cast<quintptr>(data)));
    // Expanding fires the hook at once. The record address must be set by then, or this only child
    // could pass for a placeholder and start a load.
    if (parent && parent->childCount() == 1) parent->setExpanded(true);
    if (parent && !DataOf(parent)) return node;
    const QString& kind = SqlParts[7];
    // "A": every new node gets a placeholder, without a statement.
    if (kind.compare(QLatin1String("A"), Qt::CaseInsensitive) == 0) {
        AddPlaceholder(node);
        return node;
    }
    const QString& head = SqlParts[5];
    if (head.isEmpty() || DataBaseName.isEmpty()) return node;
    QString sql = head;
    QVariantList params;
    // Without a key kind the head runs alone: no parameter, and the tail is left out as well.
    if (!kind.isEmpty()) {
        sql += QStringLiteral("? ") + SqlParts[6];
        params << KeyValue(kind, id);
    }
    db::Statement& q = m_statements[1];
    // A failed statement counts as zero, so the node appears without children.
    const double count = Run(1, sql, params) ? QXFun::MoneyTextToFloat(q.Value(0).toString()) : 0;
    q.Reset();
    if (count > 0) AddPlaceholder(node);
    return node;
}

void TQXTreeView::LoadChildren(QTreeWidgetItem* node) {
    if (!NotLoaded(node)) return;
    // The placeholder goes; its item becomes the first child, if one comes:
    // each removal under an opened tree costs the view a pass over all its
    // opened nodes.
    m_spare = node->child(0);
    m_spare->setText(0, QString());
    // Runs on every way out of the method. If no child took the spare, it is deleted and the node
    // is left without children; otherwise the pointer is already null.
    struct DropSpare {
        QTreeWidgetItem*& spare;
        ~DropSpare() {
            delete spare;
            spare = nullptr;
        }
    } dropUnused{m_spare};
    const QString& head = SqlParts[0];
    if (head.isEmpty()) return;
    auto placed = [this, node](QTreeWidgetItem* child) {
        if (!child) return;
        SetImageIndex(node, ClosedFolder);
        SetImageIndex(child, child->childCount() > 0 ? ClosedFolder : Leaf);
    };
    // Children come from the NoteTexts list instead of a statement, so this branch needs no
    // database for the list itself.
    if (head == QLatin1String("A")) {
        for (const TNoteTextEntry& e : NoteTexts) placed(InsertNode(node, NewData(e.Id, e.Caption), e.Id, e.Caption));
        return;
    }
    const QString& kind = SqlParts[2];
    QString sql = head + QLatin1Char(' ') + SqlParts[1];
    QVariantList params;
    if (!kind.isEmpty()) {
        const TTreeData* d = DataOf(node);
        if (!d) {
            QXFun::ShowPromptFor(nullptr, QStringLiteral("节点空"));
            return;
        }
        // The key follows the head directly: a head ending in "WHERE P=" with the tail "ORDER BY
        // N" becomes "WHERE P=? ORDER BY N".
        QString key = QStringLiteral("?");
        params << KeyValue(kind, d->NodeId);
        // At this one level a lookup by the node's identifier decides: when it finds nothing, a
        // further condition narrows the list.
        if (Level(node) == RIGHT_LEVEL && !DataBaseName.isEmpty() &&
            QXFun::GetString(DataBaseName, RIGHT_SQL1 + QStringLiteral("? "), {d->NodeId}).isEmpty())
            key += QStringLiteral(" AND ") + RIGHT_SQL2;
        sql = head + key + QLatin1Char(' ') + SqlParts[1];
    }
    if (DataBaseName.isEmpty()) return;
    // Read first: each inserted child runs the count statement.
    db::Statement& q = m_statements[0];
    QList<std::pair<QString, QString>> rows;
    for (bool row = Run(0, sql, params); row; row = q.Next())
        rows.append({q.Value(0).toString(), q.Value(1).toString()});
    const int digits = SqlParts[4].toInt();
    const QString& suffix = SqlParts[3];
    for (const auto& [id, name] : rows) {
        // Padding and suffix go into the caption only; the record keeps the name as read.
        const QString caption = (digits > 0 ? QXFun::ZeroPad(name, digits) : name) + suffix;
        placed(InsertNode(node, NewData(id, name), id, caption));
    }
}

// RootId and RootName must be set beforehand. Whatever the tree held is released first, and the
// selection colour is reset on each call.
void TQXTreeView::LoadRoot() {
    SelectColor = QColor(0, 128, 192);
    if (RootId.isEmpty() || RootName.isEmpty()) {
        QXFun::ShowPromptFor(nullptr, QStringLiteral("没有节点ID或没有节点名称，不能建立节点"));
        return;
    }
    FreeNodeData();
    QTreeWidgetItem* root = InsertNode(nullptr, NewData(RootId, RootName), RootId, RootName);
    if (!root) return;
    SetImageIndex(root, ClosedFolder);
    // Expanding the root goes through the hook and loads the first level.
    root->setExpanded(true);
}

QTreeWidgetItem* TQXTreeView::AddNode(QTreeWidgetItem* parent, const QString& name, const QString& id) {
    // Under a node not opened yet the record shows once the node is opened.
    if (NotLoaded(parent)) return nullptr;
    QTreeWidgetItem* node = InsertNode(parent, NewData(id, name), id, name);
    if (!node) return nullptr;
    // Without a parent the new node stands at the top, and this call does nothing.
    SetImageIndex(parent, ClosedFolder);
    SetImageIndex(node, node->childCount() > 0 ? ClosedFolder : Leaf);
    return node;
}

bool TQXTreeView::DeleteNode(QTreeWidgetItem* node, bool withChildren) {
    if (!node) return false;
    // A node not opened yet holds a placeholder, which counts as a child here, so it too is
    // refused unless withChildren is set.
    if (node->childCount() > 0 && !withChildren) {
        QXFun::ShowPromptFor(nullptr, QStringLiteral("请先删除该节点的子节点"));
        return false;
    }
    // Works from the deepest nodes up. The address is wiped before the record is freed, so a
    // handler fired by the removal finds null rather than a dead record.
    std::function<void(QTreeWidgetItem*)> remove = [&](QTreeWidgetItem* n) {
        while (n->childCount() > 0) remove(n->child(n->childCount() - 1));
        TTreeData* d = DataOf(n);
        n->setData(0, kDataRole, QVariant());
        FreeData(d);
        delete n;
    };
    remove(node);
    // The current node may just have lost its last child, so its image is chosen again.
    if (QTreeWidgetItem* selected = currentItem())
        SetImageIndex(selected, selected->childCount() > 0 ? ClosedFolder : Leaf);
    return true;
}

// ---- hooks ----------------------------------------------------------------------------

void TQXTreeView::ItemExpanded(QTreeWidgetItem* node) {
    bool allow = true;
    RunGuarded(this, [&] {
        if (OnExpanding) OnExpanding(this, node, allow);
    });
    // Qt reports an expansion after it has happened, so a refusal is carried out by collapsing the
    // node again, with signals blocked to keep handlers out of it.
    if (!allow) {
        const QSignalBlocker block(this);
        node->setExpanded(false);
    }
}

void TQXTreeView::DoExpanding(QTreeWidgetItem* node, bool& allowExpansion) {
    // The window sets the statement parts for the node's level here.
    if (m_windowExpanding && NotLoaded(node)) m_windowExpanding(this, node, allowExpansion);
    // A refused node keeps its placeholder, so the window is asked again next time. Once the
    // children are loaded, expanding no longer asks it.
    if (!allowExpansion) return;
    LoadChildren(node);
    // Has to follow the load, which sets the closed folder on this node for each child placed.
    SetImageIndex(node, OpenFolder);
}

void TQXTreeView::DoChange(QTreeWidgetItem* node) {
    // A flag for one use: it swallows the next change of the current node and clears itself.
    if (SetColor) {
        SetColor = false;
        return;
    }
    if (m_windowChange) m_windowChange(this, node);
}

void TQXTreeView::DoCustomDrawItem(QTreeWidgetItem* node, QStyleOptionViewItem& option) {
    if (option.state & QStyle::State_Selected) {
        option.backgroundBrush = SelectColor;
        option.palette.setColor(QPalette::Highlight, SelectColor);
        option.palette.setColor(QPalette::HighlightedText, Qt::white);
    }
    // Called last, so the window can override the selection colours set above.
    if (m_windowCustomDraw) m_windowCustomDraw(this, node, option);
}
