#pragma once

#include <QColor>
#include <QIcon>
#include <QList>
#include <QString>
#include <QTreeWidget>

#include "platform/db/Statement.h"

#include <array>
#include <functional>
#include <memory>

class QStyleOptionViewItem;

// The record of a node: a link of the tree's list of all records (newest
// first) with the identifier and the name of the record the node stands for.
struct TTreeData {
    TTreeData* PriorData = nullptr;
    TTreeData* NextData = nullptr;
    QString NodeId;
    QString NodeName;
};

// The statement parts the window sets: 0..4 the child rows (head, tail, key
// kind, caption suffix, caption digits), 5..9 the child count (head, tail,
// key kind); the rest are not read.
using TSQLArray = std::array<QString, 25>;

// Fixed children offered when the child-row head is "A".
struct TNoteTextEntry {
    QString Caption;
    QString Id;
};
using TNoteText = QList<TNoteTextEntry>;

// The tree of every window that shows records filed in a tree. A node's
// children are read the first time it is opened; until then a node that has
// children in the database carries a placeholder child "temp", so that it
// shows an expand button. The window sets the statement parts for the level
// being opened in its expanding handler; the tree joins them with the
// node's identifier, which is always a bound value.
class TQXTreeView : public QTreeWidget {
    Q_OBJECT
public:
    // allowExpansion false keeps the node closed.
    using TExpandingEvent = std::function<void(TQXTreeView* sender, QTreeWidgetItem* node, bool& allowExpansion)>;
    using TChangeEvent = std::function<void(TQXTreeView* sender, QTreeWidgetItem* node)>;
    using TCustomDrawItemEvent =
        std::function<void(TQXTreeView* sender, QTreeWidgetItem* node, QStyleOptionViewItem& option)>;

    static constexpr const char* kPlaceholder = "temp";
    enum TImage { ClosedFolder = 0, OpenFolder = 1, Leaf = 2 };

    explicit TQXTreeView(QWidget* parent = nullptr);
    ~TQXTreeView() override;

    // ---- published properties -------------------------------------------------
    QString DataBaseName;
    QColor SelectColor{0, 128, 192};
    // When set, the next selection change does not reach the window's
    // handler; the flag then clears itself.
    bool SetColor = false;
    int RIGHT_LEVEL = -1;
    QString RIGHT_SQL1;
    QString RIGHT_SQL2;

    // ---- the window's handlers (HookEvents puts the tree's own in front) -------
    TExpandingEvent OnExpanding;
    TChangeEvent OnChange;
    TCustomDrawItemEvent OnCustomDrawItem;

    // ---- set by the window ------------------------------------------------------
    QString RootId;
    QString RootName;
    TSQLArray SqlParts;
    TNoteText NoteTexts;
    // Closed folder, open folder, leaf; the style's icons until the window
    // gives its own.
    void SetImages(const QList<QIcon>& images);

    void HookEvents();
    // part 0: the child rows; part 1: the child count.
    void SetLevelSql(int part, const QString& head, int digits, const QString& captionSuffix, const QString& keyKind,
                     const QString& tail);
    void LoadRoot();
    QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const QString& name, const QString& id);
    bool DeleteNode(QTreeWidgetItem* node, bool withChildren);
    void RenameNodeById(const QString& id, const QString& caption);
    QString GetNodeId(const QTreeWidgetItem* node) const;
    QString GetNodeName(const QTreeWidgetItem* node) const;
    void SetNodeName(QTreeWidgetItem* node, const QString& name);
    bool ClearAll();

    static bool IsPlaceholder(const QTreeWidgetItem* node);
    // True when the node's only child is a placeholder: not loaded yet.
    static bool NotLoaded(const QTreeWidgetItem* node);
    TTreeData* DataOf(const QTreeWidgetItem* node) const;
    TTreeData* FrontData() const { return m_front; }
    int ImageIndex(const QTreeWidgetItem* node) const;
    void SetImageIndex(QTreeWidgetItem* node, int image);
    // The depth of a node, 0 for a top node.
    static int Level(const QTreeWidgetItem* node);
    QTreeWidgetItem* NodeAt(const QModelIndex& index) const { return itemFromIndex(index); }

    // ---- internal steps ----------------------------------------------------------
    QTreeWidgetItem* InsertNode(QTreeWidgetItem* parent, TTreeData* data, const QString& id, const QString& caption);
    void LoadChildren(QTreeWidgetItem* node);
    bool FreeNodeData();
    void DoExpanding(QTreeWidgetItem* node, bool& allowExpansion);
    void DoChange(QTreeWidgetItem* node);
    void DoCustomDrawItem(QTreeWidgetItem* node, QStyleOptionViewItem& option);

private:
    TTreeData* NewData(const QString& id, const QString& name);
    void FreeData(TTreeData* data);
    void AddPlaceholder(QTreeWidgetItem* node);
    // Runs one of the tree's two statements with the identifier bound;
    // true when a row came.
    bool Run(int which, const QString& sql, const QVariantList& params);
    QVariant KeyValue(const QString& keyKind, const QString& id) const;
    void ItemExpanded(QTreeWidgetItem* node);

    TTreeData* m_front = nullptr;
    // The placeholder of the node being loaded, kept for its first child.
    QTreeWidgetItem* m_spare = nullptr;
    QList<QIcon> m_images;
    bool m_hooked = false;
    TExpandingEvent m_windowExpanding;
    TChangeEvent m_windowChange;
    TCustomDrawItemEvent m_windowCustomDraw;
    // The child-row and the child-count statements, each kept prepared for
    // as long as its text stays the same.
    std::array<db::Statement, 2> m_statements;
};
