#pragma once

#include "Pagination.h"
#include "Report.h"
#include "RowSnapshot.h"

#include <QHash>
#include <QLineF>
#include <QRectF>
#include <QString>

#include <map>
#include <memory>
#include <vector>

namespace BandReport {

using Variables = QHash<QString, QString>;

enum class BandKind { Title, PageHeader, ColumnHeader, Detail, Summary, PageFooter, Frame };

// What one page shows, in millimetres from the paper's top left corner.
// Detail items carry their slot on the page (0-based, column after column)
// and the record they show; a filler row has rulings only.
struct TextItem {
    BandKind band = BandKind::PageHeader;
    int slot = -1;
    int record = -1;
    QRectF rect;
    QString text;
    Align align = Align::Left;
    double fontSize = 10;
    bool bold = false;
};

struct LineItem {
    BandKind band = BandKind::PageHeader;
    int slot = -1;
    bool filler = false;
    QLineF line;
    double pen = 0.2;
};

struct FrameItem {
    QRectF rect;
    double pen = 0.3;
};

struct PageContent {
    std::vector<TextItem> texts;
    std::vector<LineItem> lines;
    std::vector<FrameItem> frames;
};

// A report composed over its rows: checked, paginated and totalled in one
// pass, before any page is painted. A page's content is made when it is
// asked for, so nothing grows with the pages but their slices.
class Document {
public:
    // Throws EReportError for a declaration that cannot print: a field the
    // rows lack, an unknown {token}, a field outside the detail band, or
    // bands and margins that leave room for no detail row.
    static Document Compose(Report report, std::shared_ptr<const RowSnapshot> rows, Variables variables,
                            QString printDate);

    const Report& Layout() const { return m_report; }
    const RowSnapshot& Rows() const { return *m_rows; }
    std::shared_ptr<const RowSnapshot> SharedRows() const { return m_rows; }
    const Variables& Vars() const { return m_variables; }
    const QString& PrintDate() const { return m_printDate; }

    int PageCount() const { return int(m_pages.size()); }
    const std::vector<PageSlice>& Pages() const { return m_pages; }
    const Capacity& PageCapacity() const { return m_capacity; }

    // A total as the summary prints it, and as the plain figure; empty for
    // an unknown id.
    QString TotalText(const QString& id) const;
    QString TotalPlainText(const QString& id) const;
    // A text with its tokens replaced, as page `page` (0-based) shows it;
    // {total:ID} gives the summary's text, {plain:ID} the plain figure.
    QString Expand(const QString& text, int page) const;

    // The items of page `page` (0-based).
    PageContent Content(int page) const;

private:
    Document() = default;
    void Check() const;
    void Measure();
    void Sum();
    double RowsTop(bool firstPage) const;
    double FooterTop() const;

    Report m_report;
    std::shared_ptr<const RowSnapshot> m_rows;
    Variables m_variables;
    QString m_printDate;
    std::vector<PageSlice> m_pages;
    Capacity m_capacity;
    std::vector<int> m_detailFields;  // snapshot column of each detail cell (-1: none)
    std::map<QString, std::shared_ptr<Accumulator>> m_totals;
};

}  // namespace BandReport
