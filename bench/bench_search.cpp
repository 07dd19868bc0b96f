// The search dialogs' conditions and the tree routines on large fixtures,
// against hand-written SQL in the same run:
// - "相似" on a text, a date range and a number >= built by the dialogs'
//   builder and opened through TQXQuery over 100,000 clients, every found
//   row read, against the same parameterised SELECT through QSqlQuery;
// - a 10,000-node region tree of depth 6: the root's descendant condition
//   built and the clients under it counted, against a WITH RECURSIVE count;
// - every node of TQXTreeView opened (a child statement and a count per
//   node), against the same tree read by one recursive query into
//   QTreeWidget items.

#include "BenchSupport.h"
#include "TreeBench.h"

#include "app/AllSchemas.h"
#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/QXFunTrees.h"
#include "core/QXQueryUnit.h"
#include "framework/search/FindConditionUnit.h"
#include "framework/trees/QXTreeViewUnit.h"

#include <QApplication>
#include <QHash>
#include <QSqlQuery>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

namespace {

constexpr int kClients = 100000;
constexpr int kNodes = 10000;
constexpr int kFanOut = 5;  // node i hangs below node (i - 1) / 5: depth 6 for 10,000 nodes

// Points at the database owned by the setup lambda's return value in main and owns nothing itself.
// It is null until that lambda runs, and the baselines use it unchecked. The program's side
// reaches the same database by name, through kDatabaseName.
bench::TempDatabase* g_db = nullptr;

// Pads to five digits, so 42 gives "N00042". A number above 99,999 would not be cut, only make a
// longer id.
QString NodeId(int i) { return QStringLiteral("N%1").arg(i, 5, 10, QLatin1Char('0')); }

void Fill(QSqlDatabase c) {
    QSqlQuery q(c);
    q.exec("CREATE TABLE QX_CLIENT_REGION_TABLE (CLIENT_REGION_ID VARCHAR(16) PRIMARY KEY, PRIOR_ID VARCHAR(16), "
           "CLIENT_REGION_NAME VARCHAR(20), ORDER_ID INTEGER)");
    // Serves both the lookup of a node's children by PRIOR_ID and their reading in ORDER_ID order.
    q.exec("CREATE INDEX REGION_PRIOR ON QX_CLIENT_REGION_TABLE (PRIOR_ID, ORDER_ID)");
    q.exec("CREATE TABLE CLIENTS (CLIENT_RECORD_ID VARCHAR(16) PRIMARY KEY, CLIENT_NAME VARCHAR(50), "
           "BUY_DATE DATETEXT, TOTAL_MONEY REAL, CLIENT_REGION_ID VARCHAR(16))");
    q.exec("CREATE INDEX CLIENTS_REGION ON CLIENTS (CLIENT_REGION_ID)");
    // One transaction around both insert loops, so that the 110,000 rows are not committed one by
    // one.
    q.exec("BEGIN");
    QSqlQuery node(c);
    // The values are positional: the bind order below has to follow the column order of CREATE
    // TABLE.
    node.prepare("INSERT INTO QX_CLIENT_REGION_TABLE VALUES (?, ?, ?, ?)");
    for (int i = 1; i <= kNodes; ++i) {
        node.addBindValue(NodeId(i));
        // Integer division gives the parent: node 6 hangs below 5 / 5 = 1, node 10,000 below 9999
        // / 5 = 1999. Nodes 1 to 5 would give 0 or 1, so they are put under the root id instead,
        // which has no row of its own.
        node.addBindValue(i <= kFanOut ? QStringLiteral("G001") : NodeId((i - 1) / kFanOut));
        node.addBindValue(QStringLiteral("区域%1").arg(i));
        // The place among the siblings, 1 to 5: nodes 6 to 10, the children of node 1, get 1 to 5
        // in turn.
        node.addBindValue((i - 1) % kFanOut + 1);
        node.exec();
    }
    const char* const surnames[] = {"张", "王", "李", "赵", "陈"};
    QSqlQuery client(c);
    client.prepare("INSERT INTO CLIENTS VALUES (?, ?, ?, ?, ?)");
    const QDate first(2007, 1, 1);
    // The remainders fix what the benchmarks find. The surname 张 falls on each fifth client, the
    // dates repeat after 1000 days, and the sums spread evenly over 0 to 9999. The region
    // remainder leaves 90,000 clients inside the tree, ten on each node that has any; nodes 1, 11,
    // 21 and so on have none, as their clients are the ones sent outside.
    for (int i = 0; i < kClients; ++i) {
        client.addBindValue(QStringLiteral("C%1").arg(i, 8, 10, QLatin1Char('0')));
        client.addBindValue(QString::fromUtf8(surnames[i % 5]) + QStringLiteral("客户%1").arg(i));
        // ISO text sorts as the dates do, so the range conditions can compare it as text.
        client.addBindValue(first.addDays(i % 1000).toString("yyyy-MM-dd"));
        client.addBindValue(double((i * 37) % 10000));
        // One client in ten has a region outside the tree.
        client.addBindValue(i % 10 == 0 ? QStringLiteral("X%1").arg(i) : NodeId(1 + i % kNodes));
        client.exec();
    }
    q.exec("COMMIT");
}

// The column name also stands in as the display name. The last two arguments are the codes for the
// find kind and the data kind, in that order.
TFieldsData Field(const char* name, const char* findKind, const char* dataKind) {
    TFieldsData d;
    d.FieldName = QString::fromLatin1(name);
    d.DisplayName = QString::fromLatin1(name);
    d.FindKind = QString::fromLatin1(findKind);
    d.FieldKind = QString::fromLatin1(dataKind);
    return d;
}

// The value goes into text for the name and number conditions here, and into box for the dates.
// Both are read as UTF-8 since they may hold Chinese.
TFindValues Input(const char* op, const char* text, const char* box = "") {
    TFindValues v;
    v.Operator = QString::fromLatin1(op);
    v.Text = QString::fromUtf8(text);
    v.Box = QString::fromUtf8(box);
    return v;
}

// ---- the search --------------------------------------------------------------------

void BM_SearchOpen(benchmark::State& state) {
    int rows = 0;
    for (auto _ : state) {
        // As the multi-condition dialog builds them, joined as the list
        // window joins them.
        QList<TSqlCondition> list;
        // The first fragment goes in bare; the later ones bring their own " and ", which would
        // break the WHERE clause if it stood in front.
        list << BuildFindCondition(Field("CLIENT_NAME", "T", "C"), Input("Like", "张")).Fragment;
        const TFindResult from = BuildFindCondition(Field("BUY_DATE", "D", "D"), Input(">=", "", "2007-06-01"));
        const TFindResult to = BuildFindCondition(Field("BUY_DATE", "D", "D"), Input("<=", "", "2008-06-30"));
        const TFindResult money = BuildFindCondition(Field("TOTAL_MONEY", "T", "N"), Input(">=", "5000"));
        // Takes each fragment by value, so the prefix is added to a copy.
        for (TSqlCondition c : {from.Fragment, to.Fragment, money.Fragment}) {
            c.text.prepend(QStringLiteral(" and "));
            list << c;
        }
        const TSqlCondition where = JoinConditionList(list);
        TQXQuery query;
        query.SetSQLText(QStringLiteral("SELECT * FROM CLIENTS WHERE ") + where.text);
        // Text and values come from the same joined condition, which keeps the placeholders and
        // their values in step.
        query.SetParams(where.params);
        query.OpenQuery();
        rows = query.RecordCount();
        query.CloseQuery();
    }
    // The fixture holds 3,950 matches: 79 of each 1000 clients have the surname and a date in the
    // range, and half of those reach 5000. The baseline must report the same number.
    state.counters["rows"] = rows;
}

void BM_SearchOpen_Baseline(benchmark::State& state) {
    int rows = 0;
    for (auto _ : state) {
        QSqlQuery q(g_db->Db().Connection());
        // Spares the driver a cache of its own; the rows are copied into a list below instead, so
        // the baseline also pays for keeping them.
        q.setForwardOnly(true);
        q.prepare("SELECT * FROM CLIENTS WHERE (CLIENT_NAME LIKE ? AND BUY_DATE >= ? AND BUY_DATE <= ? AND "
                  "TOTAL_MONEY >= ?)");
        q.addBindValue(QStringLiteral("%张%"));
        q.addBindValue(QStringLiteral("2007-06-01"));
        q.addBindValue(QStringLiteral("2008-06-30"));
        q.addBindValue(5000.0);
        q.exec();
        QList<QVariantList> read;
        while (q.next()) {
            QVariantList row;
            // Five is the column count of CLIENTS and has to follow its CREATE TABLE.
            for (int i = 0; i < 5; ++i) row << q.value(i);
            read << row;
        }
        rows = int(read.size());
    }
    state.counters["rows"] = rows;
}

// ---- the descendant count -----------------------------------------------------------

// Counted through the program's dataset layer, as a list window opens its
// statement.
qlonglong Count(const QString& sql, const QVariantList& params) {
    auto q = QXFun::OpenSql(QString::fromLatin1(kDatabaseName), sql, params);
    // COUNT(*) returns one row even when nothing matches, so there is a first field to read.
    return q->Fields(0)->AsInteger();
}

void BM_TreeCount(benchmark::State& state) {
    qlonglong n = 0;
    for (auto _ : state) {
        // Built inside the loop, so the time to make the condition counts as well as the time to
        // run it.
        const TSqlCondition c = QXFun::GetRegionSubIds(QStringLiteral("G001"), {}, {});
        n = Count(QStringLiteral("SELECT COUNT(*) FROM CLIENTS WHERE ") + c.text, c.params);
    }
    state.counters["clients"] = double(n);
}

void BM_TreeCount_Baseline(benchmark::State& state) {
    qlonglong n = 0;
    // The recursion starts from the children of G001. UNION ALL is enough because each node has
    // one parent; a cycle in PRIOR_ID would keep it from ending. Both counts should come to
    // 90,000.
    for (auto _ : state)
        n = Count(QStringLiteral("WITH RECURSIVE SUB(ID) AS (SELECT CLIENT_REGION_ID FROM QX_CLIENT_REGION_TABLE "
                                 "WHERE PRIOR_ID = ? UNION ALL SELECT R.CLIENT_REGION_ID FROM QX_CLIENT_REGION_TABLE R "
                                 "JOIN SUB ON R.PRIOR_ID = SUB.ID) "
                                 "SELECT COUNT(*) FROM CLIENTS WHERE CLIENT_REGION_ID IN (SELECT ID FROM SUB)"),
                  {QStringLiteral("G001")});
    state.counters["clients"] = double(n);
}

// ---- the tree view ---------------------------------------------------------------------

// Set up as the region picker sets its tree.
void SetUpRegionTree(TQXTreeView& tree) {
    tree.DataBaseName = QString::fromLatin1(kDatabaseName);
    tree.RootId = QStringLiteral("G001");
    tree.RootName = QStringLiteral("客户区域");
    tree.SetLevelSql(1, QString(), 0, QString(), QStringLiteral("A"), QString());
    // Sets the statements anew for the node being opened, by its depth. It works on the tree
    // passed in and captures nothing.
    tree.OnExpanding = [](TQXTreeView* t, QTreeWidgetItem* node, bool&) {
        const QString head = QStringLiteral(
            "SELECT CLIENT_REGION_ID,CLIENT_REGION_NAME,ORDER_ID FROM QX_CLIENT_REGION_TABLE WHERE PRIOR_ID = ");
        const int level = TQXTreeView::Level(node);
        // Clears the count statement first, so one set for a shallower node does not remain when
        // the test below skips it.
        t->SetLevelSql(1, QString(), 0, QString(), QString(), QString());
        // The root's statement is complete with its id as a literal. The deeper one stops after
        // the equals sign and still needs the id of the opened node.
        if (level == 0) t->SetLevelSql(0, head + "'G001'", 0, QString(), QString(), QStringLiteral(" ORDER BY ORDER_ID"));
        else t->SetLevelSql(0, head, 0, QString(), QStringLiteral("C"), QStringLiteral(" ORDER BY ORDER_ID"));
        // Opening a level 5 node still sets the count, for its children on level 6; those are the
        // deepest nodes.
        if (level < 6)
            t->SetLevelSql(1, QStringLiteral("SELECT Count(CLIENT_REGION_ID) FROM QX_CLIENT_REGION_TABLE WHERE PRIOR_ID = "),
                           0, QString(), QStringLiteral("C"), QString());
    };
    tree.HookEvents();
}

void BM_TreeExpandAll(benchmark::State& state) {
    int nodes = 0;
    for (auto _ : state) {
        // A new tree for each iteration, since one already opened would have its nodes loaded.
        TQXTreeView tree;
        SetUpRegionTree(tree);
        nodes = bench::OpenEveryNode(tree);
    }
    state.counters["nodes"] = nodes;
}

void BM_TreeExpandAll_Baseline(benchmark::State& state) {
    int nodes = 0;
    for (auto _ : state)
        nodes = bench::ReadTreeAtOnce(g_db->Db().Connection(), QStringLiteral("QX_CLIENT_REGION_TABLE"),
                                      QStringLiteral("CLIENT_REGION_ID"), QStringLiteral("CLIENT_REGION_NAME"),
                                      QStringLiteral("客户区域"));
    state.counters["nodes"] = nodes;
}

BENCHMARK(BM_SearchOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchOpen_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeCount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeCount_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeExpandAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeExpandAll_Baseline)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Has to be set before the QApplication is constructed, which is when Qt picks its platform
    // plugin; the run then needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return bench::Main<QApplication>(
        argc, argv,
        [] {
            auto database = std::make_unique<bench::TempDatabase>(QString::fromLatin1(kDatabaseName));
            // Stays valid after the return, as moving the unique_ptr does not move the database it
            // owns.
            g_db = database.get();
            Fill(database->Db().Connection());
            return database;
        },
        {{"BM_SearchOpen", bench::AtMost(1.5)},
         {"BM_TreeCount", bench::AtMost(2.0)},
         {"BM_TreeExpandAll", bench::AtMost(5.0)}});
}
