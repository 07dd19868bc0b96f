// The client edit window on the largest configuration (every kind of
// column in a slot of its own, address, note and the money row) from its
// creation to its first painted frame, against a hand-built QFormLayout
// window with the same widget classes bound to the same query, shown and
// painted in this process. Then the layout engine alone: one pass over
// the same rows, as a share of the window's time.

#include "BenchSupport.h"

#include "app/AllSchemas.h"
#include "clients/ClientFieldsUnit.h"
#include "clients/ClientQueryUnit.h"
#include "clients/EditClientFormUnit.h"
#include "core/DMUnit.h"
#include "core/QXFun.h"
#include "core/QXQueryUnit.h"
#include "framework/QXBaseFormUnit.h"
#include "framework/QXEditUnit.h"
#include "framework/SlotLayoutUnit.h"

#include "platform/db/DataSet.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

// Every kind in a slot of its own: number 1, name 2, the other eighteen in
// 3 to 20 in the slot dialog's order, address, note and the money rows.
QList<ClientFields::TFieldRow> LargestRows() {
    QList<ClientFields::TFieldRow> rows;
    int slot = 3;
    for (const ClientFields::TFieldKind& k : ClientFields::FieldKinds()) {
        ClientFields::TFieldRow r;
        r.FieldName = k.Column;
        r.DisplayName = k.Kind.left(k.Kind.size() - 2);
        r.FieldType = k.FieldType;
        r.FindType = k.FindType;
        r.Order = k.Column == "CLIENT_ID"     ? 1
                  : k.Column == "CLIENT_NAME" ? 2
                  : k.Column == "CLIENT_ADD"  ? 21
                  : k.Column == "TEXT_NOTE"   ? 26
                                              : slot++;
        rows << r;
    }
    for (const ClientFields::TFieldRow& d : ClientFields::DefaultRows())
        if (d.FieldType == "Float") rows << d;
    return rows;
}

struct Fixture {
    QWidget owner;
    TQXQuery clients{&owner};
    db::UpdateSql update;
    db::DataSet fields;
    QList<ClientFields::TFieldRow> rows = LargestRows();

    Fixture() {
        const QString name = QString::fromLatin1(kDatabaseName);
        for (const ClientFields::TFieldRow& r : rows)
            QXFun::ExecSql(name,
                           "INSERT INTO SYS_CLIENT_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, "
                           "FIELD_FIND_TYPE, FIELD_ORDER) VALUES (?, ?, ?, ?, ?)",
                           {r.FieldName, r.DisplayName, r.FieldType, r.FindType, r.Order});
        QXFun::ExecSql(name, "INSERT INTO QX_CLIENT_TABLE (CLIENT_RECORD_ID, CLIENT_ID, CLIENT_NAME, CLIENT_PHONE, "
                             "TEXT_FIELD1, DATE_FIELD1, NUMBER_FIELD1, CLIENT_REAL_MONEY) VALUES ('1', 'K0001', "
                             "'上海东方贸易有限公司', '021-55512345', '批发商', '1980-05-01', 12, 15800)");
        owner.resize(1100, 700);
        owner.show();
        SetupQueryFromRunContext(&clients, true);
        SetClientStatements(&clients, &update);
        clients.SetSQLText(QStringLiteral("SELECT * FROM QX_CLIENT_TABLE ORDER BY CLIENT_ID"));
        clients.OpenQuery();
        fields.SetDatabaseName(name);
        fields.SetSQLText(QStringLiteral("SELECT  *  FROM  SYS_CLIENT_FIELD_TABLE ORDER BY FIELD_ORDER"));
        fields.Open();
    }
};

Fixture* g_fixture = nullptr;

using bench::Settle;

void BM_EditClientWindow(benchmark::State& state) {
    for (auto _ : state) {
        std::unique_ptr<TEditClientForm> f(TForm::Create<TEditClientForm>(&g_fixture->owner));
        f->DataSet = &g_fixture->clients;
        f->FieldsQuery = &g_fixture->fields;
        f->Rights.Add = 1;
        f->show();
        f->grab();
        state.PauseTiming();
        f.reset();
        Settle();
        state.ResumeTiming();
    }
}

// The same visible controls (captions, data-aware edits and button edits,
// buttons) in a form layout, bound to the same query.
void BM_EditClientWindow_Baseline(benchmark::State& state) {
    for (auto _ : state) {
        auto w = std::make_unique<QWidget>(&g_fixture->owner, Qt::Window);
        auto* source = new TQXDataSource(w.get(), w.get());
        source->SetDataSet(&g_fixture->clients);
        auto* form = new QFormLayout;
        for (const ClientFields::TFieldRow& r : g_fixture->rows) {
            const SlotLayout::TFieldPlacement* p =
                SlotLayout::DispatchPlacement(ClientFields::Catalogue(), r.FieldName, r.FindType);
            QWidget* control = nullptr;
            if (p && p->Control.startsWith("QXDBComboEdit")) {
                auto* e = new TQXDBComboEdit(w.get());
                e->setDataSource(source);
                e->setDataField(r.FieldName);
                control = e;
            } else {
                auto* e = new TQXDBEdit(w.get());
                e->setDataSource(source);
                e->setDataField(r.FieldName);
                control = e;
            }
            form->addRow(new QLabel(r.DisplayName, w.get()), control);
        }
        auto* buttons = new QHBoxLayout;
        for (const char* caption : {"增加[F5]", "编辑[F6]", "删除[F7]", "保存[F8]", "取消[F9]", "客户区域", "首条",
                                    "前条", "下条", "末条", "关闭[F12]", "审核[F3]"})
            buttons->addWidget(new QPushButton(QString::fromUtf8(caption), w.get()));
        auto* all = new QVBoxLayout(w.get());
        all->addLayout(form);
        all->addLayout(buttons);
        w->show();
        w->grab();
        state.PauseTiming();
        w.reset();
        Settle();
        state.ResumeTiming();
    }
}

void BM_LayoutEngine(benchmark::State& state) {
    for (auto _ : state) {
        SlotLayout::TLayoutResult r = SlotLayout::LayOut(ClientFields::PlaceRows(g_fixture->rows));
        benchmark::DoNotOptimize(r);
    }
}

BENCHMARK(BM_EditClientWindow)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_EditClientWindow_Baseline)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_LayoutEngine)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    RegisterAllSchemas();
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("DIZEZEZEZU"));
    QCoreApplication::setApplicationName(QStringLiteral("dozarizi-bench"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::TempDatabase database(QString::fromLatin1(kDatabaseName));
    RunContext.UserName = QStringLiteral("张三");
    RefreshToday();
    Fixture fixture;
    g_fixture = &fixture;
    bench::RatioReporter reporter;
    reporter.SetGoal("BM_EditClientWindow", bench::AtMost(1.5));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    const double window = reporter.TimeOf("BM_EditClientWindow/");
    const double engine = reporter.TimeOf("BM_LayoutEngine");
    if (window > 0 && engine > 0) {
        // The reporter keeps each time in its benchmark's own unit.
        const double share = engine / 1000.0 / window * 100.0;
        std::printf("\nlayout engine, one pass over the largest configuration: %.2f us, %.4f%% of the window's %.2f ms\n",
                    engine, share, window);
        bench::PrintVerdict("engine share of the window time", share, bench::AtMost(1.0), "%");
    }
    benchmark::Shutdown();
    return 0;
}
