/*
 * Lays a report definition and a snapshot of rows out into pages, and yields the placed texts,
 * lines and frames of one page at a time. Compose does the work that concerns the whole report: it
 * checks the definition, measures how many rows fit, splits the rows into pages and adds up the
 * totals. Content then builds a single page from those stored results without changing them, so
 * pages can be asked for in whatever order. Bands stack downwards from the top margin, while the
 * page footer is placed from the bottom edge; measuring and drawing must agree on both.
 */
#include "Document.h"

#include "platform/CodePage.h"

#include <QRegularExpression>

#include <array>
#include <cmath>

namespace BandReport {

namespace {

// The captured part holds no braces itself, so "{page}" yields "page" and "{}" an empty token.
// Check and Expand share this pattern, so what is checked is what gets replaced.
const QRegularExpression& TokenPattern() {
    static const QRegularExpression re(QStringLiteral("\\{([^{}]*)\\}"));
    return re;
}

// Whole rows that fit into a height; a hair of slack keeps 38 rows of
// 6.5 mm in 247 mm from losing one to rounding.
int RowsIn(double height, double rowHeight) {
    // -1 says that the fixed bands alone overrun the page; 0 says that they fit but leave no room
    // for a row.
    if (height < 0) return -1;
    return int(std::floor(height / rowHeight + 1e-9));
}

double HeightOf(const std::optional<Band>& band) { return band ? band->height : 0; }

// The bands other than the detail band, which hold labels only.
std::array<const std::optional<Band>*, 5> LabelBands(const Report& r) {
    // These point into the report passed in and must not outlive it.
    return {&r.title, &r.pageHeader, &r.columnHeader, &r.summary, &r.pageFooter};
}

}  // namespace

Document Document::Compose(Report report, std::shared_ptr<const RowSnapshot> rows, Variables variables,
                           QString printDate) {
    Document d;
    d.m_report = std::move(report);
    // Without a snapshot an empty one stands in, so the other methods use m_rows without a null
    // test.
    d.m_rows = rows ? std::move(rows) : std::make_shared<const RowSnapshot>();
    d.m_variables = std::move(variables);
    d.m_printDate = std::move(printDate);
    // Check goes first because it throws on a missing field or a row height of zero, which Measure
    // would otherwise store as index -1 or divide by. Paginate in turn needs the capacities from
    // Measure.
    d.Check();
    d.Measure();
    d.m_pages = Paginate(d.m_rows->RowCount(), d.m_report.rowsPerPage, d.m_report.columns,
                         d.m_report.summary.has_value(), d.m_report.printIfEmpty, d.m_capacity);
    d.Sum();
    return d;
}

void Document::Check() const {
    const Report& r = m_report;
    if (r.detail.height <= 0) throw EReportError(QStringLiteral("报表明细带的高度必须大于零"));

    auto fieldIndex = [&](const QString& name) {
        const int i = m_rows->FieldIndex(name);
        if (i < 0) throw EReportError(QStringLiteral("报表数据中没有字段 %1").arg(name));
        return i;
    };
    auto checkLabel = [&](const QString& text) {
        auto it = TokenPattern().globalMatch(text);
        while (it.hasNext()) {
            const QString token = it.next().captured(1);
            if (token == u"page" || token == u"pages" || token == u"date") continue;
            // Both prefixes are six characters long, so "total:sum" leaves the id "sum". An id
            // that matches no total is refused even if a variable bears the whole token as its
            // name, since Expand looks such tokens up among the totals only.
            if (token.startsWith(u"total:") || token.startsWith(u"plain:")) {
                const QString id = token.mid(6);
                bool found = false;
                for (const Total& t : r.totals) found = found || t.id == id;
                if (found) continue;
            } else if (m_variables.contains(token)) {
                continue;
            }
            throw EReportError(QStringLiteral("报表文字中有未知的项 {%1}").arg(token));
        }
    };
    for (const std::optional<Band>* band : LabelBands(r)) {
        if (!*band) continue;
        for (const Cell& c : (*band)->cells) {
            if (c.kind != CellKind::Label) throw EReportError(QStringLiteral("数据字段和序号只能放在明细带里"));
            checkLabel(c.text);
        }
    }
    for (const Cell& c : r.detail.cells) {
        // Called for its exception alone; Measure looks the index up again.
        if (c.kind == CellKind::Field) fieldIndex(c.text);
        if (c.kind == CellKind::Label) checkLabel(c.text);
    }
    for (const Total& t : r.totals) {
        fieldIndex(t.field);
        if (!t.make) throw EReportError(QStringLiteral("报表合计 %1 没有累加方法").arg(t.id));
    }
}

// Must add up the same bands that Content stacks above the rows. With a top margin of 10, a title
// of 15 and headers of 8 and 7, rows start at 40 on the first page and at 25 on later ones.
double Document::RowsTop(bool firstPage) const {
    const Report& r = m_report;
    return r.page.margins.top + (firstPage ? HeightOf(r.title) : 0) + HeightOf(r.pageHeader) + HeightOf(r.columnHeader);
}

double Document::FooterTop() const {
    return m_report.page.Height() - m_report.page.margins.bottom - HeightOf(m_report.pageFooter);
}

void Document::Measure() {
    const Report& r = m_report;
    const double rowHeight = r.detail.height;
    const double summary = HeightOf(r.summary);
    auto rows = [&](bool first, bool withSummary) {
        return RowsIn(FooterTop() - RowsTop(first) - (withSummary ? summary : 0), rowHeight);
    };
    // Rows per column for the first page, a later page, and the same two with the summary below
    // the rows. With 200 free, rows of 6.5 and a summary of 20, a page takes 30 rows, or 27 with
    // the summary.
    m_capacity = {rows(true, false), rows(false, false), rows(true, true), rows(false, true)};

    // Runs parallel to the detail cells, with -1 for labels and serials, so Content needs no name
    // lookup per row.
    m_detailFields.clear();
    for (const Cell& c : r.detail.cells)
        m_detailFields.push_back(c.kind == CellKind::Field ? m_rows->FieldIndex(c.text) : -1);
}

// Totals run over all rows of the report, not those of a page, so a total shown on the first page
// is already the final one.
void Document::Sum() {
    m_totals.clear();
    const int n = m_rows->RowCount();
    for (const Total& t : m_report.totals) {
        std::shared_ptr<Accumulator> acc(t.make());
        const int field = m_rows->FieldIndex(t.field);
        // With a conversion set, the accumulator gets the converted text: if it turns 1.4 into 1,
        // then 1 is added.
        if (t.printed) {
            for (int row = 0; row < n; ++row) acc->Add(t.printed(m_rows->Text(row, field)));
        } else {
            for (int row = 0; row < n; ++row) acc->Add(m_rows->Text(row, field));
        }
        m_totals[t.id] = std::move(acc);
    }
}

QString Document::TotalText(const QString& id) const {
    auto it = m_totals.find(id);
    return it == m_totals.end() ? QString() : it->second->Text();
}

QString Document::TotalPlainText(const QString& id) const {
    auto it = m_totals.find(id);
    return it == m_totals.end() ? QString() : it->second->PlainText();
}

QString Document::Expand(const QString& text, int page) const {
    if (!text.contains(QLatin1Char('{'))) return text;
    // One pass: what a variable holds is printed as it is, braces and all.
    QString out;
    // End of the last token copied. For "{page} of {pages}" on the first of 3 pages, the loop
    // appends "1", then " of " and "3"; the text after the last token follows the loop.
    qsizetype at = 0;
    auto it = TokenPattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(at, m.capturedStart() - at);
        const QString token = m.captured(1);
        if (token == u"page")
            out += QString::number(page + 1);
        else if (token == u"pages")
            out += QString::number(PageCount());
        else if (token == u"date")
            out += m_printDate;
        else if (token.startsWith(u"total:"))
            out += TotalText(token.mid(6));
        else if (token.startsWith(u"plain:"))
            out += TotalPlainText(token.mid(6));
        else
            out += m_variables.value(token, m.captured(0));
        at = m.capturedEnd();
    }
    out += QStringView(text).mid(at);
    return out;
}

// Pages count from zero; a number out of range gives empty content.
PageContent Document::Content(int page) const {
    PageContent out;
    if (page < 0 || page >= PageCount()) return out;
    const Report& r = m_report;
    const PageSlice& p = m_pages[size_t(page)];
    const double x0 = r.page.margins.left;
    const double bodyWidth = r.page.Width() - r.page.margins.left - r.page.margins.right;
    // Without a pitch of their own the columns share the body width evenly: 180 across 3 columns
    // gives 60.
    const double pitch = r.columnPitch > 0 ? r.columnPitch : bodyWidth / std::max(1, r.columns);

    auto labels = [&](const Band& band, BandKind kind, double x, double y) {
        for (const Cell& c : band.cells) {
            TextItem t;
            t.band = kind;
            t.rect = QRectF(x + c.left, y + c.top, c.width, c.height);
            t.text = Expand(c.text, page);
            t.align = c.align;
            t.fontSize = c.fontSize;
            t.bold = c.bold;
            out.texts.push_back(std::move(t));
        }
    };
    auto rules = [&](const Band& band, BandKind kind, double x, double y, int slot, bool filler) {
        for (const Line& l : band.lines)
            out.lines.push_back({kind, slot, filler, QLineF(x + l.x1, y + l.y1, x + l.x2, y + l.y2), l.pen});
    };
    // Moves y past the band it has drawn; an absent band leaves y alone.
    auto whole = [&](const std::optional<Band>& band, BandKind kind, double x, double& y) {
        if (!band) return;
        labels(*band, kind, x, y);
        rules(*band, kind, x, y, -1, false);
        y += band->height;
    };

    double y = r.page.margins.top;
    if (page == 0) whole(r.title, BandKind::Title, x0, y);
    whole(r.pageHeader, BandKind::PageHeader, x0, y);
    if (r.columnHeader) {
        for (int k = 0; k < p.columns; ++k) {
            // Each column's header starts from a copy of y, as they stand side by side; y itself
            // moves down once, after the loop.
            double yk = y;
            whole(r.columnHeader, BandKind::ColumnHeader, x0 + k * pitch, yk);
        }
        y += r.columnHeader->height;
    }

    const double rowHeight = r.detail.height;
    for (int k = 0; k < p.columns; ++k) {
        for (int s = 0; s < p.rowsPerColumn; ++s) {
            // Slots run down one column before the next. With 20 rows per column, the fourth row
            // of the second column is slot 23; on a page of 30 records starting at record 40 it
            // shows record 63, while slots from 30 on stay empty.
            const int slot = k * p.rowsPerColumn + s;
            const int record = slot < p.records ? p.firstRecord + slot : -1;
            const double x = x0 + k * pitch;
            const double top = y + s * rowHeight;
            // Drawn before the test for a record, so empty slots keep their ruling and are marked
            // as filler.
            rules(r.detail, BandKind::Detail, x, top, slot, record < 0);
            if (record < 0) continue;
            for (size_t i = 0; i < r.detail.cells.size(); ++i) {
                const Cell& c = r.detail.cells[i];
                TextItem t;
                t.band = BandKind::Detail;
                t.slot = slot;
                t.record = record;
                t.align = c.align;
                t.fontSize = c.fontSize;
                t.bold = c.bold;
                double cellTop = c.top, cellHeight = c.height;
                switch (c.kind) {
                case CellKind::Label:
                    t.text = Expand(c.text, page);
                    break;
                case CellKind::Serial:
                    t.text = QString::number(record + 1);
                    break;
                case CellKind::Field: {
                    const QString& raw = m_rows->Text(record, m_detailFields[i]);
                    t.text = c.formatter ? c.formatter(raw) : raw;
                    // The length is taken in GBK bytes of the formatted text, where a Chinese
                    // character counts two: with a limit of 20, ten of them switch the cell. The
                    // second formatter works on the result of the first.
                    if (c.byteSwitch && CodePage::GbkLength(t.text) >= c.byteSwitch->fromBytes) {
                        const ByteSwitch& sw = *c.byteSwitch;
                        if (sw.formatter) t.text = sw.formatter(t.text);
                        if (sw.fontSize > 0) t.fontSize = sw.fontSize;
                        // The switched top always applies, even zero, whereas a font size or
                        // height of zero keeps the cell's own.
                        cellTop = sw.top;
                        if (sw.height > 0) cellHeight = sw.height;
                    }
                    break;
                }
                }
                t.rect = QRectF(x + c.left, top + cellTop, c.width, cellHeight);
                out.texts.push_back(std::move(t));
            }
        }
    }
    if (p.summary && r.summary) {
        // Below all row slots of the page, filled or not.
        double ys = y + p.rowsPerColumn * rowHeight;
        whole(r.summary, BandKind::Summary, x0, ys);
    }
    double yf = FooterTop();
    whole(r.pageFooter, BandKind::PageFooter, x0, yf);

    // Frames are placed from the margins, not the paper edge. A width of zero reaches to the right
    // margin, a height of zero down to the footer: in a body 180 wide, a left of 5 gives 175.
    for (const Frame& f : r.frames) {
        const double top = r.page.margins.top + f.top;
        const double width = f.width > 0 ? f.width : bodyWidth - f.left;
        const double height = f.height > 0 ? f.height : FooterTop() - top;
        out.frames.push_back({QRectF(x0 + f.left, top, width, height), f.pen});
    }
    return out;
}

}  // namespace BandReport
