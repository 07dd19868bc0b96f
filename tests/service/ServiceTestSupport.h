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

// A field-table row as the builders read it (display width 12).
ServiceList::TFieldRow FieldRow(const char* name, const char* caption, double order, const char* orderType = "",
                                const char* type = "String", const char* find = "T");
// The kind's seed rows as the builders read them.
QList<ServiceList::TFieldRow> SeedFieldRows(const TRecordKindProfile& kind);

// The second kind's names over the module's routines, with its field and
// document tables made from the one template: the first kind's code run
// over another profile, with no code of its own.
const TRecordKindProfile& SecondKindTestProfile();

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
