// The product type window on 5,000 types in four levels, against bare Qt in
// the same run:
// - every node of the tree opened through the window's own expanding
//   handler (a child statement per node, a count per child), against one
//   WITH RECURSIVE read into the same QTreeWidget items;
// - "打印序号" from the top node: the print rows and the report's layout
//   pass, against the same WITH RECURSIVE read in depth-first order giving
//   the same indented rows, and the same layout pass.

#include "BenchSupport.h"
#include "TreeBench.h"

#include "app/AllSchemas.h"
#include "catalogue/EndproductTypeFormUnit.h"
#include "core/DMUnit.h"
#include "core/RunContext.h"
#include "framework/trees/QXTreeViewUnit.h"
#include "framework/trees/TreeWindowUnit.h"
#include "platform/bandreport/Document.h"
#include "platform/bandreport/RowSnapshot.h"
#include "reports/fixed/TreeListReportUnit.h"

#include <QApplication>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Changing this count also changes the fourth level, since ParentOf gives every number above 1,110
// a third-level parent.
constexpr int kTypes = 5000;

// Both pointers only borrow: the Fixture built in main owns the objects, and the benchmarks may
// run only while it lives.
bench::TempDatabase* g_db = nullptr;
TEndproductTypeForm* g_form = nullptr;

// Pads the number to five digits, so 12 gives T00012.
QString TypeId(int i) { return QStringLiteral("T%1").arg(i, 5, 10, QLatin1Char('0')); }

// 10 top-level types, 10 below each, 10 below each of those, and the other
// 3,890 spread over the 1,000 third-level types.
QString ParentOf(int i) {
    // A parent's number is below its child's, so Fill inserts each parent first. Type 12 goes
    // under (12 - 11) / 10 + 1 = 1, and type 125 under 11 + (125 - 111) / 10 = 12.
    if (i <= 10) return QStringLiteral("G001");
    if (i <= 110) return TypeId((i - 11) / 10 + 1);
    if (i <= 1110) return TypeId(11 + (i - 111) / 10);
    // The remainder deals the rest out in turn: 1111 and 2111 both land under 111. As 3,890 is
    // three rounds and 890 more, types 111 to 1000 get four children and 1001 to 1110 get three.
    return TypeId(111 + (i - 1111) % 1000);
}

// One transaction spans all the inserts, so SQLite does not commit row by row.
void Fill(QSqlDatabase c) {
    QSqlQuery q(c);
    q.exec("BEGIN");
    q.prepare("INSERT INTO BOM_ENDPRODUCT_TYPE_TABLE (ENDPRODUCT_TYPE_ID, PRIOR_ID, ENDPRODUCT_TYPE_NAME, ORDER_ID, "
              "NOTE) VALUES (?, ?, ?, ?, ?)");
    QHash<QString, int> next;
    for (int i = 1; i <= kTypes; ++i) {
        const QString parent = ParentOf(i);
        q.addBindValue(TypeId(i));
        q.addBindValue(parent);
        q.addBindValue(QStringLiteral("产品类别%1").arg(i));
        // A parent not yet in the hash starts at 0, so siblings are numbered from 1 without gaps.
        // The print baseline sorts on these numbers.
        q.addBindValue(++next[parent]);
        // Every third type has a note; the others bind a null QString, which Qt stores as NULL.
        q.addBindValue(i % 3 ? QString() : QStringLiteral("备注%1").arg(i));
        q.exec();
    }
    QSqlQuery(c).exec("COMMIT");
}

// Built on the first call and then reused, so later layouts do not pay for it.
const TTreeListReport& Report() {
    const TTypeProfile& p = TypeProfiles::Endproduct();
    static const TTreeListReport r{QStringLiteral("RepRegion"),
                                   QStringLiteral("RepRegionOrder"),
                                   p.PrintTitle,
                                   {{p.TypeWord, p.NameColumn, 90, 80}, {QStringLiteral("备注"), QStringLiteral("NOTE"), 100, 95}},
                                   {{p.NameColumn, p.TypeWord}, {QStringLiteral("NOTE"), QStringLiteral("备注")}}};
    return r;
}

// The layout pass both sides share: the rows composed into pages.
int LayOut(const std::vector<QStringList>& rows) {
    // The columns are matched by position, so each row must hold the indented name first and the
    // note second.
    auto snapshot = std::make_shared<BandReport::RowSnapshot>(
        QStringList{TypeProfiles::Endproduct().NameColumn, QStringLiteral("NOTE")});
    for (const QStringList& r : rows) snapshot->AddRow(r);
    const BandReport::Document d = BandReport::Document::Compose(
        TreeListLayout(Report(), true), std::move(snapshot),
        {{QStringLiteral("company"), QStringLiteral("示例公司")}, {QStringLiteral("title"), Report().Title}},
        QStringLiteral("2026-11-02"));
    return d.PageCount();
}

void BM_ExpandTypeTree(benchmark::State& state) {
    int nodes = 0;
    for (auto _ : state) nodes = bench::OpenEveryNode(*g_form->QXTreeView);
    state.counters["nodes"] = nodes;
}

void BM_ExpandTypeTree_Baseline(benchmark::State& state) {
    int nodes = 0;
    for (auto _ : state)
        nodes = bench::ReadTreeAtOnce(g_db->Db().Connection(), QStringLiteral("BOM_ENDPRODUCT_TYPE_TABLE"),
                                      QStringLiteral("ENDPRODUCT_TYPE_ID"), QStringLiteral("ENDPRODUCT_TYPE_NAME"),
                                      QStringLiteral("产品类别"));
    state.counters["nodes"] = nodes;
}

// The rows start empty in each iteration, and both collecting them and laying them out are timed.
void BM_PrintTypeList(benchmark::State& state) {
    int pages = 0;
    size_t count = 0;
    for (auto _ : state) {
        std::vector<QStringList> rows;
        TreeWindow::AddTreePrintRows(rows, TypeProfiles::Endproduct().PrintTable(), QString(), false,
                                     QStringLiteral("G001"));
        count = rows.size();
        pages = LayOut(rows);
    }
    state.counters["rows"] = double(count);
    state.counters["pages"] = pages;
}

void BM_PrintTypeList_Baseline(benchmark::State& state) {
    int pages = 0;
    size_t count = 0;
    for (auto _ : state) {
        std::vector<QStringList> rows;
        QSqlQuery q(g_db->Db().Connection());
        // Set before exec so that Qt need not keep rows already read.
        q.setForwardOnly(true);
        // PATH joins the six-digit order numbers from the top down, so a parent's path is the
        // start of its children's and sorting it as text gives depth-first order. T00012 has
        // 000001000002, between 000001 and 000002. Without the zeros, 10 would sort before 2.
        q.exec(QStringLiteral(
            "WITH RECURSIVE SUB(ID, NAME, NOTE, DEPTH, PATH) AS (SELECT ENDPRODUCT_TYPE_ID, ENDPRODUCT_TYPE_NAME, "
            "NOTE, 0, printf('%06d', ORDER_ID) FROM BOM_ENDPRODUCT_TYPE_TABLE WHERE PRIOR_ID = 'G001' UNION ALL "
            "SELECT R.ENDPRODUCT_TYPE_ID, R.ENDPRODUCT_TYPE_NAME, R.NOTE, SUB.DEPTH + 1, SUB.PATH || "
            "printf('%06d', R.ORDER_ID) FROM BOM_ENDPRODUCT_TYPE_TABLE R JOIN SUB ON R.PRIOR_ID = SUB.ID) "
            "SELECT NAME, NOTE, DEPTH FROM SUB ORDER BY PATH"));
        while (q.next())
            rows.push_back({QString(q.value(2).toInt() * 2, QLatin1Char(' ')) + q.value(0).toString(),
                            q.value(1).toString()});
        count = rows.size();
        pages = LayOut(rows);
    }
    state.counters["rows"] = double(count);
    state.counters["pages"] = pages;
}

// The limits in main name these functions as strings, so rename both together.
BENCHMARK(BM_ExpandTypeTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandTypeTree_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintTypeList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintTypeList_Baseline)->Unit(benchmark::kMillisecond);

// Members are destroyed in reverse order, so the form goes before its database.
struct Fixture {
    std::unique_ptr<bench::TempDatabase> database;
    std::unique_ptr<TEndproductTypeForm> form;
};

}  // namespace

int main(int argc, char** argv) {
    // Qt reads the platform when the application object is constructed, so this must come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    RegisterAllSchemas();
    return bench::Main<QApplication>(
        argc, argv,
        [] {
            auto f = std::make_shared<Fixture>();
            f->database = std::make_unique<bench::TempDatabase>(QString::fromLatin1(kDatabaseName));
            g_db = f->database.get();
            Fill(g_db->Db().Connection());
            RunContext.UserName = QStringLiteral("张三");
            f->form.reset(TForm::Create<TEndproductTypeForm>());
            g_form = f->form.get();
            return f;
        },
        {{"BM_ExpandTypeTree", bench::AtMost(5.0)}, {"BM_PrintTypeList", bench::AtMost(2.0)}});
}
