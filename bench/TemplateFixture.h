#pragma once

// The 2,000-cell template the report benchmarks share: 200 lines of 10
// cells over the page, Chinese texts (every seventh on two lines) and 50
// merges of two lines.

#include "reports/template/ReportModel.h"
#include "reports/runtime/ReportRunTimeUnit.h"

#include <QBuffer>

#include <QString>
#include <QStringList>

namespace bench {

inline constexpr int kTemplateLines = 200;
inline constexpr int kTemplateColumns = 10;
inline constexpr int kTemplateMerges = 50;

// Appends the lines to the model; the caller lays them out.
inline void FillTemplate(TReportModel& m) {
    static const char* const words[] = {"客户名称", "产品型号", "实售金额", "联系电话", "备注说明", "销售人员"};
    for (int i = 0; i < kTemplateLines; ++i) {
        TReportLine* line = m.AddLine(std::make_unique<TReportLine>());
        line->CreateCells(m.LeftMarginPx(), kTemplateColumns, m.PageWidth() - m.LeftMarginPx() - m.RightMarginPx());
        for (int k = 0; k < kTemplateColumns; ++k) {
            QString text = QString::fromUtf8(words[(i + k) % 6]) + QString::number(i * kTemplateColumns + k);
            if ((i + k) % 7 == 0) text += QStringLiteral("\r\n第二行");
            line->Cell(k)->SetCellText(text);
        }
    }
    for (int n = 0; n < kTemplateMerges; ++n) {
        const int line = 4 * n, column = n % kTemplateColumns;
        m.Line(line)->Cell(column)->AddSlave(m.Line(line + 1)->Cell(column));
    }
}

// A line of cells across the page between the margins, one a text.
inline TReportLine* AddTextLine(TReportModel& m, const QStringList& texts) {
    TReportLine* line = m.AddLine(std::make_unique<TReportLine>());
    line->CreateCells(m.LeftMarginPx(), int(texts.size()), m.PageWidth() - m.LeftMarginPx() - m.RightMarginPx());
    for (int i = 0; i < int(texts.size()); ++i) line->Cell(i)->SetCellText(texts[i]);
    return line;
}

// The heads of a table of FillBigTable's columns: "名称1".. for the texts,
// "金额1".. for the amounts.
inline QStringList BigTableHeads(int texts, int amounts) {
    QStringList heads;
    for (int i = 1; i <= texts; ++i) heads << QStringLiteral("名称%1").arg(i);
    for (int i = 1; i <= amounts; ++i) heads << QStringLiteral("金额%1").arg(i);
    return heads;
}

// Print fields of FillBigTable's columns T1.., M1.. under those heads.
inline TPrintFieldsArray BigTableFields(int texts, int amounts, const QString& alias, bool master) {
    const QStringList heads = BigTableHeads(texts, amounts);
    TPrintFieldsArray fields(texts + amounts);
    for (int i = 0; i < texts + amounts; ++i)
        fields[i] = {(i < texts ? QStringLiteral("T%1").arg(i + 1) : QStringLiteral("M%1").arg(i - texts + 1)), heads[i],
                     alias, master, true};
    return fields;
}

// The run-time as a calling window sets it up: the fields, the template
// stream, the window's query as the default dataset.
inline void SetUpRunTime(TReportRunTime& rt, const TPrintFieldsArray& fields, const QByteArray& stream,
                         db::DataSet& ds) {
    rt.SetPrintFields(fields);
    QBuffer b;
    b.setData(stream);
    b.open(QIODevice::ReadOnly);
    rt.LoadFromStream(b, 0);
    rt.SetDefaultDataSet(&ds);
}

}  // namespace bench
