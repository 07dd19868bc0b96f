#pragma once

#include "RecordKindProfileUnit.h"
#include "ServiceLayoutUnit.h"

#include "framework/forms/QXBasePopEditShowFormUnit.h"
#include "framework/slots/FieldPlacersUnit.h"

#include "core/QXFunRecords.h"

#include <QHash>
#include <QPointer>
#include <QString>

#include <memory>

class QLabel;
class TQXQuery;
class QPushButton;
class TCustomExtLabel;
class TQXDBEdit;
class TQXDBComboEdit;
class TQXPanel;
class TSlotPanel;

namespace db {
class DataSet;
}

// The modal editor of one service record of a kind, on the opener's record
// query (the opener's grid follows every change). The field panel shows
// the kind's configured columns in the slots of its field table (the slot
// grid of ServiceLayout); the header shows the record's client; the status
// strip its STATUS. Commands: add (with the handed client, else the current
// row's), edit, save with its three checks, cancel, delete, navigation,
// the client view or chooser, verify, date pickers and pick lists.
// Written once; each kind's editor is a subclass that gives its profile and
// class name.
class TEditServiceRecordForm : public TQXBasePopEditShowForm, public TFieldPlacers {
    Q_OBJECT
public:
    TEditServiceRecordForm(const TRecordKindProfile& profile, QWidget* owner = nullptr);
    ~TEditServiceRecordForm() override;

    const TRecordKindProfile& Profile() const { return m_profile; }

    // ---- set by the opener ---------------------------------------------------
    // Its open dataset over the kind's field table, ordered by FIELD_ORDER.
    QPointer<db::DataSet> FieldsQuery;
    // Its dataset over SYS_CLIENT_FIELD_TABLE for the client view; without
    // one the editor opens its own.
    QPointer<db::DataSet> ClientFieldsQuery;
    // The client the records belong to (one client's records): adds take it.
    QPointer<db::DataSet> ClientData;
    bool ClientButtonShown = true;
    bool AddOnShow = false;
    bool EditOnShow = false;
    // The record query's own check list (shared); its first entry is the
    // record-number uniqueness check.
    TCheckDataArray CheckData;

    // ---- the form ---------------------------------------------------------------
    TQXPanel* Panel_Top;
    TCustomExtLabel* Label_Header;
    QLabel* Label_Status;
    QPushButton* Button_Client;
    QPushButton* Button_Check;

    void FormCreate() override;
    void FormShow() override;
    void FormClose(TCloseAction& action) override;

    void Button_addClick() override;
    void button_editClick() override;
    void button_saveClick() override;
    void button_cancelClick() override;
    void button_deleteClick() override;
    void button1_firstClick() override;
    void button1_priorClick() override;
    void button1_nextClick() override;
    void button1_lastClick() override;
    void Button_ClientClick();
    void Button_CheckClick();
    void DSStateChange();

    // The button and Enter of the date box of a date column (start, end,
    // the configurable dates).
    void DateBoxButtonClick(const QString& column);
    void DateBoxSelect(const QString& column, bool& keepFocus);
    // True when the focus is to stay (the pick list closed without a
    // choice), false when it may move on.
    bool PickTextFieldValue(int n);

    void LayoutFields();
    void TidyLayout();

    QWidget* FieldControl(const QString& name) const;
    QWidget* SlotControl(int slot) const;
    QLabel* SlotLabel(int slot) const;  // 1 .. 20, 21 the note
    const SlotLayout::TLayoutResult& Layout() const;
    TQXDBEdit* NumberEdit() const;
    TQXDBComboEdit* StartDateBox() const;
    // The header line for the query's current row (or the handed client).
    QString HeaderText() const { return m_header; }

protected:
    QWidget* PlaceWith(SlotLayout::TPlacer placer, const QString& column, const QString& findType, double slot,
                       const QString& caption) override;

private:
    struct TClientColumns;
    TClientColumns ClientOf(db::DataSet* data) const;
    void WriteClient(const TClientColumns& client);
    void ShowHeader(db::DataSet* data);
    void ShowStatus();
    QString RegionPath(const QString& regionId);
    // Status and header of the query's current row, after a move.
    void ShowRow();
    bool Editing() const;
    bool HasRows() const;
    db::DataSet* ClientFields();
    void WithdrawFocusControl();

    TRecordKindProfile m_profile;
    SlotLayout::TFieldCatalogue m_catalogue;
    std::unique_ptr<TSlotPanel> m_panel;
    std::unique_ptr<db::DataSet> m_ownClientFields;
    QHash<QString, QString> m_captions;  // this window's field table, by column
    QString m_header;
    QHash<QString, QString> m_regionPaths;
    bool m_statusRed = false;
};

// The status picker over the current record ("未审核", "已审核", the
// other one preselected); a different status confirmed is written with the
// verifier and the date. True when it was.
bool VerifyServiceRecord(QWidget* owner, TQXQuery* records);
