#pragma once

#include <vector>

// Pagination of a fixed-layout report is arithmetic on row counts, done
// before anything is painted, so the page count is known for page 1.
namespace BandReport {

// How many detail rows one record column of a page holds physically: on
// the first page (which may carry a title band) and on the others, each
// with and without the summary band below the rows.
struct Capacity {
    int first = 0;
    int other = 0;
    int firstWithSummary = 0;
    int otherWithSummary = 0;
};

struct PageSlice {
    int firstRecord = 0;
    int records = 0;
    int rowsPerColumn = 0;  // detail slots in each record column
    int columns = 1;
    bool summary = false;
    int Slots() const { return rowsPerColumn * columns; }
    int Fillers() const { return Slots() - records; }
};

// Pages for `rows` records at `fill` rows per record column: a page holds
// min(fill, capacity) rows per column; the last page is padded with filler
// rows to that, or, with a summary, to one row fewer (and no more than fit
// above the summary band), records that fill the last page pushing the
// summary onto a page of fillers. No rows give no page unless
// `printIfEmpty`. Throws EReportError when a page has room for no row.
std::vector<PageSlice> Paginate(int rows, int fill, int columns, bool hasSummary, bool printIfEmpty,
                                const Capacity& capacity);

}  // namespace BandReport
