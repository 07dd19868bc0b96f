// The templates that come with the installation: each one loads and every
// placeholder in it is among the print fields of the window it serves; a
// missing copy in the database folder is put there, an existing file never
// written over.
#include "ReportTestSupport.h"
#include "TestSupport.h"

#include "care/ClientGiftFormUnit.h"
#include "care/GiftRules.h"
#include "clients/ClientFieldsUnit.h"
#include "clients/ClientListUnit.h"
#include "core/QXFun.h"
#include "reports/chooser/PrintTableRequest.h"
#include "reports/runtime/ReportRunTimeUnit.h"
#include "reports/store/TemplateStoreUnit.h"
#include "sales/AdjunctSalesUnit.h"
#include "sales/PaymentListUnit.h"
#include "sales/SalesListUnit.h"
#include "service/RecordKindProfileUnit.h"
#include "service/ServiceListUnit.h"
#include "staff/EmployeeFieldsUnit.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QMap>

#include <functional>

namespace {

// Gets the column names from a query with LIMIT 0: the result has no rows but still carries its
// field list. Those names and the seed rows go through BuildColumns and PrintRequest, so the test
// sees the fields the register itself would hand to a report.
TPrintFieldsArray EmployeeRegisterFields() {
    QStringList columns;
    auto empty = QXFun::OpenSql(QString::fromLatin1(kDatabaseName), QStringLiteral("SELECT * FROM QX_EMPLOYEE_TABLE LIMIT 0"));
    for (db::Field* f : empty->FieldList()) columns << f->FieldName();
    const EmployeeFields::TPrintRequest r =
        EmployeeFields::PrintRequest(EmployeeFields::BuildColumns(EmployeeFields::SeedRows(), columns, false).PrintFields);
    // EmployeeFields has its own print field type, so each entry is copied member by member in a
    // fixed order: field name, display name, data set, master, detail. The array is sized up front
    // and keeps the order of the request.
    TPrintFieldsArray fields(int(r.PrintFieldsM.size()));
    for (int i = 0; i < fields.size(); ++i) {
        const EmployeeFields::TPrintField& f = r.PrintFieldsM[i];
        fields[i] = {f.FieldName, f.DisplayName, f.DataSetName, f.Master, f.Detail};
    }
    return fields;
}

// Takes the same route as the employee register, with the client table's columns and default rows.
// Here PrintFieldsArray does the conversion, so no copying loop is needed.
TPrintFieldsArray ClientListFields() {
    QStringList columns;
    auto empty = QXFun::OpenSql(QString::fromLatin1(kDatabaseName), QStringLiteral("SELECT * FROM QX_CLIENT_TABLE LIMIT 0"));
    for (db::Field* f : empty->FieldList()) columns << f->FieldName();
    return PrintFieldsArray(
        ClientList::PrintRequest(ClientList::BuildColumns(ClientFields::DefaultRows(), columns, false).PrintFields)
            .PrintFieldsM);
}

// A kind's record list over its seeded field table, its client columns
// captioned by the seeded client field table.
TPrintFieldsArray ServiceListFields(const TRecordKindProfile& kind) {
    // Seeding has to come before the SELECT below, since the columns are built from the rows that
    // query returns.
    RecordKind::SeedFieldTable(kind);
    // The table name is put into the text with arg() because an SQL parameter can stand for a
    // value but not for a table. FIELD_ORDER fixes the order in which the rows reach BuildColumns.
    auto rows = QXFun::OpenSql(QString::fromLatin1(kDatabaseName),
                               QStringLiteral("SELECT * FROM %1 ORDER BY FIELD_ORDER").arg(kind.FieldTable));
    QList<QPair<QString, QString>> clients;
    for (const ClientFields::TFieldRow& r : ClientFields::DefaultRows()) clients << qMakePair(r.FieldName, r.DisplayName);
    return PrintFieldsArray(ServiceList::BuildColumns(kind, ServiceList::ReadFieldRows(rows.get()),
                                                      ServiceList::ClientCaptions(clients), false)
                                .PrintFields);
}

// One client's records over the seeded field table, under the client
// list's service fields as the client list hands them.
TPrintFieldsArray OneClientFields(const TRecordKindProfile& kind) {
    // The field table is seeded before it is read, as for the full record list. The client side
    // comes from the client table's columns and needs no seeding here.
    RecordKind::SeedFieldTable(kind);
    auto rows = QXFun::OpenSql(QString::fromLatin1(kDatabaseName),
                               QStringLiteral("SELECT * FROM %1 ORDER BY FIELD_ORDER").arg(kind.FieldTable));
    QStringList columns;
    auto empty = QXFun::OpenSql(QString::fromLatin1(kDatabaseName), QStringLiteral("SELECT * FROM QX_CLIENT_TABLE LIMIT 0"));
    for (db::Field* f : empty->FieldList()) columns << f->FieldName();
    // ServiceFields is taken here, not the PrintFields that ClientListFields uses: it is the part
    // of the client list's columns meant for the record windows.
    const QList<TPrintFields> clients =
        ClientList::BuildColumns(ClientFields::DefaultRows(), columns, false).ServiceFields;
    // No client captions are passed, because the client columns come from the caller's list above.
    // OneClient selects the column set of the window that shows a single client.
    const ServiceList::TColumns records =
        ServiceList::BuildColumns(kind, ServiceList::ReadFieldRows(rows.get()), {}, false,
                                  ServiceList::TRecordsWindow::OneClient);
    // Both lists go into one array, and the kind's own CallerPrintFirst flag is handed on, so the
    // two kinds can differ in how their lists are combined.
    return PrintFieldsArray(ServiceList::CallerPrintArray(clients, records.PrintFields, kind.CallerPrintFirst));
}

// The statistics over the seeded field table.
TPrintFieldsArray StatisticsFields(const TRecordKindProfile& kind) {
    // BuildStatistics works from the rows of the kind's field table, so this too seeds first and
    // reads afterwards. The caption list is empty: the statistics are built without client
    // captions.
    RecordKind::SeedFieldTable(kind);
    auto rows = QXFun::OpenSql(QString::fromLatin1(kDatabaseName),
                               QStringLiteral("SELECT * FROM %1 ORDER BY FIELD_ORDER").arg(kind.FieldTable));
    return PrintFieldsArray(ServiceList::BuildStatistics(kind, ServiceList::ReadFieldRows(rows.get()),
                                                         ServiceList::ClientCaptions(QList<QPair<QString, QString>>{}))
                                .PrintFields);
}

// The gift register's print fields, its client columns captioned as the
// register captions them.
TPrintFieldsArray GiftRegisterFields() { return GiftRules::RegisterPrintFields(&TClientGiftForm::ClientFieldCaption); }

// The client field table as the first-run set-up seeds it, for the client
// columns of the lists' print fields.
ClientCaptions::TFieldRows SeededClientCaptions() {
    // Pairs each default row's field name with its display name. The payment and sale lists both
    // take their client captions from here, so their fields cannot drift apart in this test.
    ClientCaptions::TFieldRows clients;
    for (const ClientFields::TFieldRow& r : ClientFields::DefaultRows()) clients << qMakePair(r.FieldName, r.DisplayName);
    return clients;
}

TPrintFieldsArray PaymentListFields() {
    return PrintFieldsArray(PaymentList::PrintFields(PaymentList::Fields(SeededClientCaptions())));
}

TPrintFieldsArray AdjunctFields(const QList<AdjunctSales::TPrintColumn>& columns) {
    return PrintFieldsArray(AdjunctSales::PrintFields(columns));
}

TPrintFieldsArray SaleListFields() { return PrintFieldsArray(SalesList::SaleListPrintFields(SeededClientCaptions())); }

// The print fields of the window each shipped template serves, by PRINT_ID
// (with the window's seeded configuration).
const QMap<QString, std::function<TPrintFieldsArray()>>& WindowFields() {
    // The map is built once, on the first call, but it holds functions and not finished arrays.
    // The queries therefore run only when an entry is called, against the database of the test
    // then running. Two templates may share one builder: 200900000006 and 200900000007 both use
    // the first kind's record list.
    static const QMap<QString, std::function<TPrintFieldsArray()>> fields = {
        {QStringLiteral("200900000013"), EmployeeRegisterFields},
        {QStringLiteral("200900000004"), ClientListFields},
        {QStringLiteral("200900000005"), PaymentListFields},
        {QStringLiteral("200900000006"), [] { return ServiceListFields(FirstKindProfile()); }},
        {QStringLiteral("200900000007"), [] { return ServiceListFields(FirstKindProfile()); }},
        {QStringLiteral("200900000008"), [] { return StatisticsFields(FirstKindProfile()); }},
        {QStringLiteral("200900000010"), [] { return ServiceListFields(SecondKindProfile()); }},
        {QStringLiteral("200900000011"), [] { return ServiceListFields(SecondKindProfile()); }},
        {QStringLiteral("200900000012"), [] { return StatisticsFields(SecondKindProfile()); }},
        {QStringLiteral("200900000014"), [] { return OneClientFields(FirstKindProfile()); }},
        {QStringLiteral("200900000015"), [] { return OneClientFields(SecondKindProfile()); }},
        {QStringLiteral("200900000016"), GiftRegisterFields},
        {QStringLiteral("200900000009"), SaleListFields},
        {QStringLiteral("200900000001"), [] { return AdjunctFields(AdjunctSales::LinesPrintColumns()); }},
        {QStringLiteral("200900000002"), [] { return AdjunctFields(AdjunctSales::TypePrintColumns()); }},
        {QStringLiteral("200900000003"), [] { return AdjunctFields(AdjunctSales::NamePrintColumns()); }},
    };
    return fields;
}

// Members are built in the order they are declared and destroyed in reverse, so the database is
// set up before the message recorder and outlives it.
class InstalledTemplates : public ReportTest {
protected:
    TestDatabase t;
    ScopedRecorder rec;
};

}  // namespace

TEST_F(InstalledTemplates, EachLoadsAndNamesOnlyItsWindowsPrintFields) {
    // The ids are checked in both directions. The written-out list catches a template that is no
    // longer shipped, and the loop after it catches a shipped one that has no entry in
    // WindowFields.
    const QStringList ids = TemplateStore::ShippedIds();
    for (const char* id :
         {"200900000013", "200900000004", "200900000005", "200900000006", "200900000007", "200900000008",
          "200900000010", "200900000011", "200900000012", "200900000014", "200900000015", "200900000016",
          "200900000009", "200900000001", "200900000002", "200900000003"})
        ASSERT_TRUE(ids.contains(id)) << ids.join(',').toStdString();
    for (const QString& id : ids) {
        SCOPED_TRACE(id.toStdString());
        // This must stop the test and not merely record a failure: for an unknown id the constant
        // map would return an empty function, and calling that throws.
        ASSERT_TRUE(WindowFields().contains(id)) << "no window's print fields for this template";
        TReportRunTime rt;
        // The fields are set before the load because the cells are examined straight after it,
        // with no later step in which a placeholder could still be bound.
        rt.SetPrintFields(WindowFields()[id]());
        QBuffer b;
        // The data is set before the buffer is opened, since QBuffer ignores setData() once it is
        // open.
        b.setData(TemplateStore::ShippedTemplate(id));
        b.open(QIODevice::ReadOnly);
        ASSERT_TRUE(rt.LoadFromStream(b, 0));
        // Counts bound cells so that a template without any placeholder cannot pass merely because
        // it has no unbound one.
        int bound = 0;
        for (const auto& line : rt.TemplateLines())
            for (const auto& c : line->Cells()) {
                const QString& text = c->CellText();
                // Bound placeholders read "@M.F" or "#M.F"; one left in its
                // brackets named no print field.
                EXPECT_FALSE(text.contains('{') || text.contains('[')) << text.toStdString();
                if (text.startsWith('@') || text.startsWith('#')) ++bound;
            }
        EXPECT_GT(bound, 0);
    }
    // Checked once after the loop: none of the templates may have raised a message while loading.
    EXPECT_TRUE(rec->Texts().isEmpty());
}

TEST_F(InstalledTemplates, AMissingCopyIsInstalledAndAFileThereIsKept) {
    const QString id = QStringLiteral("200900000013");
    const QString path = QDir(t.Folder()).filePath(id);
    // Shows that the folder starts without the file, so the copy found below can only come from
    // the ExistingFile call. That call both installs the copy and returns its path.
    ASSERT_FALSE(QFile::exists(path));
    EXPECT_EQ(TemplateStore::ExistingFile(t.Folder(), id), path);
    QFile copy(path);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), TemplateStore::ShippedTemplate(id));
    // The same QFile object is opened again further down, and open() fails on a file that is still
    // open.
    copy.close();

    {
        // The inner scope closes the file, which flushes the new text to disk before
        // InstallShipped looks at it and before it is read back.
        QFile mine(path);
        ASSERT_TRUE(mine.open(QIODevice::WriteOnly | QIODevice::Truncate));
        mine.write("the user's own");
    }
    // Success here means that a file is in place, not that one was written: the call returns true
    // and the user's text survives.
    EXPECT_TRUE(TemplateStore::InstallShipped(t.Folder(), id));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "the user's own");

    // An id that comes with nothing, or names no plain file.
    for (const QString& other : {QStringLiteral("200900000099"), QStringLiteral("../200900000013")}) {
        // Clearing inside the loop makes the count of one message below apply to this id alone.
        rec->Clear();
        EXPECT_TRUE(TemplateStore::ExistingFile(t.Folder(), other).isEmpty());
        ASSERT_EQ(rec->Texts().size(), 1);
        // Only the end of the message is compared, so whatever stands before it is left open.
        EXPECT_TRUE(rec->Texts()[0].endsWith("没有找到报表模版文件")) << rec->Texts()[0].toStdString();
    }
    // The id with "../" must not have put a copy into the root folder either, besides being
    // refused with a message.
    EXPECT_FALSE(QFile::exists(QDir(t.Root()).filePath(id)));
}
