#pragma once

#include "TestSupport.h"
#include "WindowTestSupport.h"

#include "core/QXQueryUnit.h"
#include "service/RecordKindProfileUnit.h"
#include "service/ServiceListUnit.h"

#include "platform/db/DataSet.h"

#include <QString>
#include <QVariantList>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

class QLineEdit;
class TEditServiceRecordForm;
class TQXDBEdit;
class TServiceFieldDialog;

// A field-table row as the builders read it (display width 12).
ServiceList::TFieldRow FieldRow(const char* name, const char* caption, double order, const char* orderType = "",
                                const char* type = "String", const char* find = "T");
// The kind's seed rows as the builders read them.
QList<ServiceList::TFieldRow> SeedFieldRows(const TRecordKindProfile& kind);

// A fresh database with the service tables of both kinds, a logged-on
// active user "张三" ("0001"), regions 华东 > 上海 below the top node, two
// clients (甲公司 in 上海, 乙公司 in 华东) and a fixed clock (2026-11-02
// 09:30).
class ServiceTest : public ::testing::Test {
protected:
    ServiceTest();
    ~ServiceTest() override;

    void Exec(const QString& sql, const QVariantList& params = {});
    QString Get(const QString& sql, const QVariantList& params = {});
    int Count(const QString& table, const QString& where = QString(), const QVariantList& params = {});
    // A record of the kind for a client (CLIENT_RECORD_ID).
    void AddRecord(const TRecordKindProfile& kind, const QString& key, const QString& client, const QString& number,
                   const QString& status = QStringLiteral("未审核"));
    // The field table's rows, replaced: (FIELD_NAME, display, find type, FIELD_ORDER text).
    struct TRow {
        const char* name;
        const char* caption;
        const char* findType;
        const char* order;
    };
    void SetFields(const TRecordKindProfile& kind, const QList<TRow>& rows);
    // A field-table row of the column as "display/type/find/sort/order".
    QString FieldRowText(const TRecordKindProfile& kind, const QString& column);

    // What a slot's field dialog answered.
    struct TSlotDialogResult {
        bool ok = false;
        QStringList prompts;
        QString focus;
        QString returnedName, returnedColumn, returnedFind;
    };
    // The dialog `d` of a slot as the settings window hands it the slot's
    // row (read from the table), then the user's entries and "确定", or Esc.
    TSlotDialogResult ConfirmSlot(TServiceFieldDialog& d, const TRecordKindProfile& kind, int slot,
                                  const QString& name, const char* item = nullptr, const char* mode = nullptr,
                                  bool sort = false, bool byEsc = false);

    TestDatabase t;
    ScopedRecorder rec;
};


// The record query a list window holds: the kind's records joined with
// their client and region, writing the record table only, with the kind's
// checks and insert rules; and the field table ordered by FIELD_ORDER.
class RecordList {
public:
    RecordList(const TRecordKindProfile& kind, QWidget* owner, const QString& keyPrefix = QStringLiteral("S"),
               bool numbering = false);
    void Reopen();

    const TRecordKindProfile& kind;
    TQXQuery query;
    db::UpdateSql update;
    db::DataSet fields;
};

// The record editor of a kind (the kind's own class) over a list-shaped
// record query of that kind, in a shown owner.
class ServiceEditorTest : public ServiceTest {
protected:
    ServiceEditorTest();
    ~ServiceEditorTest() override;
    // A new editor with every right (or none); with `client`, for that
    // client's records, the client button hidden. The record query is made
    // anew for another kind only.
    TEditServiceRecordForm* Open(const TRecordKindProfile& kind, bool rights = true, db::DataSet* client = nullptr);
    TQXDBEdit* Number() const;
    QString Field(const char* column) const;
    static void Type(QLineEdit* e, const QString& text);

    QWidget owner;
    std::unique_ptr<RecordList> list;
    std::unique_ptr<TEditServiceRecordForm> form;
};
