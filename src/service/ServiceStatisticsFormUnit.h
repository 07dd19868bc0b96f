#pragma once

#include "RecordKindProfileUnit.h"
#include "ServiceListUnit.h"

#include "framework/lists/ConfiguredListFormUnit.h"

#include <functional>

class QPushButton;
class QTreeWidgetItem;
class TOneClientRecordsForm;

// The statistics of a service-record kind: for the clients of the region
// chosen on the left (and the regions below it), under a search, the count
// of each client's records and the sum of every configured number column.
// From a client row it shows the client, the client's records read-only
// and the client's reminders; it prints and exports the list. It changes
// no record. Written once over the profile; each kind's window is a
// subclass that names its read-only records list.
class TServiceStatisticsForm : public TConfiguredListForm {
    Q_OBJECT
public:
    TServiceStatisticsForm(const TRecordKindProfile& profile, QWidget* owner = nullptr);
    ~TServiceStatisticsForm() override;

    const TRecordKindProfile& Profile() const { return m_profile; }
    const ServiceList::TStatistics& Statistics() const { return m_statistics; }

    QPushButton* SpeedButton1 = nullptr;  // 相关客户资料
    QPushButton* SpeedButton2 = nullptr;  // 相关 + title + 资料
    QPushButton* SpeedButton3 = nullptr;  // 事务提醒资料
    db::DataSet* QyClientField = nullptr;

    void FormCreate() override;
    void FormShow() override;
    void FormActivate() override;
    void FormClose(TCloseAction& action) override;
    void QXTreeViewExpanding(QTreeWidgetItem* node);
    void FindFormDialogPopupWindow(QString& value, TSqlCondition& id, QString& fieldName) override;

    // The window changes no record: these do nothing.
    void button_addClick() override {}
    void button_editClick() override {}
    void button_deleteClick() override {}
    void button_saveClick() override {}
    void button_cancelClick() override {}
    void button_checkClick() override {}
    void Button_OtherClick() override {}

    void button_printClick() override;
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();

    // Run just before the read-only records list is shown, for tests.
    std::function<void(TOneClientRecordsForm*)> OnRecordsWindow;

protected:
    virtual TOneClientRecordsForm* NewRecordsList() = 0;

    TSqlCondition NodeFilter(const QString& nodeId) const override { return ServiceList::RegionFilter(nodeId); }
    QString ListSource() const override;
    QString ListGrouping() const override { return ServiceList::StatisticsGrouping(); }
    void ChooseListOrder() override;
    void ListOpened() override;
    const QStringList& SortCaptions() const override { return m_none; }
    const QStringList& SortTerms() const override { return m_none; }
    QString DefaultOrder() const override { return {}; }
    int ConditionLabelWidth() const override;

private:
    bool RunSearch();
    bool ListEmpty() const;
    QString Current(const char* column) const;

    TRecordKindProfile m_profile;
    ServiceList::TStatistics m_statistics;
    QStringList m_none;
};
