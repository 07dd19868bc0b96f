#pragma once

#include "core/AppExceptionUnit.h"
#include "core/QXFunRecords.h"
#include "framework/grid/GridPaintUnit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QColor>
#include <QLabel>
#include <QString>

#include <span>

// What the sale windows build alike: their grid descriptions from a table
// of columns, and their captioned boxes.

// One column of a sale grid.
struct TSaleColumn {
    const char* name;
    const char* caption;
    const char* kind;
    bool required;
    bool shown;
    const char* footer;  // "@Sum", "@Count", a text or empty
    bool ledger;         // a ledger money column, 21 characters, 12 digit boxes
};

// The descriptions of the columns in their order; a column not shown is
// dropped from the grid.
TFieldsDataArray DescribeColumns(std::span<const TSaleColumn> columns);

// A box bound to `field` in the grid's `row` and `column` (each a caption
// and a box, `span` such pairs wide), its caption right-aligned before it.
template <class Box>
Box* PlaceBox(QWidget* panel, QGridLayout* grid, const char* name, const char* caption, const char* field, int row,
              int column, int span = 1) {
    auto* label = new QLabel(QString::fromUtf8(caption), panel);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(label, row, column * 2);
    auto* box = new Box(panel);
    box->setObjectName(QString::fromLatin1(name));
    box->setDataField(QString::fromLatin1(field));
    grid->addWidget(box, row, column * 2 + 1, 1, span * 2 - 1);
    return box;
}

// The two bands a sale pop-up shows above its grid: a header row for its
// labels ("Panel_Top") and a grid for its captioned boxes ("Panel_Entry"),
// put in front of what the pop-up's layout holds.
struct TSalePopBands {
    QWidget* Top;
    QHBoxLayout* Header;
    QWidget* Entry;
    QGridLayout* Boxes;
};
TSalePopBands AddSalePopBands(QWidget* form);

class QPainter;
class TQXNDBGrid;
namespace db {
class DataSet;
}

// Paints the grid row being drawn on `colour` (the text in the window-text
// colour) when its STATUS is "未审核"; a selected such row keeps the
// selection colour and shows its text in `colour`.
void PaintUnverifiedRow(const TQXNDBGrid* grid, const db::DataSet* rows, QPainter* canvas, TGridDrawState state,
                        const QColor& colour);

// A box's button and Enter handlers of a window, each run guarded: a
// failure shows its prompt.
template <class Form>
auto GuardedHandler(Form* form, void (Form::*handler)()) {
    return [form, handler](QObject*) { RunGuarded(form, [form, handler] { (form->*handler)(); }); };
}
template <class Form>
auto GuardedSelect(Form* form, void (Form::*handler)(bool&)) {
    return [form, handler](QObject*, bool& keep) { RunGuarded(form, [&] { (form->*handler)(keep); }); };
}
