#include "ReportStreamCheck.h"

#include "reports/template/ReportStream.h"

#include <QBuffer>

QByteArray SavedStream(const TReportModel& model) {
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    model.SaveToStream(buffer, 0);
    return buffer.data();
}

bool LoadStream(TReportModel& model, const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return model.LoadFromStream(buffer, 0);
}

namespace {

// Two lines of two cells, the first column merged over both.
void FillKnownTemplate(TReportModel& model) {
    for (int i = 0; i < 2; ++i) {
        TReportLine* line = model.AddLine(std::make_unique<TReportLine>());
        line->CreateCells(model.LeftMarginPx(), 2, 400);
    }
    model.Line(0)->Cell(0)->SetCellText(QStringLiteral("合计"));
    model.Line(1)->Cell(1)->SetCellText(QStringLiteral("<单位名称>"));
    model.Line(0)->Cell(0)->AddSlave(model.Line(1)->Cell(0));
    model.UpdateLines();
}

}  // namespace

QString CheckReportStreamOf(const QByteArray& bytes) {
    TReportModel model;
    FillKnownTemplate(model);
    const QByteArray before = SavedStream(model);

    TReportTemplate probe;
    const ReportStream::TReadResult read = ReportStream::Read(bytes, probe);
    const bool loaded = LoadStream(model, bytes);
    if (loaded != read.Ok) return QStringLiteral("the control and the reader disagree");
    if (!loaded) {
        if (read.Fault.isEmpty()) return QStringLiteral("refused without a reason");
        if (SavedStream(model) != before) return QStringLiteral("a refused stream changed the model");
        return {};
    }
    const QByteArray first = SavedStream(model);
    TReportTemplate back;
    const ReportStream::TReadResult again = ReportStream::Read(first, back);
    if (!again.Ok) return QStringLiteral("the saved stream is refused: ") + again.Fault;
    if (again.Used != first.size()) return QStringLiteral("the saved stream has bytes after its trailer");
    TReportModel second;
    if (!LoadStream(second, first)) return QStringLiteral("the saved stream does not load");
    if (SavedStream(second) != first) return QStringLiteral("saved again, the bytes differ");
    return {};
}
