#pragma once

#include "platform/Exceptions.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The declarations of a fixed-layout report: its page, its bands and their
// cells, its totals. A report is plain data; Document composes it over a
// copy of the rows. Every length is in millimetres; Px() converts the 96-dpi
// design pixels some layouts are given in.
namespace BandReport {

QX_EXCEPTION_CLASS(EReportError, Exception)

constexpr double Px(double designPixels) { return designPixels * 25.4 / 96.0; }

// Turns the text a cell reads into the text it prints.
using Formatter = std::function<QString(const QString&)>;

// Sums the printed texts of one total. The caller supplies it (the money
// parser lives above this layer); Text() is what the summary prints,
// PlainText() the figure without sign that the export writes.
class Accumulator {
public:
    virtual ~Accumulator() = default;
    virtual void Add(const QString& printedText) = 0;
    virtual QString Text() const = 0;
    virtual QString PlainText() const = 0;
};
using AccumulatorFactory = std::function<std::unique_ptr<Accumulator>()>;

enum class Align { Left, Center, Right };
enum class Orientation { Portrait, Landscape };

// Paper as it stands in portrait.
struct Paper {
    double width = 210;
    double height = 297;
};
inline Paper A4() { return {210, 297}; }
inline Paper A5() { return {148, 210}; }

struct Margins {
    double top = 10;
    double bottom = 10;
    double left = 10;
    double right = 10;
    friend bool operator==(const Margins&, const Margins&) = default;
};

struct PageSetup {
    Paper paper;
    Orientation orientation = Orientation::Portrait;
    Margins margins;
    double Width() const { return orientation == Orientation::Portrait ? paper.width : paper.height; }
    double Height() const { return orientation == Orientation::Portrait ? paper.height : paper.width; }
};

// From a given GBK byte length of its text on, a cell prints differently:
// another formatter (a wrap, say), another font size and another place in
// its band.
struct ByteSwitch {
    int fromBytes = 0;
    Formatter formatter;
    double fontSize = 0;
    double top = 0;
    double height = 0;
};

enum class CellKind { Label, Field, Serial };

// A text in a band. A label's text may hold {page}, {pages}, {date},
// {total:ID} and {NAME} for a variable the caller hands in. Texts print in
// lines (CR LF or LF), each clipped to the cell on whole characters.
struct Cell {
    CellKind kind = CellKind::Label;
    QString text;  // label text, or the field's name
    double left = 0, top = 0, width = 0, height = 0;
    Align align = Align::Left;
    double fontSize = 10;
    bool bold = false;
    Formatter formatter;  // fields only
    std::optional<ByteSwitch> byteSwitch;

    static Cell Label(const QString& text, double left, double top, double width, double height,
                      Align align = Align::Left);
    static Cell Field(const QString& name, double left, double top, double width, double height,
                      Align align = Align::Left);
    static Cell Serial(double left, double top, double width, double height, Align align = Align::Center);
    Cell& Size(double points) { fontSize = points; return *this; }
    Cell& Bold(bool on = true) { bold = on; return *this; }
    Cell& Format(Formatter f) { formatter = std::move(f); return *this; }
    Cell& Switch(ByteSwitch s) { byteSwitch = std::move(s); return *this; }
};

// A ruling; in the detail band the rulings are what a filler row shows.
struct Line {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double pen = 0.2;
};

struct Band {
    double height = 0;
    std::vector<Cell> cells;
    std::vector<Line> lines;
    Band& Add(Cell c) { cells.push_back(std::move(c)); return *this; }
    Band& Rule(double x1, double y1, double x2, double y2, double pen = 0.2) {
        lines.push_back({x1, y1, x2, y2, pen});
        return *this;
    }
};

// A rectangle drawn on every page. Its top is measured from the top
// margin; width 0 spans the printable width, height 0 reaches down to the
// page footer.
struct Frame {
    double left = 0, top = 0, width = 0, height = 0;
    double pen = 0.3;
};

// A running total over every record: the text the field prints (through
// `printed`, when given) goes to an accumulator made afresh per composition.
struct Total {
    QString id;
    QString field;
    Formatter printed;
    AccumulatorFactory make;
};

struct Report {
    QString name;  // the key of its stored margins
    PageSetup page;
    QStringList fontFamilies;  // first found wins
    // Detail rows per page and record column: a page breaks after them, and
    // the last page is padded with filler rows to them (one fewer where the
    // summary takes the last row).
    int rowsPerPage = 0;
    int columns = 1;        // record columns, filled down, then across
    double columnPitch = 0;  // distance between record columns; 0: even split
    bool printIfEmpty = false;

    std::optional<Band> title;  // first page only, above the page header
    std::optional<Band> pageHeader;
    std::optional<Band> columnHeader;  // repeated over every record column
    Band detail;
    std::optional<Band> summary;  // once, after the last row
    std::optional<Band> pageFooter;
    std::vector<Frame> frames;
    std::vector<Total> totals;

    // Every field the detail cells and the totals read, each once, in
    // first-use order.
    QStringList FieldNames() const;
};

// ---- builders ------------------------------------------------------------------

// The footer most reports print: "共" {pages} "页" at the left, "第" {page}
// "页" in the middle and "打印日期:" {date} at the right of a band `width`
// wide. The two words can carry a colon ("共:", "第:").
Band StandardFooter(double width, double height = 7, double fontSize = 9, const QString& pagesWord = QStringLiteral("共"),
                    const QString& pageWord = QStringLiteral("第"));

// One column of a ruled table.
struct Column {
    QString caption;
    double width = 0;
    CellKind kind = CellKind::Field;  // Field or Serial
    QString field;
    Align align = Align::Left;
    Formatter formatter;
    std::optional<ByteSwitch> byteSwitch;
    // A total summed from what this column prints, shown under it in the
    // summary band as {total:ID}.
    QString totalId;
    AccumulatorFactory total;
    // A fixed summary text under this column ("合计：").
    QString summaryText;
    double left = -1;  // explicit left edge; -1: after the previous column
};

// The builder nearly every report uses: its columns give the captions of
// the column header, the cells of the detail band and the summary cells
// under their columns, all ruled as one table.
class ColumnTable {
public:
    ColumnTable& Add(Column c);
    ColumnTable& Serial(double width, const QString& caption = QStringLiteral("序号"));
    ColumnTable& FieldColumn(const QString& caption, const QString& field, double width, Align align = Align::Left);

    double left = 0;
    double headerHeight = 7;
    double rowHeight = 6;
    double summaryHeight = 6;
    double fontSize = 10;
    double headerFontSize = 10;
    bool boldHeader = false;
    double pen = 0.2;

    double Width() const;
    std::vector<Column>& Columns() { return m_columns; }

    // Puts the column header, the detail band and (when a column carries a
    // total or a summary text) the summary band into the report in place of
    // the ones it held, and adds the columns' totals to its totals (a total
    // no column shows, such as a cost for the export, can stand beside them).
    void ApplyTo(Report& report) const;

private:
    std::vector<Column> m_columns;
};

}  // namespace BandReport
