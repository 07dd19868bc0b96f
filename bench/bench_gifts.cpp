// The gift picker over a catalogue of 10,000 gifts: its filter refreshed
// and painted, against a bare QTableView over QSqlQueryModel on the same
// bound SELECT, in the same run.

#include "BenchSupport.h"
#include "ListWindowBench.h"

#include "app/AllSchemas.h"
#include "care/GiftRules.h"
#include "care/SelectGiftNameFormUnit.h"
#include "core/DMUnit.h"
#include "core/RunContext.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int kGifts = 10000;
// Matches one gift in ten.
const QString kFilter = QStringLiteral("7号");

db::Database* g_db = nullptr;
TSelectGiftNameForm* g_picker = nullptr;

void Fill(QSqlDatabase c) {
    QSqlQuery q(c);
    q.exec(
        QStringLiteral("INSERT INTO QX_GIFT_NAME_TABLE (GIFT_NAME, GIFT_PRICE, GIFT_STORE_NUMBER, NOTE) "
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "SELECT '礼品' || (i / 10) || '-' || (i % 10) || '号', (i % 500) * 0.5, i % 90, '备注' FROM n")
            .arg(kGifts));
}

void BM_PickerFilter(benchmark::State& state) {
    for (auto _ : state) {
        g_picker->NameFilter = kFilter;
        g_picker->RefreshGiftNames();
        g_picker->grab();
    }
    state.counters["rows"] = g_picker->Query->RecordCount();
}

void BM_PickerFilter_Baseline(benchmark::State& state) {
    QSqlQueryModel* model = nullptr;
    auto w = bench::BareListWindow(model);
    w->show();
    const TSqlCondition statement = GiftRules::PickerStatement(kFilter);
    for (auto _ : state) {
        QSqlQuery q(g_db->Connection());
        q.prepare(statement.text);
        for (const QVariant& v : statement.params) q.addBindValue(v);
        q.exec();
        model->setQuery(std::move(q));
        w->grab();
    }
}

BENCHMARK(BM_PickerFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerFilter_Baseline)->Unit(benchmark::kMillisecond);

struct Fixture {
    QTemporaryDir runtime;
    QTemporaryDir root;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TSelectGiftNameForm> picker;
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    RegisterAllSchemas();
    return bench::Main<QApplication>(argc, argv,
                                     [] {
                                         auto f = std::make_shared<Fixture>();
                                         qputenv("XDG_RUNTIME_DIR", f->runtime.path().toUtf8());
                                         QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                                                            f->root.filePath("settings"));
                                         QStandardPaths::setTestModeEnabled(true);
                                         QDir(f->root.path()).mkpath("Data");
                                         db::Aliases::Set(QString::fromLatin1(kAliasName), f->root.filePath("Data"));
                                         f->dm = std::make_unique<TDM>();
                                         f->dm->DataModuleCreate();
                                         f->dm->MainDatabase()->Open();
                                         g_db = f->dm->MainDatabase();
                                         Fill(g_db->Connection());
                                         bench::ListWindowContext();
                                         f->picker.reset(TForm::Create<TSelectGiftNameForm>());
                                         f->picker->show();
                                         g_picker = f->picker.get();
                                         return f;
                                     },
                                     {{"BM_PickerFilter", bench::AtMost(1.5)}});
}
