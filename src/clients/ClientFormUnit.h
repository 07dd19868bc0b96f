#pragma once

#include "ClientListUnit.h"
#include "ClientServices.h"

#include "framework/lists/ConfiguredListFormUnit.h"

#include <QPoint>

class QMenu;
class QPainter;
class QPushButton;
class QTreeWidgetItem;
class TQXNDBGrid;
class TEmployeePicker;
class TSelectClientRegionForm;

// Rows of clients who still owe money are drawn pink (the selected cell in
// pink letters instead); the client windows' grids call it while painting.
void PaintOwingRow(TQXNDBGrid* grid, db::DataSet* clients, QPainter* canvas, int state);
// What the client list and the client chooser share of a client row.
namespace ClientFormUnit {
// The uniqueness checks of a client row, in their order: the number, the
// name (the user decides), the record identifier.
TCheckDataArray ClientUniqueChecks();
// The phone search looks for a number between blanks: CLIENT_PHONE_NEW
// is CLIENT_PHONE with a blank on either side, written before a post.
void WritePhoneCopy(db::DataSet* clients);
}  // namespace ClientFormUnit
// The value help of the client searches: the phone entry for CLIENT_PHONE,
// the pick list of its value table for TEXT_FIELD1 to 9.
void ClientFindHelp(QString& value, TSqlCondition& id, const QString& fieldName);

// "客户资料录入编辑窗口", the client module's main window: the region tree on
// the left; on the right the condition label, the clients of the selected
// region and of every region below it, narrowed by the search and sorted by
// a chosen column, and the strip of related-record buttons. The columns,
// search fields, print lists and sort choices come from the field
// configuration, which the window seeds when it is empty. Rows whose client
// still owes money are drawn pink.
class TClientForm : public TConfiguredListForm {
    Q_OBJECT
public:
    explicit TClientForm(QWidget* owner = nullptr);
    ~TClientForm() override;

    QPushButton* SpeedButton4 = nullptr;  // 客户区域录入编辑
    QMenu* PopupMenu1 = nullptr;          // the region menu
    // The strip, left to right: documents, purchases, payments, gifts, the
    // second and the first service-record kind, reminders.
    QPushButton* SpeedButton1 = nullptr;
    QPushButton* SpeedButton2 = nullptr;
    QPushButton* SpeedButton3 = nullptr;
    QPushButton* SpeedButton5 = nullptr;
    QPushButton* SpeedButton6 = nullptr;
    QPushButton* SpeedButton7 = nullptr;
    QPushButton* SpeedButton8 = nullptr;
    TQXQuery* QyClientRegion = nullptr;

    // ---- window state ----------------------------------------------------
    const ClientList::TColumns& Columns() const { return m_columns; }
    bool AutoNumbering() const { return m_autoNumber; }
    // What "打印F11" hands the template chooser.
    const ClientList::TPrintRequest& PrintRequest() const { return m_printRequest; }
    QList<QPushButton*> RelatedButtons() const { return StripButtons(); }

    // ---- handlers ----------------------------------------------------------
    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;
    void OrderQueryFields();
    void SetupFixedColumns();
    void SetupGridColumns();
    static QString FieldTypeLetter(const QString& type);
    static void StoreFieldCaption(const QString& column, const QString& caption);
    void QXTreeViewExpanding(QTreeWidgetItem* node);
    void FindFormDialogPopupWindow(QString& value, TSqlCondition& id, QString& fieldName) override;
    void DBGrid1ApplyCellAttr(QPainter* canvas, int state);
    void QueryBeforePost();

    // Related records: the strip's buttons, left to right.
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void SpeedButton7Click();
    void SpeedButton8Click();
    // The region menu.
    void SpeedButton4Click();
    void SpeedButton4MouseMove(const QPoint& at);
    void MenuItem1Click();
    void MenuItem20Click();
    void MenuItem3Click();
    // "移动" and "设 置".
    void button_cancelClick() override;
    void Button_OtherClick() override;
    // "打印F11": the template chooser, after the print-right check.
    void button_printClick() override;
    // "批处理": moves, deletes or imports many clients at once.
    void button_saveClick() override;
    // "批处理" follows the add button.
    void DSStateChange();
    // Set while a batch delete runs: the single delete's before-delete
    // then does nothing.
    bool BatchDeleting() const { return m_batchDelete; }

    // The region picker, made at its first use and kept with the window.
    TSelectClientRegionForm* RegionPicker();
    // Where the region menu last popped up, in screen coordinates.
    QPoint MenuPoint() const { return m_menuPoint; }

    // ---- add, edit and delete ------------------------------------------------
    // Open the client edit window on the list; "删除F7" is the base delete,
    // with the client cascade as the query's before-delete.
    void button_addClick() override;
    void button_editClick() override;
    void DBGrid1DblClick();

protected:
    // False, after `noRegion` or "必须选择一个客户区域节点", while the tree
    // offers no region to file a client in; the second also refuses the top
    // node, for a command that needs a region of its own.
    bool RegionChosen(const QString& noRegion);
    bool RegionBelowTopChosen(const QString& noRegion);
    void OpenEditWindow(TClientEditRequest::TOpening opening);
    TSqlCondition NodeFilter(const QString& nodeId) const override { return ClientList::RegionFilter(nodeId); }
    QString ListSource() const override { return m_source; }
    const QStringList& SortCaptions() const override { return m_columns.SortCaptions; }
    const QStringList& SortTerms() const override { return m_columns.SortTerms; }
    QString DefaultOrder() const override { return QString::fromLatin1(ClientList::kDefaultOrder); }
    int ConditionLabelWidth() const override;

private:
    void PrepareRegionQuery();
    void EnableCommands();
    void OpenRelated(QPushButton* button, TClientRecordKind kind);
    TClientRecordCall RelatedCall(QPushButton* button);
    bool ListEmpty() const;
    bool LocateRegion(const QString& id);
    // The window's add right (else the prompt) and a region node selected.
    bool RegionSelectedFor(const QString& noRight);
    // Writes the dialog's values into the region row being added or edited;
    // a value it cannot take cancels the row and goes on as the error.
    void FillRegionRow(const QString& order, const QString& name, bool isNew);
    // Saves the region row being added or edited; a refused check has
    // shown its prompt, a failure the fixed one; either cancels the change.
    bool SaveRegionRow();
    // Shows the region dialog with the order number and name; true on 保存.
    bool AskRegion(QString& order, QString& name);
    void ReloadRegionPicker();
    void SetClientFields();
    void BatchMove();
    void BatchDelete();
    void BatchImport();
    bool m_batchDelete = false;

    QStringList m_tableColumns;
    ClientList::TColumns m_columns;
    ClientList::TPrintRequest m_printRequest;
    QString m_source;
    bool m_autoNumber = false;
    TSelectClientRegionForm* m_regionPicker = nullptr;
    QObject* m_menuHook = nullptr;
    QPoint m_menuAt;     // on the region button, remembered on every move
    QPoint m_menuPoint;  // the last pop-up, on the screen

    // ---- add, edit and delete ------------------------------------------------
    TEmployeePicker* m_employeePicker = nullptr;  // made at the first use
    // The region a new client is filed in when the edit window finds none on
    // the current row: the selected node, then the region chosen last in the
    // edit window, while that node stays selected.
    QString m_editRegion;
    QString m_editRegionNode;
};
