/*
 * Splits a number of rows into page slices by arithmetic alone. Impossible settings are rejected
 * first, then a loop fills one page after another. With a summary, only the page that carries it
 * ends the loop; without one, the loop ends when no records are left.
 */
#include "Pagination.h"

#include "Report.h"

#include <algorithm>

namespace BandReport {

std::vector<PageSlice> Paginate(int rows, int fill, int columns, bool hasSummary, bool printIfEmpty,
                                const Capacity& capacity) {
    if (fill < 1) throw EReportError(QStringLiteral("报表每页的明细行数必须大于零"));
    if (columns < 1) throw EReportError(QStringLiteral("报表的记录栏数必须大于零"));
    std::vector<PageSlice> pages;
    if (rows <= 0 && !printIfEmpty) return pages;

    auto perColumn = [&](bool first) { return std::min(fill, first ? capacity.first : capacity.other); };
    // A summary page stops one row short of the fill and keeps the summary
    // band on the page.
    auto perColumnWithSummary = [&](bool first) {
        return std::min(fill - 1, first ? capacity.firstWithSummary : capacity.otherWithSummary);
    };
    // A capacity of at least one row makes every full page use up records, so the loop ends. A
    // summary page may have zero rows and hold the summary alone.
    for (bool first : {true, false}) {
        if (perColumn(first) < 1 || (hasSummary && perColumnWithSummary(first) < 0))
            throw EReportError(QStringLiteral("报表的页边距或报表带太大，页面放不下明细行"));
    }

    int next = 0;
    int left = std::max(rows, 0);
    for (;;) {
        const bool first = pages.empty();
        PageSlice p;
        p.firstRecord = next;
        p.columns = columns;
        const int full = perColumn(first) * columns;
        const int withSummary = hasSummary ? perColumnWithSummary(first) * columns : -1;
        // With a fill of 10, one column and ample capacity, 9 rows share their page with the
        // summary. Ten rows fill page one, and page two holds 9 fillers and the summary.
        if (hasSummary && left <= withSummary) {
            p.records = left;
            p.rowsPerColumn = perColumnWithSummary(first);
            p.summary = true;
            pages.push_back(p);
            break;
        }
        p.rowsPerColumn = perColumn(first);
        p.records = std::min(left, full);
        pages.push_back(p);
        next += p.records;
        left -= p.records;
        if (!hasSummary && left == 0) break;
    }
    return pages;
}

}  // namespace BandReport
