#pragma once

#include "ClientListUnit.h"

#include "framework/QXDFormUnit.h"
#include "framework/TreeWindowUnit.h"

class QLabel;
class QMenu;
class QPainter;
class QPushButton;
class QStackedWidget;
class QTreeWidgetItem;
class TFindFormDialog;
class TQXNDBGrid;
class TQXTreeView;

// "客户资料录入编辑窗口", the client module's main window: the region tree on
// the left; on the right the condition label, the clients of the selected
// region and of every region below it, narrowed by the search and sorted by
// a chosen column, and the strip of related-record buttons. The columns,
// search fields, print lists and sort choices come from the field
// configuration, which the window seeds when it is empty. Rows whose client
// still owes money are drawn pink.
class TClientForm : public TQXDForm {
    Q_OBJECT
public:
    explicit TClientForm(QWidget* owner = nullptr);
    ~TClientForm() override;

    QFrame* Panel_Tree = nullptr;
    TQXTreeView* QXTreeView = nullptr;
    QPushButton* SpeedButton4 = nullptr;  // 客户区域录入编辑
    QMenu* PopupMenu1 = nullptr;          // the region menu
    QFrame* Panel_Right = nullptr;
    QLabel* Label_Condition = nullptr;
    QStackedWidget* Panel_Grid = nullptr;
    TQXNDBGrid* DBGrid1 = nullptr;
    QLabel* Panel_Wait = nullptr;  // "正在处理数据......"
    QFrame* Panel6 = nullptr;
    QFrame* Panel7 = nullptr;  // the seven buttons, kept centred in Panel6
    // Left to right: documents, purchases, payments, gifts, the second and
    // the first service-record kind, reminders.
    QPushButton* SpeedButton1 = nullptr;
    QPushButton* SpeedButton2 = nullptr;
    QPushButton* SpeedButton3 = nullptr;
    QPushButton* SpeedButton5 = nullptr;
    QPushButton* SpeedButton6 = nullptr;
    QPushButton* SpeedButton7 = nullptr;
    QPushButton* SpeedButton8 = nullptr;
    db::DataSet* QyFieldName = nullptr;
    TQXQuery* QyClientRegion = nullptr;
    TFindFormDialog* FindFormDialog = nullptr;

    // ---- window state ----------------------------------------------------
    const QString& NodeId() const { return m_selected.Id; }
    const QString& SortText() const { return m_sortText; }
    const TSqlCondition& SearchCondition() const { return m_search; }
    const ClientList::TColumns& Columns() const { return m_columns; }
    bool AutoNumbering() const { return m_autoNumber; }
    // What "打印F11" hands the template chooser.
    const ClientList::TPrintRequest& PrintRequest() const { return m_printRequest; }
    QList<QPushButton*> RelatedButtons() const;

    // ---- handlers ----------------------------------------------------------
    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;
    void BuildQuery();
    void OrderQueryFields();
    void SetupFixedColumns();
    void SetupGridColumns();
    static QString FieldTypeLetter(const QString& type);
    static void StoreFieldCaption(const QString& column, const QString& caption);
    void QXTreeViewChange(QTreeWidgetItem* node);
    void QXTreeViewExpanding(QTreeWidgetItem* node);
    void button_findClick() override;
    void FindFormDialogPopupWindow(QString& value, TSqlCondition& id, QString& fieldName);
    void DBGrid1MouseDown(Qt::MouseButton button);
    void DBGrid1ApplyCellAttr(QPainter* canvas, int state);
    void QueryBeforePost();
    void Panel6Resize();

private:
    void SeedFieldTable();
    void PrepareRegionQuery();
    void ShowConditionLabel();
    void DisableLaterCommands();

    QList<QObject*> m_hooks;
    QStringList m_tableColumns;
    ClientList::TColumns m_columns;
    ClientList::TPrintRequest m_printRequest;
    QString m_source;
    TreeWindow::TNodeChoice m_selected;
    QString m_lastBuiltNode;
    TSqlCondition m_search;
    QString m_conditionText;
    QString m_sortText;
    bool m_suspended = true;
    bool m_autoNumber = false;
};
