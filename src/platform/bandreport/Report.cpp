/*
 * Builds the declarations that a document is later composed from. The Cell factories make single
 * cells, StandardFooter makes a ready band, and ColumnTable collects columns through chained calls
 * until ApplyTo turns them into header, detail and summary bands. All three bands are laid out in
 * one walk over the columns, so their cells and rulings line up.
 */
#include "Report.h"

#include <algorithm>
#include <cmath>

namespace BandReport {

namespace {

Cell MakeCell(CellKind kind, const QString& text, double left, double top, double width, double height, Align align) {
    Cell c;
    c.kind = kind;
    c.text = text;
    c.left = left;
    c.top = top;
    c.width = width;
    c.height = height;
    c.align = align;
    return c;
}

}  // namespace

Cell Cell::Label(const QString& text, double left, double top, double width, double height, Align align) {
    return MakeCell(CellKind::Label, text, left, top, width, height, align);
}

// The field's name travels in the cell's text, where FieldNames picks it up.
Cell Cell::Field(const QString& name, double left, double top, double width, double height, Align align) {
    return MakeCell(CellKind::Field, name, left, top, width, height, align);
}

Cell Cell::Serial(double left, double top, double width, double height, Align align) {
    return MakeCell(CellKind::Serial, QString(), left, top, width, height, align);
}

QStringList Report::FieldNames() const {
    QStringList names;
    for (const Cell& c : detail.cells)
        if (c.kind == CellKind::Field && !names.contains(c.text)) names << c.text;
    // Totals may read fields that no detail cell shows, so their fields are added as well. The
    // comparison is case-sensitive: names differing only in case are both listed.
    for (const Total& t : totals)
        if (!names.contains(t.field)) names << t.field;
    return names;
}

Band StandardFooter(double width, double height, double fontSize, const QString& pagesWord, const QString& pageWord) {
    Band b;
    b.height = height;
    const double third = width / 3;
    // The tokens stay in the labels as written, because page number and page count are known only
    // once the report is composed. A band 190 wide gets three cells of about 63.3 each.
    b.Add(Cell::Label(pagesWord + QStringLiteral("{pages}页"), 0, 0, third, height).Size(fontSize));
    b.Add(Cell::Label(pageWord + QStringLiteral("{page}页"), third, 0, third, height, Align::Center).Size(fontSize));
    b.Add(Cell::Label(QStringLiteral("打印日期:{date}"), 2 * third, 0, third, height, Align::Right).Size(fontSize));
    return b;
}

// ---- ColumnTable -------------------------------------------------------------------

ColumnTable& ColumnTable::Add(Column c) {
    m_columns.push_back(std::move(c));
    return *this;
}

ColumnTable& ColumnTable::Serial(double width, const QString& caption) {
    Column c;
    c.caption = caption;
    c.width = width;
    c.kind = CellKind::Serial;
    c.align = Align::Center;
    return Add(std::move(c));
}

ColumnTable& ColumnTable::FieldColumn(const QString& caption, const QString& field, double width, Align align) {
    Column c;
    c.caption = caption;
    c.field = field;
    c.width = width;
    c.align = align;
    return Add(std::move(c));
}

// Follows the same walk as ApplyTo but keeps the furthest right edge, as an explicit left can move
// a column backwards. Widths 10 and 20 from 0, then a column of 15 placed at 50, give 65. Without
// columns the width is 0.
double ColumnTable::Width() const {
    double x = left, right = left;
    for (const Column& c : m_columns) {
        if (c.left >= 0) x = c.left;
        x += c.width;
        right = std::max(right, x);
    }
    return right - left;
}

// The bands are replaced but the totals are appended, so applying a table twice to one report
// lists its totals twice.
void ColumnTable::ApplyTo(Report& report) const {
    // Cells sit a little inside their column, so the rulings stay clear.
    constexpr double kInset = 0.8;
    Band header, detail, summary;
    header.height = headerHeight;
    detail.height = rowHeight;
    summary.height = summaryHeight;
    bool hasSummary = false;

    double x = left;
    std::vector<double> edges;
    for (const Column& c : m_columns) {
        if (c.left >= 0) x = c.left;
        // Adjoining columns share one ruling: the left edge is added only where it differs from
        // the previous right edge. Widths 10 and 20 from 0 give edges 0, 10 and 30; a gap before a
        // column adds its own left edge.
        if (edges.empty() || std::abs(edges.back() - x) > 1e-6) edges.push_back(x);
        // A column of 20 leaves 18.4 for text; one narrower than both insets gets width 0, not a
        // negative one.
        const double inner = std::max(0.0, c.width - 2 * kInset);
        header.Add(Cell::Label(c.caption, x + kInset, 0, inner, headerHeight, Align::Center)
                       .Size(headerFontSize)
                       .Bold(boldHeader));
        Cell cell = c.kind == CellKind::Serial ? Cell::Serial(x + kInset, 0, inner, rowHeight, c.align)
                                               : Cell::Field(c.field, x + kInset, 0, inner, rowHeight, c.align);
        cell.fontSize = fontSize;
        cell.formatter = c.formatter;
        cell.byteSwitch = c.byteSwitch;
        detail.Add(std::move(cell));
        if (!c.summaryText.isEmpty()) {
            summary.Add(Cell::Label(c.summaryText, x + kInset, 0, inner, summaryHeight, Align::Center).Size(fontSize));
            hasSummary = true;
        }
        if (!c.totalId.isEmpty()) {
            summary.Add(Cell::Label(QStringLiteral("{total:%1}").arg(c.totalId), x + kInset, 0, inner, summaryHeight,
                                    Align::Right)
                            .Size(fontSize));
            // The total gets the column's own formatter, so it adds up the texts as the column
            // prints them. Its id is the one in the label's token, which links the summary cell to
            // the sum.
            report.totals.push_back({c.totalId, c.field, c.formatter, c.total});
            hasSummary = true;
        }
        x += c.width;
        edges.push_back(x);
    }
    const double right = edges.empty() ? left : edges.back();
    for (double e : edges) {
        header.Rule(e, 0, e, headerHeight, pen);
        detail.Rule(e, 0, e, rowHeight, pen);
        summary.Rule(e, 0, e, summaryHeight, pen);
    }
    // Only the header draws a top ruling. The detail and summary bands draw just their bottom,
    // since the band above already closes their top; a second line there would double it.
    header.Rule(left, 0, right, 0, pen).Rule(left, headerHeight, right, headerHeight, pen);
    detail.Rule(left, rowHeight, right, rowHeight, pen);
    summary.Rule(left, summaryHeight, right, summaryHeight, pen);

    report.columnHeader = std::move(header);
    report.detail = std::move(detail);
    // Without a total or summary text the band is dropped, including one left in the report from
    // before.
    if (hasSummary)
        report.summary = std::move(summary);
    else
        report.summary.reset();
}

}  // namespace BandReport
