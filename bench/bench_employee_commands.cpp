// The employee register's commands on a full database:
// - delete: 20,000 employees and 100,000 attachment rows of others; the
//   employee deleted holds 400 documents and 300 pictures with their files
//   in the store. Through the register (its delete question answered Yes)
//   until the row has left the grid, against the same selects and deletes
//   written by hand in one transaction through QSqlQuery, the same files
//   removed after the commit. Each iteration puts the employee, its rows
//   and files back first, off the clock.
// - navigation: the edit window over 1,000 employees, opened to its first
//   frame, then 999 steps forward and 999 back, each painted with its
//   department band, against QDataWidgetMapper over QSqlTableModel with as
//   many line edits.

#include "BenchSupport.h"
#include "RecordStepBench.h"
#include "ListWindowBench.h"

#include "app/AllSchemas.h"
#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/QXQueryUnit.h"
#include "core/RunContext.h"
#include "framework/forms/QXBaseFormUnit.h"
#include "framework/grid/QXNDBGridUnit.h"
#include "staff/EditEmployeeFormUnit.h"
#include "staff/EmployeeFieldsUnit.h"
#include "staff/EmployeeFormUnit.h"
#include "staff/EmployeeLayoutUnit.h"

#include "platform/db/DataSet.h"

#include <QApplication>
#include <QDataWidgetMapper>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <tuple>

namespace {

// The first 1,000 go to department D1 and the other 19,000 to D2.
constexpr int kEmployees = 20000;
// Split evenly: 50,000 document rows and 50,000 picture rows.
constexpr int kOtherRows = 100000;
constexpr int kDocuments = 400;
constexpr int kPictures = 300;
constexpr int kListed = 1000;  // the department stepped through
// From the first of 1,000 records, 999 steps reach the last.
constexpr int kSteps = kListed - 1;
// Cannot clash with the IDs made by EmployeeId, which start with E.
const char* const kEmployee = "DEL";

bench::TempDatabase* g_db = nullptr;
// Folder of the attachment files, set at the end of setup. It must hold nothing but the files of
// PutEmployeeBack, because CheckGone takes an empty folder as proof of the delete.
QString g_store;

// Pads to eight digits: 42 becomes E00000042.
QString EmployeeId(int i) { return QStringLiteral("E%1").arg(i, 8, 10, QChar('0')); }

// Inserts the data both pairs of benchmarks rest on. The bulk goes into one transaction, as a
// commit per row would make setup very slow.
void Fill(QSqlDatabase c) {
    QSqlQuery q(c);
    bench::RunOrAbort(q, "BEGIN");
    bench::RunOrAbort(q, "INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, COMPANY_NAME, ORDER_ID) VALUES "
           "('G001', 'G002', '示例公司', 1), ('D1', 'G001', '销售部', 1), ('D2', 'G001', '技术部', 2)");
    bench::InsertRows(c,
           "INSERT INTO QX_EMPLOYEE_TABLE (EMPLOYEE_RECORD_ID, COMPANY_ID, EMPLOYEE_ID, EMPLOYEE_NAME, "
           "EMPLOYEE_TEXT_FIELD1, EMPLOYEE_ORDER_ID) VALUES (?, ?, ?, ?, ?, ?)",
           kEmployees, [](int i) {
               // EMPLOYEE_ID is padded to five digits so that its text order is its numeric order;
               // unpadded, 10 would sort before 2 and the steps would follow another order.
               return QVariantList{EmployeeId(i), i < kListed ? QStringLiteral("D1") : QStringLiteral("D2"),
                                   QStringLiteral("%1").arg(i, 5, 10, QChar('0')), QStringLiteral("员工%1").arg(i),
                                   i % 2 ? QStringLiteral("男") : QStringLiteral("女"),
                                   QStringLiteral("%1").arg(i, 5, 10, QChar('0'))};
           });
    // Makes a row generator for either table. Owners repeat every 20,000 rows, so of 50,000 rows
    // employees 0 to 9,999 get three and the rest two. Each owner exists, so none of these rows is
    // an orphan that a delete would pick up.
    const auto other = [](const char* prefix) {
        return [prefix](int i) {
            return QVariantList{QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i, 12, 10, QChar('0')),
                                EmployeeId(i % kEmployees)};
        };
    };
    bench::InsertRows(c, "INSERT INTO QX_EMPLOYEE_MASTER_FILE_TABLE (FILE_RECORD_ID, EMPLOYEE_RECORD_ID, FILE_TITLE_NAME) "
              "VALUES (?, ?, '档案.doc')",
           kOtherRows / 2, other("X"));
    bench::InsertRows(c, "INSERT INTO QX_EMPLOYEE_MASTER_PICTURE_TABLE (PICTURE_RECORD_ID, EMPLOYEE_RECORD_ID, "
              "PICTURE_TITLE_NAME) VALUES (?, ?, '照片.jpg')",
           kOtherRows / 2, other("Y"));
    // Every right on the register for the user of the run.
    bench::RunOrAbort(q, "INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, DELETE_RIGHT, "
           "BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) VALUES "
           "('0001', 3, 8, '是', '是', '是', '是', '是', '是', '是')");
    bench::RunOrAbort(q, "COMMIT");
    // Runs after the commit, one insert call per field description. The edit window's layout is
    // built from these rows, read in FIELD_ORDER.
    for (const EmployeeFields::TFieldRow& r : EmployeeFields::SeedRows())
        bench::InsertRows(c,
               "INSERT INTO SYS_EMPLOYEE_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_WIDTH, "
               "FIELD_DISPLAY_WIDTH, FIELD_FIND_TYPE, FIELD_ORDER_TYPE, FIELD_ORDER) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
               1, [&r](int) {
                   return QVariantList{r.FieldName, r.DisplayName, r.Type,        r.Width,
                                       r.DisplayWidth, r.FindType, r.OrderType, r.Order};
               });
}

// The record ID is also the file's name in the store. The letters A and B keep documents and
// pictures apart there, and differ from the X and Y of the other rows.
QString DocumentId(int i) { return QStringLiteral("A%1").arg(i, 12, 10, QChar('0')); }
QString PictureId(int i) { return QStringLiteral("B%1").arg(i, 12, 10, QChar('0')); }

// Plain inserts with fixed IDs, so the previous copy must be gone before this is called again.
// Rows are committed first, then the files are written.
void PutEmployeeBack() {
    QSqlDatabase c = g_db->Db().Connection();
    QSqlQuery q(c);
    bench::RunOrAbort(q, "BEGIN");
    // Placed in D2, so the department stepped through keeps its 1,000 rows; 99999 sorts after the
    // other employee numbers, which end at 19999.
    bench::InsertRows(c, "INSERT INTO QX_EMPLOYEE_TABLE (EMPLOYEE_RECORD_ID, COMPANY_ID, EMPLOYEE_ID, EMPLOYEE_NAME, "
              "EMPLOYEE_ORDER_ID) VALUES (?, 'D2', '99999', '删除的员工', '99999')",
           1, [](int) { return QVariantList{QString::fromLatin1(kEmployee)}; });
    bench::InsertRows(c, "INSERT INTO QX_EMPLOYEE_MASTER_FILE_TABLE (FILE_RECORD_ID, EMPLOYEE_RECORD_ID, FILE_TITLE_NAME) "
              "VALUES (?, ?, '合同.doc')",
           kDocuments, [](int i) { return QVariantList{DocumentId(i), QString::fromLatin1(kEmployee)}; });
    bench::InsertRows(c, "INSERT INTO QX_EMPLOYEE_MASTER_PICTURE_TABLE (PICTURE_RECORD_ID, EMPLOYEE_RECORD_ID, "
              "PICTURE_TITLE_NAME) VALUES (?, ?, '照片.jpg')",
           kPictures, [](int i) { return QVariantList{PictureId(i), QString::fromLatin1(kEmployee)}; });
    bench::RunOrAbort(q, "COMMIT");
    // 2 KiB per file, 1,400 KiB for the 700 files.
    const QByteArray content(2048, 'x');
    const QDir store(g_store);
    for (int i = 0; i < kDocuments + kPictures; ++i) {
        // Indexes 0 to 399 are documents and 400 to 699 pictures: 400 gives PictureId(0), 699
        // gives PictureId(299).
        QFile f(store.filePath(i < kDocuments ? DocumentId(i) : PictureId(i - kDocuments)));
        // Stops the whole run, as a delete with fewer files to remove would give a time that means
        // nothing.
        if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size()) std::abort();
    }
}

// False, the run marked failed, when files are left in the store.
bool CheckGone(benchmark::State& state) {
    if (QDir(g_store).isEmpty()) return true;
    state.SkipWithError("files left in the store");
    return false;
}

// Answers every question Yes; nothing else is expected.
class YesPresenter : public QXFun::MessagePresenter {
public:
    bool Show(QXFun::MessageKind, QWidget*, const QString&, const QString&) override { return true; }
};

void BM_DeleteEmployee(benchmark::State& state) {
    auto f = bench::OpenListWindow<TEmployeeForm>(1);
    // Installed so that the delete question does not wait for a person; the former presenter is
    // kept and put back after the loop.
    auto old = QXFun::SetMessagePresenter(std::make_unique<YesPresenter>());
    const QStringList key{QStringLiteral("EMPLOYEE_RECORD_ID")};
    const QVariantList employee{QString::fromLatin1(kEmployee)};
    for (auto _ : state) {
        state.PauseTiming();
        PutEmployeeBack();
        // The rows were inserted behind the query's back, so it has to read again before Locate
        // can find the employee. Locate also makes that row the current one for the delete
        // command.
        f->Query->Refresh();
        if (!f->Query->Locate(key, employee)) state.SkipWithError("the employee is not listed");
        state.ResumeTiming();
        // The timed part is this one call. The checks after it run with the clock stopped and
        // expect the row and the files to be gone as soon as it returns.
        f->button_delete->trigger();
        state.PauseTiming();
        if (f->Query->Locate(key, employee)) {
            // Leaves the loop, since putting the employee back on top of rows that are still there
            // would fail.
            state.SkipWithError("the row is still in the grid");
            break;
        }
        if (!CheckGone(state)) break;
        state.ResumeTiming();
    }
    QXFun::SetMessagePresenter(std::move(old));
}

// The same statements by hand: the selects of the files (the employee's
// and the orphans'), the deletes, the commit, then the files.
void BM_DeleteEmployee_Baseline(benchmark::State& state) {
    const QString id = QString::fromLatin1(kEmployee);
    for (auto _ : state) {
        state.PauseTiming();
        PutEmployeeBack();
        state.ResumeTiming();
        QSqlDatabase c = g_db->Db().Connection();
        QSqlQuery q(c);
        q.setForwardOnly(true);
        // Locks for writing before the first select, so the list of files and the deletes see the
        // same rows.
        bench::RunOrAbort(q, "BEGIN IMMEDIATE");
        QStringList files;
        // For each table the file names are collected before the rows are deleted, because those
        // rows are the only record of which files belong to the employee.
        for (const auto& [table, idColumn, title] :
             {std::tuple{"QX_EMPLOYEE_MASTER_FILE_TABLE", "FILE_RECORD_ID", "FILE_TITLE_NAME"},
              std::tuple{"QX_EMPLOYEE_MASTER_PICTURE_TABLE", "PICTURE_RECORD_ID", "PICTURE_TITLE_NAME"}}) {
            // Picks the employee's own titled rows, and titled rows whose employee no longer
            // exists. Here that gives 400 documents, then 300 pictures, as the filled data has no
            // orphans.
            q.prepare(QStringLiteral("SELECT f.%1 FROM %2 f WHERE COALESCE(f.%3, '') <> '' AND (f.EMPLOYEE_RECORD_ID = ? "
                                     "OR NOT EXISTS (SELECT 1 FROM QX_EMPLOYEE_TABLE e "
                                     "WHERE e.EMPLOYEE_RECORD_ID = f.EMPLOYEE_RECORD_ID))")
                          .arg(idColumn, table, title));
            q.addBindValue(id);
            if (!q.exec()) std::abort();
            while (q.next()) files << q.value(0).toString();
            q.prepare(QStringLiteral("DELETE FROM %1 WHERE EMPLOYEE_RECORD_ID = ?").arg(table));
            q.addBindValue(id);
            if (!q.exec()) std::abort();
        }
        q.prepare("DELETE FROM QX_EMPLOYEE_TABLE WHERE EMPLOYEE_RECORD_ID = ?");
        q.addBindValue(id);
        if (!q.exec()) std::abort();
        bench::RunOrAbort(q, "COMMIT");
        const QDir store(g_store);
        // Files go after the commit: had the transaction failed, rows would otherwise remain whose
        // files were already lost.
        for (const QString& f : files) QFile::remove(store.filePath(f));
        state.PauseTiming();
        if (!CheckGone(state)) break;
        state.ResumeTiming();
    }
}

// What both step benchmarks share, built before the clock starts: the same 1,000 employees as a
// query and as a table model, and the places of the edit window's fields. The owner is declared
// first, so it outlives the query built on it; the model is its child and is deleted with it.
struct Navigation {
    QWidget owner;
    TQXQuery employees{&owner};
    db::DataSet fields;
    QSqlTableModel* model = nullptr;
    QList<std::pair<QString, QRect>> places;

    Navigation() {
        const QString where = QStringLiteral("COMPANY_ID = 'D1'");
        SetupQueryFromRunContext(&employees, true);
        employees.SetSQLText(QStringLiteral("SELECT * FROM QX_EMPLOYEE_TABLE WHERE ") + where + " ORDER BY EMPLOYEE_ID");
        employees.OpenQuery();
        // Going to the end and back brings the rows in before timing and leaves the query on
        // record 1, where the steps start.
        employees.Last();
        employees.First();
        fields.SetDatabaseName(QString::fromLatin1(kDatabaseName));
        fields.SetSQLText("SELECT * FROM SYS_EMPLOYEE_FIELD_TABLE ORDER BY FIELD_ORDER");
        fields.Open();
        model = new QSqlTableModel(&owner, g_db->Db().Connection());
        model->setTable(QStringLiteral("QX_EMPLOYEE_TABLE"));
        model->setFilter(where);
        // The column is looked up by name, which needs the table set first; filter and sort come
        // before select() so that they shape its statement.
        model->setSort(model->record().indexOf(QStringLiteral("EMPLOYEE_ID")), Qt::AscendingOrder);
        // With SQLite, select() loads just a first batch of rows; the loop after it reads the
        // rest, so that no fetching falls into the timed steps.
        model->select();
        while (model->canFetchMore()) model->fetchMore();
        // A window laid out for its geometry and dropped when the constructor ends. The dataset
        // and the field descriptions are set first, as LayoutFields works from them.
        TEditEmployeeForm f(&owner);
        f.DataSet = &employees;
        f.FieldsQuery = &fields;
        f.LayoutFields();
        // Maps control names to field names, so that each visible control's rectangle can be
        // stored with the field it shows; the baseline puts its line edits at those places.
        QHash<QString, QString> fieldOf;
        for (const EmployeeLayout::TControlSpec& control : EmployeeLayout::FieldControls())
            fieldOf.insert(control.Name, control.Field);
        for (const SlotLayout::TControlPlace& p : f.Layout().Controls)
            if (p.Visible) places.append({fieldOf.value(p.Control), p.Rect});
    }
};

void BM_StepThroughEmployees(benchmark::State& state) {
    Navigation n;
    for (auto _ : state) {
        std::unique_ptr<TEditEmployeeForm> f(TForm::Create<TEditEmployeeForm>(&n.owner));
        f->DataSet = &n.employees;
        f->FieldsQuery = &n.fields;
        f->DeptId = QStringLiteral("D1");
        f->DeptPath = QStringLiteral("销售部");
        f->Rights.Add = 1;
        f->show();
        // Renders the window at once, so the first frame is part of the time instead of waiting
        // for the event loop.
        f->grab();
        bench::StepButtons(f.get(), f->button1_next, f->button1_prior, kSteps);
        state.PauseTiming();
        // RecNo counts from 1: 999 steps forward reach 1,000 and 999 back return to 1. A lost step
        // would show here.
        if (n.employees.RecNo() != 1) state.SkipWithError("the steps did not come back to the first employee");
        // Closing the window and settling what it leaves behind stay off the clock, so they burden
        // neither this iteration nor the next.
        f.reset();
        bench::Settle();
        state.ResumeTiming();
    }
}

void BM_StepThroughEmployees_Baseline(benchmark::State& state) {
    Navigation n;
    for (auto _ : state) {
        // Counts from 0, unlike RecNo; it is handed to the stepping helper and must be 0 again
        // after the way back.
        int row = 0;
        std::unique_ptr<QWidget> w = bench::StepMappedEdits(&n.owner, n.model, n.places, QSize(807, 250), kSteps, row);
        state.PauseTiming();
        if (row != 0) state.SkipWithError("the steps did not come back to the first row");
        w.reset();
        bench::Settle();
        state.ResumeTiming();
    }
}

// Fixed counts, because the untimed work is heavy: each delete needs 700 rows and files put back,
// which the library would not reckon with when choosing a count by measured time.
BENCHMARK(BM_DeleteEmployee)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_DeleteEmployee_Baseline)->Unit(benchmark::kMillisecond)->Iterations(20);
// Three rounds are enough, as each holds 1,998 painted steps.
BENCHMARK(BM_StepThroughEmployees)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StepThroughEmployees_Baseline)->Unit(benchmark::kMillisecond)->Iterations(3);

// Owns the database for the run; the setup lambda returns it, so g_db stays valid while the
// benchmarks use it.
struct Fixture {
    std::unique_ptr<bench::TempDatabase> database;
};

}  // namespace

int main(int argc, char** argv) {
    // Qt reads this when the application object is made, so it must be set before bench::Main; the
    // windows then need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Comes before the database is made: Fill only inserts and relies on the tables being there.
    RegisterAllSchemas();
    return bench::Main<QApplication>(
        argc, argv,
        [] {
            auto f = std::make_shared<Fixture>();
            // Carries the name by which the datasets look up their database, so windows and
            // queries opened by name work on this one.
            f->database = std::make_unique<bench::TempDatabase>(QString::fromLatin1(kDatabaseName));
            // Set before the remaining steps, which reach the database through it.
            g_db = f->database.get();
            Fill(g_db->Db().Connection());
            bench::ListWindowContext();
            RefreshToday();
            g_store = bench::StoreBeside(*g_db);
            return f;
        },
        {{"BM_DeleteEmployee", bench::AtMost(1.5)}, {"BM_StepThroughEmployees", bench::AtMost(2.0)}});
}
