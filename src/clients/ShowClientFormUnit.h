#pragma once

#include "ClientRecordFormUnit.h"

#include <QPointer>
#include <QString>

class TQXQuery;

namespace db {
class DataSet;
}

// "客户资料显示窗口": one client shown read-only, laid out from the client
// field configuration as the edit window lays it out, with plain edits
// only; the band reads "客户区域: " and the client's region path. The other
// modules' record windows open it for the client of their current record;
// it offers nothing but closing.
class TShowClientForm : public TClientRecordForm {
    Q_OBJECT
public:
    explicit TShowClientForm(QWidget* owner = nullptr);
    ~TShowClientForm() override;

    // ---- set by the caller -------------------------------------------------------
    // The CLIENT_RECORD_ID of the client to show.
    QString ClientRecordId;
    // The caller's dataset over SYS_CLIENT_FIELD_TABLE ordered by
    // FIELD_ORDER; opened when it is closed, and left open.
    QPointer<db::DataSet> FieldQuery;

    // The window's own client query.
    TQXQuery* QyMaster;

    void FormShow() override;

    using TClientRecordForm::LayoutFields;
    void LayoutFields();
};
