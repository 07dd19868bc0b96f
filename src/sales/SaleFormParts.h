#pragma once

#include "SaleSearchFields.h"

#include "core/AppExceptionUnit.h"
#include "core/QXFunRecords.h"

#include <QColor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QString>

#include <functional>
#include <span>

class QObject;
class QPushButton;
class QRadioButton;
class TFindFormDialog;
class TQXAnalyzeForm;
class TQXDataSource;
class TQXTreeView;
class QVariant;
class TQXAppPopForm;
class TQXNDBGrid;
class TEmployeePicker;
class TForm;
class TSelectClientRegionForm;
class TQXQuery;
namespace db {
class DataSet;
class UpdateSql;
}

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

// A header row for a sale window's labels ("Panel_Top").
struct TSaleHeaderBand {
    QWidget* Top;
    QHBoxLayout* Header;
};
TSaleHeaderBand NewSaleHeaderBand(QWidget* parent);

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

// The client's number and name in a header row: "客户编号:" and "客户名称:"
// each before its label ("Label_ClientId", "Label_ClientName").
struct TSaleClientLabels {
    QLabel* ClientId;
    QLabel* ClientName;
};
TSaleClientLabels AddSaleClientLabels(QWidget* parent, QHBoxLayout* row);

class TSaleEditPanel;

// The head of a window over one sale: the header band with the client's
// labels, and the sale's editor ("Editor"); the caller places both.
struct TSaleHead {
    QWidget* Top;
    TSaleClientLabels Client;
    TSaleEditPanel* Editor;
};
TSaleHead NewSaleHead(QWidget* parent);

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

// A stored amount read with the money parser (NULL, empty or not a number
// is 0), as the plain number text the payment windows' headers show.
QString PlainAmount(const QVariant& value);

// The rows that `colourOf` gives a colour (by row index) are
// drawn on it with the text in the window-text colour; such a row, when
// selected, shows its text in that colour on the selection colour.
void ColourRows(TQXNDBGrid* grid, std::function<QColor(int row)> colourOf);
// The sale rows: `unverified` for an unverified sale, red 255, green 215,
// blue 215 for a verified one that still owes.
void ColourSaleRows(TQXNDBGrid* grid, const db::DataSet* sales, const QColor& unverified);
// The rows whose STATUS is "未审核" on `colour`.
void ColourUnverifiedRows(TQXNDBGrid* grid, const db::DataSet* rows, const QColor& colour);
// The unverified payments and sales of the pop-ups: red 208, green 255,
// blue 220.
extern const QColor kUnverifiedPopRow;

// The right mouse button on the grid restores its default column layout.
// The hook goes with the grid's viewport; a window that may paint while it
// is torn down deletes it first.
QObject* RightClickRestoresLayout(QWidget* form, TQXNDBGrid* grid);

// A read-only list pop-up: the heading label over its grid, every data
// button hidden and disabled (closing stays), whole rows, the fixed
// 100-row mode, the right mouse button restoring the layout (its hook
// goes to `hooks`). Gives the label.
QLabel* MakeReadOnlyList(TQXAppPopForm* form, QList<QObject*>& hooks);
// The heading into the label (as wide as the window less 10), then the
// bound statement opened in the form's query.
void LoadReadOnlyList(TQXAppPopForm* form, QLabel* heading, const QString& text, const TSqlCondition& select);
// Runs an opening with `button` disabled until it is done, also after a
// failure.
void WhileOpen(QPushButton* button, const std::function<void()>& open);

// ---- the statistics windows ----------------------------------------------------------

// What AddStatisticsBody makes.
struct TStatisticsBody {
    QLabel* Label = nullptr;  // the condition banner
    QList<QPushButton*> Buttons;
    QList<TQXNDBGrid*> Grids;
    QList<QRadioButton*> Radios;
};
// The body of a statistics window in its client layout: the tree on the
// left (made into `tree`), right of it the condition label over the grids
// (name and source each, stacked in one place, whole rows, the first shown),
// the strip with the buttons (name, caption), and under it a centred row of
// radio buttons (name, caption; the first checked) when any are given.
TStatisticsBody AddStatisticsBody(TQXAnalyzeForm* form, TQXTreeView*& tree,
                                  const QList<QPair<QString, QString>>& buttons,
                                  const QList<QPair<QString, TQXDataSource*>>& grids,
                                  const QList<QPair<QString, QString>>& radios);
// The statistics window's fixed size: the main window's client area less
// 10 pixels wide and 35 high.
void FixStatisticsSize(QWidget* form);
// The client captions as configured now (read from the client field
// table), also given to the run context for the windows that read them
// there.
QList<QPair<QString, QString>> ShareClientCaptions();
// The search dialog of a statistics window: its caption, all-data select,
// the run context's colours, the pop-up handler and the fields.
void PrepareStatisticsSearch(TFindFormDialog* dialog, const QString& caption, const QString& allDataSql,
                             const TFieldsDataArray& fields,
                             const std::function<void(QString&, TSqlCondition&, QString&)>& popup);

// The pickers behind the search pop-ups every sale statistics window
// offers: the client region (with its descendants), the phone, the product
// and the employee names, each made on first use and owned by `owner`.
class TSaleSearchPickers {
public:
    TSaleSearchPickers(QWidget* owner, std::function<TEmployeePicker*()> employees);
    // Runs `picker` into the dialog's value and condition (both unchanged
    // when it is cancelled); false for one not among these four, which the
    // window runs itself.
    bool Run(SaleSearch::TPicker picker, QString& value, TSqlCondition& id);

private:
    QWidget* m_owner;
    std::function<TEmployeePicker*()> m_employees;
    TForm* m_productPicker = nullptr;
    TSelectClientRegionForm* m_regionPicker = nullptr;
};

// Runs `body` with the client list's query writing only the region, its
// identifier and the four money totals (`money`), so that totals written
// meanwhile cannot write back a stale copy of the other columns; the
// description in force before comes back afterwards, also after a failure.
void WithClientMoneyStatements(TQXQuery& clients, const std::function<void(db::UpdateSql* money)>& body);
