#pragma once

#include "RecordKindProfileUnit.h"
#include "ServiceListUnit.h"

#include "framework/attachments/AttachmentProfileUnit.h"
#include "framework/lists/ConfiguredListFormUnit.h"

#include <functional>
#include <memory>

class QPushButton;
class QTreeWidgetItem;
class TEditServiceRecordForm;
class TServiceFieldSettingsForm;

// The search dialogs' value help of a kind's windows: a text column's pick
// list (titled by the column's caption); other columns have none.
void PickKindTextValue(const TRecordKindProfile& profile, QString& value, TSqlCondition& id, const QString& fieldName);

// The module window of a service-record kind: the client regions on the
// left; on the right the search banner, the kind's records of the chosen
// region and the regions below it, with the columns the kind's field table
// configures, and the strip "相关客户资料", "相关电子文档资料", "事务提醒资料".
// Records are added and changed in the modal editor on this window's query;
// the window deletes (with the record's documents), verifies, prints,
// searches and sorts, and lets the administrator change the fields, after
// which the stored layouts go and the columns are built again. Written once
// over the profile; each kind's window is a subclass that names its editor.
class TServiceRecordListForm : public TConfiguredListForm {
    Q_OBJECT
public:
    TServiceRecordListForm(const TRecordKindProfile& profile, QWidget* owner = nullptr);
    ~TServiceRecordListForm() override;

    const TRecordKindProfile& Profile() const { return m_profile; }

    QPushButton* SpeedButton1 = nullptr;  // 相关客户资料
    QPushButton* SpeedButton2 = nullptr;  // 相关电子文档资料
    QPushButton* SpeedButton3 = nullptr;  // 事务提醒资料
    db::DataSet* QyClientField = nullptr;

    // ---- window state ----------------------------------------------------
    const ServiceList::TColumns& Columns() const { return m_columns; }
    bool AutoNumbering() const { return m_autoNumber; }

    // ---- handlers ----------------------------------------------------------
    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;
    void FormClose(TCloseAction& action) override;
    void OrderQueryFields();
    void SetupGridColumns();
    void QXTreeViewExpanding(QTreeWidgetItem* node);
    void FindFormDialogPopupWindow(QString& value, TSqlCondition& id, QString& fieldName) override;

    void button_addClick() override;
    void button_editClick() override;
    void DBGrid1DblClick();
    void button_checkClick() override;
    void Button_OtherClick() override;
    void button_printClick() override;
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    // Inside the query's delete transaction: the record's document rows go
    // with it, or nothing goes; their files, and those of rows whose record
    // is gone, once the transaction has committed.
    void QueryBeforeDelete(db::DataSet& records);

    // Run just before the editor or the settings window is shown, for tests
    // and demos.
    std::function<void(TEditServiceRecordForm*)> OnEditWindow;
    std::function<void(TServiceFieldSettingsForm*)> OnSettingsWindow;

protected:
    virtual TEditServiceRecordForm* NewEditor() = 0;
    virtual TServiceFieldSettingsForm* NewSettings() = 0;
    virtual void OpenFiles(const TAttachmentHandOver& handOver) = 0;

    TSqlCondition NodeFilter(const QString& nodeId) const override { return ServiceList::RegionFilter(nodeId); }
    QString ListSource() const override { return m_source; }
    const QStringList& SortCaptions() const override { return m_columns.SortCaptions; }
    const QStringList& SortTerms() const override { return m_columns.SortTerms; }
    QString SortAlias() const override { return QStringLiteral("A"); }
    QString DefaultOrder() const override { return m_profile.DefaultOrder; }
    int ConditionLabelWidth() const override;

private:
    // Runs the search dialog; false when it was cancelled.
    bool RunSearch();
    void OpenEditor(bool add, bool edit);
    bool ListEmpty() const;

    TRecordKindProfile m_profile;
    ServiceList::TColumns m_columns;
    QString m_source;
    bool m_autoNumber = false;
};
