/*
 * Prepares the database, clock and run context on which the care window tests run, and reads
 * results back for them. Rows go in through plain SQL on the fixture's own database, so a test
 * arranges its data without passing through a window. Date and rights are in place once the
 * constructor ends, and a test may change either before it opens a window. Two free helpers stand
 * apart from the fixture: one turns a preview into searchable page texts, the other builds texts
 * of an exact byte length.
 */
#include "CareTestSupport.h"

#include "platform/bandreport/Output.h"
#include "reports/fixed/PrevFormUnit.h"

#include <QPdfDocument>
#include <QRegularExpression>
#include <QTemporaryDir>

CareTest::CareTest() {
    SetToday(QDate(2026, 1, 31));
    // This number must match the USE_ID that Grant writes, or the rights would belong to somebody
    // else.
    RunContext.UserId = QStringLiteral("0001");
    RunContext.UserName = QStringLiteral("张三");
    RunContext.Company = QStringLiteral("示例公司");
    RunContext.ClientIdCaption = QStringLiteral("客户编号");
    RunContext.ClientNameCaption = QStringLiteral("客户名称");
    Grant(QStringLiteral("是是是是是是是"));
}

// The clock is set outside the fixture object, so it is withdrawn here; otherwise the fixed time
// would outlast the test.
CareTest::~CareTest() { SetClock(nullptr); }

void CareTest::Exec(const QString& sql, const QVariantList& params) {
    // A failed ASSERT leaves only this helper: the test is marked as failed but goes on with the
    // next statement.
    ASSERT_TRUE(QXFun::ExecSql(t.Name(), sql, params)) << sql.toStdString();
}

QString CareTest::Get(const QString& sql, const QVariantList& params) { return QXFun::GetString(t.Name(), sql, params); }

void CareTest::SetToday(const QDate& date, const QTime& time) {
    today = date;
    const QDateTime at(date, time);
    // The lambda holds its own copy of the moment, so time stands still until the next call.
    // RefreshToday comes after it because it has to see the new clock.
    SetClock([at] { return at; });
    RefreshToday();
}

void CareTest::Grant(const QString& rights) {
    // Deleting first leaves one row at most, whichever rights were granted before.
    Exec("DELETE FROM SYS_RIGHT_TABLE WHERE USE_ID = '0001' AND COMPOSE_ID = 1 AND PROGRAM_ID = 7");
    if (rights.isEmpty()) return;
    QVariantList values;
    // Each character fills one placeholder, so the text needs exactly seven; in "否否否是否否否" the
    // fourth leaves browsing alone allowed.
    for (QChar c : rights) values << QString(c);
    Exec("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, DELETE_RIGHT, "
         "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) VALUES ('0001', 1, 7, ?, ?, ?, ?, ?, ?, ?)",
         values);
}

void CareTest::GrantProgram(const QString& group, const QString& program, const QString& rights) {
    GrantProgramRights(t.Name(), group, program, rights);
}

void CareTest::AddClient(const QString& recordId, const QString& number, const QString& name) {
    Exec("INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_REGION_ID, CLIENT_ID, CLIENT_NAME) VALUES (?, 'G001', "
         "?, ?)",
         {recordId, number, name});
}

void CareTest::AddReminder(const QString& id, const QString& client, const QString& date, const QString& name,
                           const QString& status, const QString& creator, const QString& result) {
    // An empty result is stored as NULL, not as an empty text.
    Exec("INSERT INTO QX_CLIENT_AWAKE_TABLE (AWAKE_ID, CLIENT_RECORD_ID, AWAKE_DATE, AWAKE_NAME, AWAKE_RESULT, "
         "AWAKE_EMPLOYEE_NAME, STATUS, CREATE_NAME, CREATE_DATE) VALUES (?, ?, ?, ?, ?, '李四', ?, ?, '2026-01-01')",
         {id, client, date, name, result.isEmpty() ? QVariant() : QVariant(result), status, creator});
}

void CareTest::AddEmployee(const QString& name) {
    Exec("INSERT INTO QX_EMPLOYEE_TABLE (EMPLOYEE_RECORD_ID, COMPANY_ID, EMPLOYEE_ID, EMPLOYEE_NAME) VALUES (?, 'G001', "
         "?, ?)",
         {name, name, name});
}

QString CareTest::Column(const QString& id, const QString& column) {
    // A column name cannot be bound as a parameter, so it is pasted into the SQL; the number is
    // bound.
    return Get(QString("SELECT %1 FROM QX_CLIENT_AWAKE_TABLE WHERE AWAKE_ID = ?").arg(column), {id});
}

QStringList PdfPageTexts(TPrevForm* form) {
    // Declared before the PDF document, so the document is destroyed first and the folder is
    // removed after it.
    QTemporaryDir dir;
    const QString path = dir.filePath("report.pdf");
    BandReport::WritePdf(*form->Document(), path);
    QPdfDocument pdf;
    EXPECT_EQ(pdf.load(path), QPdfDocument::Error::None);
    QStringList pages;
    for (int p = 0; p < pdf.pageCount(); ++p) pages << pdf.getAllText(p).text().remove(QRegularExpression("\\s"));
    return pages;
}

QString OfBytes(int bytes, QChar c) {
    // For 5 bytes this gives 5 / 2 = 2 characters, and the odd byte adds "a": 2 * 2 + 1 = 5. It
    // holds only while `c` takes two bytes in GBK.
    QString s(bytes / 2, c);
    if (bytes % 2) s += 'a';
    return s;
}
