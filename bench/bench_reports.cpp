// Template stream and layout of a 2,000-cell template (200 lines x 10 cells,
// Chinese texts, 50 merges, a picture):
//   save and load without layout, against QDataStream writing and reading
//   the same values into plain structs;
//   a full load with layout and the real measurer, against a bare loop
//   measuring the same texts once each.
#include "BenchSupport.h"
#include "TemplateFixture.h"

#include "reports/template/ReportModel.h"
#include "reports/template/ReportStream.h"
#include "reports/template/ReportTextLayout.h"

#include <QBuffer>
#include <QDataStream>
#include <QGuiApplication>
#include <QImage>

#include <vector>

namespace {

// A single Fixture, built once by main and reached through g_fx, feeds all four benchmarks, which
// only read it. Build fills the model, writes it to a stream and notes every text and width to be
// measured, so it must finish before a benchmark starts. The save-and-load pair works from the
// model, the full-load pair from the stored stream and the noted texts. The limits in main name
// the two measured benchmarks, and each baseline carries the same name with _Baseline added.
constexpr int kLines = bench::kTemplateLines;
constexpr int kColumns = bench::kTemplateColumns;
constexpr int kMerges = bench::kTemplateMerges;

struct Fixture {
    TReportModel model;
    QByteArray stream;
    // What the load measures: each cell's text (one glyph for an empty one)
    // at its text width, in its font.
    QStringList texts;
    std::vector<int> widths;
};
// Borrowed: the pointer returned by main's set-up owns the fixture, so this is valid only while
// that lives.
Fixture* g_fx = nullptr;

void Build(Fixture& fx) {
    TReportModel& m = fx.model;
    bench::FillTemplate(m);
    QImage picture(120, 80, QImage::Format_RGB32);
    // The colours vary by pixel and stay within a byte: x * 2 reaches 238 at x = 119, and y * 3
    // reaches 237 at y = 79.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(x * 2, y * 3, 128));
    // The picture has to be set before the lines are updated and written, or the stream would not
    // carry it.
    m.Line(0)->Cell(kColumns - 1)->SetPicture(picture);
    m.UpdateLines();
    fx.stream = ReportStream::Write(m.Page(), m.Lines());
    for (const auto& line : m.Lines())
        for (const auto& c : line->Cells()) {
            // Slave cells of a merge add no text, so the baseline measures fewer texts than there
            // are cells.
            if (c->IsSlave()) continue;
            fx.texts << (c->CellText().isEmpty() ? QStringLiteral("汉") : c->CellText());
            // The margin is taken off both sides. A text and its width are pushed together, so
            // index i means the same cell in both lists.
            fx.widths.push_back(c->CellWidth() - 2 * c->TextMargin());
        }
}

// The baseline's plain records: the same values a cell record holds.
struct PlainCell {
    // PlainCopy fills just the first three; the others stay zero but are still streamed, 96 bytes
    // of numbers for each cell.
    qint32 numbers[24] = {};
    quint8 lines[4] = {};
    QString text, format;
    quint8 hasPicture = 0;
    QByteArray picture;
    QByteArray font;
    qint32 owner[2] = {-1, -1};
    // Flattened pairs of line index and cell index: slaves at (3,1) and (3,2) are kept as 3, 1, 3,
    // 2.
    QList<qint32> slaves;
};
struct PlainLine {
    qint32 numbers[8] = {};
    std::vector<PlainCell> cells;
};

std::vector<PlainLine> PlainCopy(const TReportModel& m) {
    std::vector<PlainLine> lines;
    for (const auto& line : m.Lines()) {
        PlainLine pl;
        pl.numbers[0] = line->LineIndex();
        pl.numbers[1] = line->RequiredHeight();
        for (const auto& c : line->Cells()) {
            PlainCell pc;
            pc.numbers[0] = c->TextMargin();
            pc.numbers[1] = c->CellWidth();
            pc.numbers[2] = c->CellRect().Bottom;
            pc.text = c->CellText();
            pc.format = c->DispFormat();
            pc.hasPicture = c->HasPicture();
            if (c->HasPicture()) pc.picture = ReportStream::BmpImage(c->Picture());
            pc.font = QByteArray(60, 'f');
            for (const TReportCell* s : c->SlaveCells()) pc.slaves << s->OwnerLine()->LineIndex() << s->CellIndex();
            pl.cells.push_back(std::move(pc));
        }
        lines.push_back(std::move(pl));
    }
    return lines;
}

void BM_SaveLoad(benchmark::State& state) {
    for (auto _ : state) {
        const QByteArray bytes = ReportStream::Write(g_fx->model.Page(), g_fx->model.Lines());
        TReportTemplate t;
        // SkipWithError does not leave the loop body; the rest of this pass still runs and the
        // loop ends afterwards.
        if (!ReportStream::Read(bytes, t).Ok) state.SkipWithError("refused");
        benchmark::DoNotOptimize(t.Lines.data());
    }
}

void BM_SaveLoad_Baseline(benchmark::State& state) {
    // Copied once before the loop, so the time covers streaming and not the walk over the model.
    const std::vector<PlainLine> source = PlainCopy(g_fx->model);
    for (auto _ : state) {
        QByteArray bytes;
        {
            // The inner block ends the writer before the bytes are read back.
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << qint32(source.size());
            for (const PlainLine& l : source) {
                // The reader below must follow this exact order: cell count, line numbers, then
                // the cells.
                out << qint32(l.cells.size());
                for (qint32 v : l.numbers) out << v;
                for (const PlainCell& c : l.cells) {
                    for (qint32 v : c.numbers) out << v;
                    for (quint8 v : c.lines) out << v;
                    out << c.text << c.format << c.hasPicture;
                    // The flag goes out first, and the reader tests the flag it has just read, so
                    // both sides skip or take the picture together.
                    if (c.hasPicture) out << c.picture;
                    out << c.font << c.owner[0] << c.owner[1] << c.slaves;
                }
            }
        }
        QDataStream in(bytes);
        qint32 n = 0;
        in >> n;
        std::vector<PlainLine> back(static_cast<size_t>(n));
        for (PlainLine& l : back) {
            qint32 cells = 0;
            in >> cells;
            for (qint32& v : l.numbers) in >> v;
            l.cells.resize(static_cast<size_t>(cells));
            for (PlainCell& c : l.cells) {
                for (qint32& v : c.numbers) in >> v;
                for (quint8& v : c.lines) in >> v;
                in >> c.text >> c.format >> c.hasPicture;
                if (c.hasPicture) in >> c.picture;
                in >> c.font >> c.owner[0] >> c.owner[1] >> c.slaves;
            }
        }
        benchmark::DoNotOptimize(back.data());
    }
}

void BM_FullLoad(benchmark::State& state) {
    TReportModel model;
    for (auto _ : state) {
        // A new buffer for each pass starts reading at position 0; setData has to come before
        // open, as an open QBuffer refuses it.
        QBuffer buffer;
        buffer.setData(g_fx->stream);
        buffer.open(QIODevice::ReadOnly);
        if (!model.LoadFromStream(buffer, 0)) state.SkipWithError("refused");
    }
}

void BM_FullLoad_Baseline(benchmark::State& state) {
    const TLogFont font = NewCellFont();
    for (auto _ : state) {
        // Made anew in each pass, so nothing held by an earlier measurer object shortens the next
        // one.
        ReportText::TLayoutMeasurer measurer;
        int sum = 0;
        for (qsizetype i = 0; i < g_fx->texts.size(); ++i)
            sum += measurer.TextHeight(g_fx->texts[i], font, g_fx->widths[size_t(i)]);
        benchmark::DoNotOptimize(sum);
    }
}

BENCHMARK(BM_SaveLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveLoad_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullLoad_Baseline)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Must be set before the application object exists, since Qt picks its platform plugin then;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return bench::Main<QGuiApplication>(argc, argv, [] {
        auto fx = std::make_unique<Fixture>();
        Build(*fx);
        g_fx = fx.get();
        std::printf("template: %d lines x %d cells, %d merges, %lld stream bytes\n", kLines, kColumns, kMerges,
                    static_cast<long long>(fx->stream.size()));
        return fx;
    }, {{"BM_SaveLoad", bench::AtMost(2.0)}, {"BM_FullLoad", bench::AtMost(1.5)}});
}
