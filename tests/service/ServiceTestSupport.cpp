/*
 * Seeds a fresh database with a user, two nested regions and two clients, and drives the service
 * field dialogs and record editors over it. A test first fills the field table and adds records,
 * then opens an editor; the editor works on the datasets of a RecordList, which reads its rows
 * when it is built, so rows inserted afterwards need Reopen. Table and column names come from the
 * kind's profile, which lets the same helpers serve both kinds. The run context and the per-kind
 * state are shared by the whole process: the constructor sets the values used here and the
 * destructor clears the state.
 */
#include "ServiceTestSupport.h"

#include "core/RecordRulesUnit.h"
#include "core/RunContext.h"
#include "framework/controls/QXEditUnit.h"
#include "framework/forms/QXBaseFormUnit.h"
#include "service/EditClientDemandFormUnit.h"
#include "service/EditClientTruckFormUnit.h"
#include "service/ServiceFieldFormsUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

// Captions are decoded as UTF-8 because they hold Chinese text, which Latin-1 would turn into one
// wrong character per byte. The type and find codes are plain ASCII, so Latin-1 is enough for
// them.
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

// Copies the seeds from the profile without touching a database, so the column builders can be
// tested alone. OrderType is not filled, which leaves the rows without a sort key.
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
    // The clock is fixed before RefreshToday, so that the current day is taken from it and dates
    // in the tests do not depend on the day of the run.
    SetClock([] { return QDateTime(QDate(2026, 11, 2), QTime(9, 30)); });
    RefreshToday();
    RunContext.UserId = QStringLiteral("0001");
    RunContext.UserName = QStringLiteral("张三");
    RunContext.IsAdministrator = true;
    RunContext.ClientIdCaption = QStringLiteral("客户编号");
    RunContext.ClientNameCaption = QStringLiteral("客户名称");
    RunContext.FirstKindTitle = QStringLiteral("客户回访");
    RunContext.SecondKindTitle = QStringLiteral("客户投诉");
    Exec("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, STOP_RIGHT) VALUES ('0001', '张三', '有效')");
    // R11 hangs below R1 through PRIOR_ID, and R1 below G001. With C1 in R11 and C2 in R1,
    // choosing the lower region gives one of these clients and choosing the upper one gives both.
    Exec("INSERT INTO QX_CLIENT_REGION_TABLE (CLIENT_REGION_ID, PRIOR_ID, CLIENT_REGION_NAME, ORDER_ID) VALUES "
         "('R1', 'G001', '华东', 1), ('R11', 'R1', '上海', 1)");
    Exec("INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, CLIENT_ID, CLIENT_NAME, CLIENT_RELATION_NAME, "
         "CLIENT_PHONE, CLIENT_ADD) VALUES ('C1', 'R11', 'A001', '甲公司', '王经理', '021-1', '南京路1号'), "
         "('C2', 'R1', 'A002', '乙公司', '李经理', '010-2', '长安街2号')");
}

// The state of a kind outlives the fixture. Marks raised by one test would otherwise still be up
// when the next one in the same process begins.
ServiceTest::~ServiceTest() { RecordKind::State(FirstKindProfile()) = {}; RecordKind::State(SecondKindProfile()) = {}; }

// ASSERT_TRUE returns from this helper and not from its caller: a failed statement marks the test
// as failed, but the steps after the call still run.
void ServiceTest::Exec(const QString& sql, const QVariantList& params) {
    ASSERT_TRUE(QXFun::ExecSql(t.Name(), sql, params)) << sql.toStdString();
}

QString ServiceTest::Get(const QString& sql, const QVariantList& params) { return QXFun::GetString(t.Name(), sql, params); }

// The condition is joined into the SQL text as it stands, so values belong in params. An empty
// condition counts the whole table.
int ServiceTest::Count(const QString& table, const QString& where, const QVariantList& params) {
    return Get(QStringLiteral("SELECT COUNT(*) FROM ") + table + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
               params)
        .toInt();
}

// Names are filled in by arg while the values are bound, so a client key such as C'3 needs no
// doubled quote. Every record starts on 2026-10-01 at 08:00; a test that depends on dates has to
// change them afterwards.
void ServiceTest::AddRecord(const TRecordKindProfile& kind, const QString& key, const QString& client,
                            const QString& number, const QString& status) {
    Exec(QStringLiteral("INSERT INTO %1 (%2, CLIENT_RECORD_ID, %3, %4, %5, STATUS) VALUES (?, ?, ?, '2026-10-01', '08:00', ?)")
             .arg(kind.RecordTable, kind.KeyColumn, kind.NumberColumn, kind.StartDate, kind.StartTime),
         {key, client, number, status});
}

// The old rows go first, so an empty list leaves the field table empty. Every row is typed String
// and gets no sort mark.
void ServiceTest::SetFields(const TRecordKindProfile& kind, const QList<TRow>& rows) {
    Exec(QStringLiteral("DELETE FROM ") + kind.FieldTable);
    for (const TRow& r : rows)
        Exec(QStringLiteral("INSERT INTO %1 (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_FIND_TYPE, FIELD_ORDER) "
                            "VALUES (?, ?, 'String', ?, ?)")
                 .arg(kind.FieldTable),
             {QString::fromUtf8(r.name), QString::fromUtf8(r.caption), QString::fromUtf8(r.findType),
              QString::fromUtf8(r.order)});
}

// COALESCE is needed because joining NULL with || makes the whole text NULL. A row set by
// SetFields as 回访编号, T, 1 therefore reads "回访编号/String/T//1", with an empty part for the missing
// sort mark.
QString ServiceTest::FieldRowText(const TRecordKindProfile& kind, const QString& column) {
    return Get(QStringLiteral("SELECT FIELD_DISPLAY_NAME || '/' || FIELD_TYPE || '/' || FIELD_FIND_TYPE || '/' || "
                              "COALESCE(FIELD_ORDER_TYPE, '') || '/' || FIELD_ORDER FROM %1 WHERE FIELD_NAME = ?")
                   .arg(kind.FieldTable),
               {column});
}

ServiceTest::TSlotDialogResult ServiceTest::ConfirmSlot(TServiceFieldDialog& d, const TRecordKindProfile& kind,
                                                        int slot, const QString& name, const char* item,
                                                        const char* mode, bool sort, bool byEsc) {
    rec->Clear();
    // Slots 1 and 21 are looked up by their column name, the others by the slot number itself;
    // slot 4, for instance, is read with the key 4.
    const QVariant key = slot == 1    ? QVariant(kind.NumberColumn)
                         : slot == 21 ? QVariant(kind.NoteColumn)
                                      : QVariant(slot);
    SlotFieldDialog::ReadSlotRow(d.Rules(), key, d, d.CheckBox1);
    d.SlotNumber = QString::number(slot);
    d.show();
    QApplication::setActiveWindow(&d);
    d.QXEdit1->setText(name);
    // A null item or mode keeps what ReadSlotRow put in the box. A text that the box does not
    // offer gives index -1 and so clears the selection.
    if (item) d.QXComboBox1->setCurrentIndex(d.QXComboBox1->findText(QString::fromUtf8(item)));
    if (mode) d.QXComboBox2->setCurrentIndex(d.QXComboBox2->findText(QString::fromUtf8(mode)));
    d.CheckBox1->setChecked(sort);
    // Through the button or the key: a database error goes to the central handler.
    if (byEsc) KeyTo(&d, Qt::Key_Escape);
    else d.Button_ok->click();
    TSlotDialogResult r;
    r.ok = d.result() == QDialog::Accepted;
    r.prompts = rec->Texts();
    if (QWidget* f = QApplication::focusWidget()) r.focus = f->objectName();
    r.returnedName = d.DisplayName;
    r.returnedColumn = d.FieldName;
    r.returnedFind = d.FindType;
    return r;
}

ServiceEditorTest::ServiceEditorTest() {
    owner.resize(1000, 700);
    owner.show();
}

// Defined here because the header only declares the editor class, and unique_ptr needs the
// complete type to delete it.
ServiceEditorTest::~ServiceEditorTest() = default;

TEditServiceRecordForm* ServiceEditorTest::Open(const TRecordKindProfile& kind, bool rights, db::DataSet* client) {
    // Kinds are compared by address, and the list keeps a reference to the profile, so the profile
    // has to outlive it. For the same kind the open datasets are used again and are not read anew
    // here.
    if (!list || &list->kind != &kind) list = std::make_unique<RecordList>(kind, &owner);
    if (kind.Kind == TServiceKind::First) form.reset(TForm::Create<TEditClientDemandForm>(&owner));
    else form.reset(TForm::Create<TEditClientTruckForm>(&owner));
    form->DataSet = &list->query;
    form->FieldsQuery = &list->fields;
    if (rights) form->Rights.Add = form->Rights.Print = form->Rights.Verify = 1;
    if (client) {
        form->ClientData = client;
        form->ClientButtonShown = false;
    }
    form->show();
    // Focus changes, which hand a control's text to the row, need an
    // active window.
    QApplication::setActiveWindow(form.get());
    return form.get();
}

TQXDBEdit* ServiceEditorTest::Number() const { return form->NumberEdit(); }

QString ServiceEditorTest::Field(const char* column) const {
    return list->query.FieldByName(QLatin1String(column))->AsString();
}

void ServiceEditorTest::Type(QLineEdit* e, const QString& text) {
    e->setFocus();
    Retype(e, text);
}

// The statements, checks and insert and edit rules are in place before Reopen reads the first
// rows. Both the query and its update object are members, so they live equally long.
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
