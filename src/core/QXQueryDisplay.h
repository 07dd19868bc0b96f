#pragma once

#include "QXFunRecords.h"

#include "platform/db/DataSet.h"

#include <QList>
#include <QPair>
#include <QString>

#include <initializer_list>

class QColor;
class QWidget;
class TQXDataSource;

// What the query needs of a grid bound to it; the grids implement it.
class TQXGridLink {
public:
    virtual ~TQXGridLink() = default;
    virtual QWidget* GridWidget() = 0;
    // Reads the current user's stored column rows for the window and grid.
    virtual void LoadStoredLayout() = 0;
    // (field name, width in pixels) of the rows loaded.
    virtual QList<QPair<QString, int>> StoredColumns() const = 0;
    virtual void DeleteStoredColumn(const QString& fieldName) = 0;
    virtual void SetTrackWidths(bool on) = 0;
    // Lays the columns out anew from the field descriptions.
    virtual void ApplyFieldsData() = 0;
    virtual void MarkNotLaidOut() = 0;
    virtual bool FooterSumsActive() const = 0;
    virtual void RecalculateFooterSums() = 0;
    // The footer's totals are those of the rows held now, a removed row
    // taken out of them: no recount is needed.
    virtual bool FooterSumsCurrent() const { return false; }
    // The query's own delete of this stored row committed and the row is
    // about to leave the dataset: current totals take its values out when
    // it goes. A row leaving otherwise (one never stored, which totals the
    // database counted never held) has them recounted.
    virtual void TakeRowOutOfSums(int row) { (void)row; }
};


// How a query's rows look in its window: the grid's stored column layout
// over the field descriptions, the descriptions' formats on the fields, the
// note on a list cut at the most a dataset holds, and the grids and active
// control as the state changes. TQXQuery calls these; none changes a row.
namespace QXQueryDisplay {

// The current user's stored column widths go into the descriptions: under
// 2 characters hides a column (and drops its stored row) unless it carries
// a footer count or sum; a described column the stored layout lacks hides.
void ApplyStoredLayout(TQXGridLink& grid, TFieldsDataArray& fields);
// Labels, widths, masks, visibility and the number format of the
// descriptions on the fields; a field no description names is hidden.
void ApplyDisplayFormats(db::DataSet& data, const TFieldsDataArray& fields);
// "记录总数是：..." when the rows reach the most a dataset holds and a count
// field ("*" or a column) is set.
void ShowRecordCountNote(const db::DataSet& data, const QString& countField);
// Whether the data source switches the controls' colours with the state
// (off while the query changes rows of its own accord).
void SetColorSwitching(TQXDataSource* source, bool on);
// The grids are enabled only while browsing, but for one tagged to stay so.
void EnableGrids(std::initializer_list<TQXGridLink*> grids, bool browsing);
// The window's control of that name takes the focus (not one tagged
// browsing-only, nor a disabled one), or is painted the focus colour.
void FocusActiveControl(QWidget* owner, const QString& name);
void PaintActiveControl(QWidget* owner, const QString& name, const QColor& color);
// The first enabled control of the window bound to the field of `data`, of
// the master or the detail part (plain or fixed), takes the focus.
void FocusFieldControl(QWidget* owner, const db::DataSet& data, const QString& fieldName);

}  // namespace QXQueryDisplay
