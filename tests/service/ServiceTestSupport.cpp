#include "ServiceTestSupport.h"

#include "core/RecordRulesUnit.h"
#include "core/RunContext.h"
#include "framework/forms/QXBaseFormUnit.h"
#include "service/ServiceSchema.h"

const TRecordKindProfile& SecondKindTestProfile() {
    static const TRecordKindProfile profile = [] {
        TRecordKindProfile p = FirstKindProfile();
        p.Kind = TServiceKind::Second;
        p.DefaultTitle = QStringLiteral("客户投诉");
        p.ManageProgram = 4;
        p.ReportProgram = 3;
        p.ListMenuEntry = QStringLiteral("N14");
        p.ListToolButton = QStringLiteral("ToolButton1");
        p.ReportMenuEntry = QStringLiteral("N16");
        p.Title = &TRunContext::SecondKindTitle;
        p.ManageCaption = &TRunContext::SecondKindManageCaption;
        p.ReportCaption = &TRunContext::SecondKindReportCaption;
        p.RecordTable = QStringLiteral("QX_CLIENT_TRUCK_TABLE");
        p.ColumnPrefix = QStringLiteral("TRUCK_");
        p.KeyColumn = QStringLiteral("TRUCK_RECORD_ID");
        p.NumberColumn = QStringLiteral("TRUCK_ID");
        p.StartDate = QStringLiteral("TRUCK_DATE");
        p.StartTime = QStringLiteral("TRUCK_TIME");
        p.EndDate = QStringLiteral("FINISH_DATE");
        p.EndTime = QStringLiteral("FINISH_TIME");
        p.StartMoment = QStringLiteral("TRUCK_DATE_TIME");
        p.EndMoment = QStringLiteral("FINISH_DATE_TIME");
        p.NoteColumn = QStringLiteral("TRUCK_TEXT_NOTE");
        p.FieldTable = QStringLiteral("SYS_CLIENT_TRUCK_FIELD_TABLE");
        p.PickLists = TTextFieldKind::Truck;
        p.FileTable = QStringLiteral("QX_TRUCK_MASTER_FILE_TABLE");
        p.FileDetailTable = QStringLiteral("QX_TRUCK_DETAIL_FILE_TABLE");
        p.FilePrefix = QStringLiteral("D");
        p.NumberingSwitch = QStringLiteral("客户投诉编号");
        p.DuplicateNumberMessage = QStringLiteral("客户投诉编号重复");
        p.DefaultOrder = QStringLiteral(" ORDER BY A.TRUCK_ID,A.TRUCK_DATE");
        p.ListLayoutTable = QStringLiteral("SYS_CLIENT_TRUCK_TABLE");
        p.SideLayoutTable = QStringLiteral("SYS_SELECT_CLIENT_TRUCK_TABLE");
        p.BrowseFormKey = QStringLiteral("SelectClientTruckForm");
        p.ReportLayoutTable = QStringLiteral("SYS_CLIENT_TRUCK_QUERY_TABLE");
        p.ReportFormKey = QStringLiteral("ClientTruckQueryForm");
        p.FileLayoutTable = QStringLiteral("SYS_SELECT_CLIENT_TRUCK_FILE_TABLE");
        p.ResetMark = QStringLiteral("GTRUCK_SHOW_NAME");
        p.ListTemplateKey = QStringLiteral("ClientTruckForm");
        p.SideTemplateKey = QStringLiteral("SelectClientTruckForm");
        p.ReportTemplateKey = QStringLiteral("ClientTruckQueryForm");
        p.CountColumn = QStringLiteral("TRUCK_NUMBER");
        const QString s = QStringLiteral("String");
        const QString t = QStringLiteral("T");
        p.Seeds = {
            {QStringLiteral("TRUCK_ID"), QStringLiteral("投诉编号"), s, t, 20, 13, 1},
            {QStringLiteral("TRUCK_DATE_TIME"), QStringLiteral("投诉时间"), s, QStringLiteral("D"), 17, 17, 2},
            {QStringLiteral("TRUCK_TEXT_FIELD1"), QStringLiteral("投诉原因"), s, t, 50, 40, 3},
            {QStringLiteral("TRUCK_TEXT_FIELD2"), QStringLiteral("处理结果"), s, t, 50, 40, 5},
            {QStringLiteral("TRUCK_TEXT_NOTE"), QStringLiteral("备注"), s, t, 160, 80, 21},
        };
        p.Columns = KindColumns(p.ColumnPrefix, p.NumberColumn, p.StartMoment, p.EndMoment, p.NoteColumn);
        return p;
    }();
    return profile;
}

ServiceList::TFieldRow FieldRow(const char* name, const char* caption, double order, const char* orderType,
                                const char* type, const char* find) {
    ServiceList::TFieldRow r;
    r.FieldName = QString::fromUtf8(name);
    r.DisplayName = QString::fromUtf8(caption);
    r.FieldType = QString::fromLatin1(type);
    r.FindType = QString::fromLatin1(find);
    r.OrderType = QString::fromUtf8(orderType);
    r.DisplayWidth = 12;
    r.Order = order;
    return r;
}

QList<ServiceList::TFieldRow> SeedFieldRows(const TRecordKindProfile& kind) {
    QList<ServiceList::TFieldRow> rows;
    for (const TKindSeedRow& s : kind.Seeds) {
        ServiceList::TFieldRow r;
        r.FieldName = s.FieldName;
        r.DisplayName = s.DisplayName;
        r.FieldType = s.FieldType;
        r.FindType = s.FindType;
        r.DisplayWidth = s.DisplayWidth;
        r.Order = s.Order;
        rows << r;
    }
    return rows;
}

ServiceTest::ServiceTest() {
    SetClock([] { return QDateTime(QDate(2026, 11, 2), QTime(9, 30)); });
    RefreshToday();
    RunContext.UserId = QStringLiteral("0001");
    RunContext.UserName = QStringLiteral("张三");
    RunContext.IsAdministrator = true;
    RunContext.ClientIdCaption = QStringLiteral("客户编号");
    RunContext.ClientNameCaption = QStringLiteral("客户名称");
    RunContext.FirstKindTitle = QStringLiteral("客户回访");
    RunContext.SecondKindTitle = QStringLiteral("客户投诉");
    for (const char* statement : KindSchemaSql(SecondKindTestProfile()).split(';')) {
        const QString sql = QString::fromUtf8(statement).trimmed();
        if (!sql.isEmpty()) Exec(sql);
    }
    Exec("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, STOP_RIGHT) VALUES ('0001', '张三', '有效')");
    Exec("INSERT INTO QX_CLIENT_REGION_TABLE (CLIENT_REGION_ID, PRIOR_ID, CLIENT_REGION_NAME, ORDER_ID) VALUES "
         "('R1', 'G001', '华东', 1), ('R11', 'R1', '上海', 1)");
    Exec("INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, CLIENT_ID, CLIENT_NAME, CLIENT_RELATION_NAME, "
         "CLIENT_PHONE, CLIENT_ADD) VALUES ('C1', 'R11', 'A001', '甲公司', '王经理', '021-1', '南京路1号'), "
         "('C2', 'R1', 'A002', '乙公司', '李经理', '010-2', '长安街2号')");
}

ServiceTest::~ServiceTest() { RecordKind::State(FirstKindProfile()) = {}; RecordKind::State(SecondKindTestProfile()) = {}; }

void ServiceTest::Exec(const QString& sql, const QVariantList& params) {
    ASSERT_TRUE(QXFun::ExecSql(t.Name(), sql, params)) << sql.toStdString();
}

QString ServiceTest::Get(const QString& sql, const QVariantList& params) { return QXFun::GetString(t.Name(), sql, params); }

int ServiceTest::Count(const QString& table, const QString& where, const QVariantList& params) {
    return Get(QStringLiteral("SELECT COUNT(*) FROM ") + table + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
               params)
        .toInt();
}

void ServiceTest::AddRecord(const TRecordKindProfile& kind, const QString& key, const QString& client,
                            const QString& number, const QString& status) {
    Exec(QStringLiteral("INSERT INTO %1 (%2, CLIENT_RECORD_ID, %3, %4, %5, STATUS) VALUES (?, ?, ?, '2026-10-01', '08:00', ?)")
             .arg(kind.RecordTable, kind.KeyColumn, kind.NumberColumn, kind.StartDate, kind.StartTime),
         {key, client, number, status});
}

void ServiceTest::SetFields(const TRecordKindProfile& kind, const QList<TRow>& rows) {
    Exec(QStringLiteral("DELETE FROM ") + kind.FieldTable);
    for (const TRow& r : rows)
        Exec(QStringLiteral("INSERT INTO %1 (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_FIND_TYPE, FIELD_ORDER) "
                            "VALUES (?, ?, 'String', ?, ?)")
                 .arg(kind.FieldTable),
             {QString::fromUtf8(r.name), QString::fromUtf8(r.caption), QString::fromUtf8(r.findType),
              QString::fromUtf8(r.order)});
}

RecordList::RecordList(const TRecordKindProfile& k, QWidget* owner, const QString& keyPrefix, bool numbering)
    : kind(k), query(owner) {
    SetupQueryFromRunContext(&query, true);
    RecordKind::SetRecordStatements(&query, &update, kind);
    query.SetSQLText(RecordKind::JoinedRecords(kind) + QStringLiteral(" ORDER BY A.") + kind.NumberColumn);
    query.SetCheckData(RecordKind::RecordChecks(kind, QString()));
    query.SetInsertData(RecordKind::InsertRules(kind, keyPrefix, numbering));
    query.SetEditData(RecordRules::AuditEdits());
    query.SetStatusEditValue(QStringLiteral("未审核"));
    fields.SetDatabaseName(QString::fromLatin1(kDatabaseName));
    fields.SetSQLText(QStringLiteral("SELECT * FROM %1 ORDER BY FIELD_ORDER").arg(kind.FieldTable));
    Reopen();
}

void RecordList::Reopen() {
    query.CloseQuery();
    query.OpenQuery();
    fields.Close();
    fields.Open();
}
