#pragma once

#include "RecordKindProfileUnit.h"
#include "ServiceListUnit.h"

#include "framework/attachments/AttachmentProfileUnit.h"
#include "framework/forms/QXAppPopFormUnit.h"

#include <QPointer>

#include <functional>

class QLabel;
class QPushButton;
class TEditServiceRecordForm;
class TServiceFieldSettingsForm;

// The records of a kind of one client, in a modal pop-up over the window
// that holds the client: the banner names the client and its region; the
// grid shows the kind's configured columns. Editable, records are added,
// changed, deleted (with their documents), verified and printed with the
// client, and the administrator changes the fields; read-only, a double
// click shows a record without any means to save, and documents are only
// changed when the caller hands that right. Written once over the profile;
// each kind's windows are subclasses that name the editor, the settings
// window and the document list.
class TOneClientRecordsForm : public TQXAppPopForm {
    Q_OBJECT
public:
    enum class TMode { Editable, ReadOnly };
    TOneClientRecordsForm(const TRecordKindProfile& profile, TMode mode, QWidget* owner = nullptr);
    ~TOneClientRecordsForm() override;

    const TRecordKindProfile& Profile() const { return m_profile; }
    TMode Mode() const { return m_mode; }

    // ---- set by the caller before showing --------------------------------------
    QString ClientRecordId;
    QString ClientRegionId;
    QString ClientId;
    QString ClientName;
    // The caller's dataset positioned on the client, and the name its
    // templates know it by ("ClientForm.Query"): the master of printing, and
    // the client of a record added here.
    QPointer<db::DataSet> ClientData;
    QString ClientDataName;
    // The caller's print array (the client in its first entries); printing
    // writes this window's template entries into it from the kind's
    // CallerPrintFirst on. None: blank client entries.
    QList<TPrintFields>* CallerPrintFields = nullptr;
    // The caller's button, captioned title + "资料" after a settings change.
    QPointer<QPushButton> CallerButton;
    // Rights: the caller's (Rights of the base), set after creation. The
    // read-only window starts with none.

    QLabel* Label_Banner = nullptr;
    QPushButton* Button_Files = nullptr;     // 电子文档
    QPushButton* Button_Check = nullptr;     // 审核
    QPushButton* Button_Settings = nullptr;  // 设置
    db::DataSet* QyFieldName = nullptr;
    db::DataSet* QyClientField = nullptr;

    const ServiceList::TColumns& Columns() const { return m_columns; }
    const QString& SortText() const { return m_sortText; }

    void FormCreate() override;
    void FormShow() override;
    void BuildQuery();
    void button_addClick() override;
    void button_editClick() override;
    void DBGridDblClick() override;
    void Button_PrintClick() override;
    void Button_FilesClick();
    void Button_CheckClick();
    void Button_SettingsClick();

    // Run just before the editor or the settings window is shown, for tests.
    std::function<void(TEditServiceRecordForm*)> OnEditWindow;
    std::function<void(TServiceFieldSettingsForm*)> OnSettingsWindow;

protected:
    virtual TEditServiceRecordForm* NewEditor() = 0;
    virtual TServiceFieldSettingsForm* NewSettings() = 0;
    virtual void OpenFiles(const TAttachmentHandOver& handOver) = 0;

private:
    void SetupColumns();
    void OpenEditor(bool add, bool edit);
    bool ListEmpty() const;
    bool MayPrint() const;
    void StateChanged();

    TRecordKindProfile m_profile;
    TMode m_mode;
    ServiceList::TColumns m_columns;
    QString m_sortText;
    bool m_autoNumber = false;
    QList<QObject*> m_hooks;
};
