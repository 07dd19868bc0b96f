// Editing a 2,000-cell template (200 lines x 10 cells, Chinese texts, 50
// merges) with the real measurer:
//   one keystroke in the in-place editor (the cell's text set, the table
//   laid out) and one font change of one selected cell, each against
//   measuring that cell's text once plus a bare pass over the 2,000 stored
//   heights. No other cell may be measured again.
#include "BenchSupport.h"
#include "TemplateFixture.h"

#include "reports/template/ReportEditing.h"
#include "reports/template/ReportTextLayout.h"

#include <QGuiApplication>

namespace {

struct Fixture {
    TReportEditModel model;
    TReportCell* edited = nullptr;
    QString text[2];
    TLogFont font[2];
};
Fixture* g_fx = nullptr;

void Build(Fixture& fx) {
    TReportEditModel& m = fx.model;
    bench::FillTemplate(m);
    m.UpdateLines();
    // A cell half way down, so that a change of its height moves 100 lines.
    fx.edited = m.Line(bench::kTemplateLines / 2)->Cell(3);
    fx.text[0] = fx.edited->CellText();
    fx.text[1] = fx.text[0] + QStringLiteral("字");
    fx.font[0] = fx.edited->CellFont();
    fx.font[1] = fx.font[0];
    fx.font[1].lfHeight = -20;
    m.AddToSelection(fx.edited);
}

// The baseline's pass: every stored height read once.
int BarePass(const TReportModel& m) {
    int sum = 0;
    for (const auto& line : m.Lines())
        for (const auto& c : line->Cells()) sum += c->RequiredHeight();
    return sum;
}

int TextWidth(const TReportCell& c) { return c.CellWidth() - 2 * c.TextMargin(); }

void BM_Keystroke(benchmark::State& state) {
    int n = 0;
    for (auto _ : state) {
        g_fx->edited->SetCellText(g_fx->text[++n & 1]);
        g_fx->model.UpdateLines();
    }
}

void BM_Keystroke_Baseline(benchmark::State& state) {
    const TTextMeasurer& measurer = TextMeasurer();
    int n = 0;
    for (auto _ : state) {
        int h = measurer.TextHeight(g_fx->text[++n & 1], g_fx->edited->CellFont(), TextWidth(*g_fx->edited));
        h += BarePass(g_fx->model);
        benchmark::DoNotOptimize(h);
    }
}

void BM_FontChange(benchmark::State& state) {
    int n = 0;
    for (auto _ : state) g_fx->model.SetCellFont(g_fx->font[++n & 1]);
}

void BM_FontChange_Baseline(benchmark::State& state) {
    const TTextMeasurer& measurer = TextMeasurer();
    int n = 0;
    for (auto _ : state) {
        int h = measurer.TextHeight(g_fx->edited->CellText(), g_fx->font[++n & 1], TextWidth(*g_fx->edited));
        h += BarePass(g_fx->model);
        benchmark::DoNotOptimize(h);
    }
}

BENCHMARK(BM_Keystroke)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Keystroke_Baseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FontChange)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FontChange_Baseline)->Unit(benchmark::kMicrosecond);

// Counts what the real measurer is asked, to show that one edit measures
// one cell.
class CountingMeasurer : public TTextMeasurer {
public:
    int TextHeight(const QString& text, const TLogFont& font, int width) const override {
        ++calls;
        return real.TextHeight(text, font, width);
    }
    int LineHeight(const TLogFont& font) const override { return real.LineHeight(font); }
    ReportText::TLayoutMeasurer real;
    mutable int calls = 0;
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return bench::Main<QGuiApplication>(argc, argv, [] {
        auto fx = std::make_unique<Fixture>();
        Build(*fx);
        g_fx = fx.get();
        // Counted with a measurer of its own, once every text has been
        // measured by it.
        CountingMeasurer counting;
        const TTextMeasurer* previous = SetTextMeasurer(&counting);
        for (const auto& line : fx->model.Lines()) {
            for (const auto& c : line->Cells()) c->CalcHeight();
            line->Invalidate();
        }
        fx->model.UpdateLines();
        counting.calls = 0;
        fx->edited->SetCellText(fx->text[1]);
        fx->model.UpdateLines();
        const int keystroke = counting.calls;
        counting.calls = 0;
        fx->model.SetCellFont(fx->font[1]);
        const int fontChange = counting.calls;
        SetTextMeasurer(previous);
        for (const auto& line : fx->model.Lines()) {
            for (const auto& c : line->Cells()) c->CalcHeight();
            line->Invalidate();
        }
        fx->model.SetCellFont(fx->font[0]);
        fx->edited->SetCellText(fx->text[0]);
        fx->model.UpdateLines();
        std::printf("template: %d lines x %d cells, %d merges; texts measured by one keystroke: %d, by one font "
                    "change: %d\n",
                    bench::kTemplateLines, bench::kTemplateColumns, bench::kTemplateMerges, keystroke, fontChange);
        return fx;
    }, {{"BM_Keystroke", bench::AtMost(2.0)}, {"BM_FontChange", bench::AtMost(2.0)}});
}
