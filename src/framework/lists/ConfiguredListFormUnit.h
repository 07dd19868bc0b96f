#pragma once

#include "framework/forms/QXDFormUnit.h"
#include "framework/trees/TreeWindowUnit.h"

#include "core/QXFunRecords.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTreeWidgetItem;
class TFindFormDialog;
class TQXNDBGrid;
class TQXTreeView;

// The list windows over a configured field table and a tree (the client
// list below its regions, the employee register below the departments):
// the tree on the left; on the right the condition label, the grid (with
// the panel "正在处理数据......" behind it) and a strip of buttons kept
// centred. The list holds the rows of the selected node and every node
// below it, narrowed by the search and sorted by a chosen column; it is
// built again only when the node or the search changes.
class TConfiguredListForm : public TQXDForm {
    Q_OBJECT
public:
    // The strip's buttons (object name, caption), each `buttonWidth` wide.
    TConfiguredListForm(QWidget* owner, const QList<QPair<QString, QString>>& buttons, int buttonWidth,
                        int stripHeight);
    ~TConfiguredListForm() override;

    QFrame* Panel_Tree = nullptr;
    TQXTreeView* QXTreeView = nullptr;
    QFrame* Panel_Right = nullptr;
    QLabel* Label_Condition = nullptr;
    QStackedWidget* Panel_Grid = nullptr;
    TQXNDBGrid* DBGrid1 = nullptr;
    QLabel* Panel_Wait = nullptr;
    QFrame* Panel6 = nullptr;
    QFrame* Panel7 = nullptr;  // the buttons, kept centred in Panel6
    db::DataSet* QyFieldName = nullptr;
    TFindFormDialog* FindFormDialog = nullptr;

    // ---- window state ----------------------------------------------------
    const QString& NodeId() const { return m_selected.Id; }
    const QString& SortText() const { return m_sortText; }
    const TSqlCondition& SearchCondition() const { return m_search; }
    // The strip's buttons, left to right.
    QList<QPushButton*> StripButtons() const { return m_buttons; }

    // ---- handlers ----------------------------------------------------------
    // Builds and opens the list (skipped for the node it was last built for
    // while the list is open); the sort question comes while no order is
    // chosen. The suspension ends and the label shows whatever happens. A
    // list with rules of its own builds its own way.
    virtual void BuildQuery();
    void QXTreeViewChange(QTreeWidgetItem* node);
    void button_findClick() override;
    void DBGrid1MouseDown(Qt::MouseButton button);
    void Panel6Resize();

protected:
    // What the list is built from by this class's BuildQuery; a list that
    // builds its own way leaves them.
    virtual TSqlCondition NodeFilter(const QString&) const { return {}; }
    virtual QString ListSource() const { return {}; }
    virtual const QStringList& SortCaptions() const { return m_noSort; }
    virtual const QStringList& SortTerms() const { return m_noSort; }
    virtual QString DefaultOrder() const { return {}; }
    // The alias the chosen sort column stands behind; none by default.
    virtual QString SortAlias() const { return {}; }
    virtual int ConditionLabelWidth() const = 0;
    // What stands between the conditions and the order (a grouping); none
    // by default.
    virtual QString ListGrouping() const { return {}; }
    // Fills the sort text while none is chosen: the sort question over the
    // captions, the default order after it.
    virtual void ChooseListOrder();
    // Run after the list opened.
    virtual void ListOpened() {}
    void ShowConditionLabel();
    // The tool bar of these lists: navigation and "设 置" shown, save and
    // cancel as asked, the confirm button captioned `checkCaption`.
    void ShowListCommands(bool saveAndCancel, const QString& checkCaption);
    // Fixed to the main window's client area less 10 wide and 35 high.
    void FitToMainWindow();
    // The search dialog's caption, all-data marker, colours and value help.
    void PrepareFindDialog(const QString& caption, const QString& allDataSql);
    virtual void FindFormDialogPopupWindow(QString& value, TSqlCondition& id, QString& fieldName) = 0;
    // Opens the field configuration (`sql`), seeding it first through
    // `seed` when it holds no row.
    void OpenFieldTable(const QString& sql, const std::function<void()>& seed);
    // Loads the tree's top node, open and selected, and takes it.
    void LoadTreeTop();
    // Writes the seed through `write`, which reports a database error by
    // throwing; the prompt names it and the window's creation ends.
    static void SeedOrAbort(const std::function<void()>& write);

    TreeWindow::TNodeChoice m_selected;
    QString m_lastBuiltNode;
    TSqlCondition m_search;
    QString m_conditionText;
    QString m_sortText;
    // Tree changes do not build the list while it is set.
    bool m_suspended = false;

private:
    QList<QObject*> m_hooks;
    QList<QPushButton*> m_buttons;
    const QStringList m_noSort;
};
