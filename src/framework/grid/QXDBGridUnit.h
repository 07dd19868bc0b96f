#pragma once

#include "GridPaintUnit.h"
#include "QXDBGridMemo.h"
#include "framework/controls/QXEditUnit.h"

#include "core/QXFunRecords.h"
#include "core/QXQueryUnit.h"

#include <QColor>
#include <QPointer>
#include <QStringList>
#include <QTableView>

#include <functional>

class QPainter;
class QFontMetrics;

// The plain data grid: focus colour, the cell-attribute event, the field
// descriptions applied to its columns and ledger-style money cells, without
// a stored layout. Memo and picture cells show a one-line preview and a
// scaled picture; a click on one opens the shared memo window.
class TQXDBGrid : public QTableView, public TQXGridLink, public TQXSwitchable, public TImeNameCarrier {
    Q_OBJECT
public:
    // The draw state of a cell and the cell-attribute event, shared with
    // the configurable grid; the handler reads the row drawn through
    // DrawingRow() and CellValue().
    using TGridDrawStateFlag = ::TGridDrawStateFlag;
    using enum ::TGridDrawStateFlag;
    using TGridDrawState = ::TGridDrawState;
    using TApplyCellAttrEvent = ::TApplyCellAttrEvent<QObject>;
    using TDownEvent = std::function<void(QStringList& texts)>;

    explicit TQXDBGrid(QWidget* parent = nullptr);
    ~TQXDBGrid() override;

    db::DataSource* DataSource() const { return m_source; }
    void setDataSource(db::DataSource* source);
    db::DataSetModel* Model() const { return m_model; }

    bool MemoEditable = true;
    QColor ColorOnFocus() const { return m_focus.ColorOnFocus; }
    void setColorOnFocus(const QColor& color) { m_focus.ColorOnFocus = color; }
    bool FocusColorChange() const { return m_focus.FocusColorChange; }
    void setFocusColorChange(bool on) { m_focus.FocusColorChange = on; }
    // Kept for the window; the grid raises or reads them nowhere.
    TNotifyEvent PopWindowClick;
    TDownEvent IntoDown;
    bool EditState = false;
    TApplyCellAttrEvent OnApplyCellAttr;

    // Page mark of the indicator column: every PageRowCount rows (when above
    // 1, or with PageMarking on) a mark in MarkColor.
    int PageRowCount = 0;
    bool PageMarking = false;
    QColor MarkColor{Qt::red};
    // The y position of the page mark in the viewport; -1 without one.
    int PageMarkY() const;

    // The descriptions are the window's array, shared, not copied.
    void SetFieldsData(const TFieldsDataArray& fields) { m_fieldsData = fields; }
    const TFieldsDataArray& FieldsData() const { return m_fieldsData; }
    bool DescriptionsApplied = false;
    void ApplyFieldDescriptions();
    virtual void ApplyCellAttr(db::Field* field, QPainter* canvas, TGridDrawState state);

    db::Field* ColumnField(int column) const;
    // While a cell is drawn: its row (0-based, -1 otherwise) and a field's
    // value in that row. A field reads the dataset's current row, which is
    // not the row drawn.
    int DrawingRow() const { return m_drawingRow; }
    QVariant CellValue(const db::Field* field) const;
    void SetDrawingRow(int row) { m_drawingRow = row; }
    // The description of a money column of this field, or nullptr.
    const TFieldsData* MoneyDescription(const db::Field* field) const;
    // Opens the memo window for a memo or picture cell.
    void CellClick(const QModelIndex& index);
    bool MemoOpened() const { return m_memoOpened; }

    // What the query needs of a plain grid; it keeps no stored layout.
    QWidget* GridWidget() override { return this; }
    void LoadStoredLayout() override {}
    QList<QPair<QString, int>> StoredColumns() const override { return {}; }
    void DeleteStoredColumn(const QString&) override {}
    void SetTrackWidths(bool) override {}
    void ApplyFieldsData() override;
    void MarkNotLaidOut() override { DescriptionsApplied = false; }
    bool FooterSumsActive() const override { return false; }
    void RecalculateFooterSums() override {}

    TQXControlKind ControlKind() const override { return TQXControlKind::Grid; }
    void SetSwitchReadOnly(bool readOnly) override { setEnabled(!readOnly); }
    void SetSwitchColors(const QColor&, const QColor&) override {}

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void LayOutColumns();
    void FollowCurrentRow();
    void RowChosen(int row);
    void CloseMemo();

    db::DataSetModel* m_model;
    QPointer<db::DataSource> m_source;
    // Notices only that the dataset closed.
    db::FieldDataLink* m_closeLink;
    TFieldsDataArray m_fieldsData;
    TFocusColour m_focus;
    bool m_memoOpened = false;
    bool m_following = false;
    int m_drawingRow = -1;
    QList<QMetaObject::Connection> m_connections;
};

// A memo field is a text field without a length (a TEXT column).
bool IsMemoField(const db::Field* field);

// The one-line preview of a memo cell: the text shortened by its last
// character, then one at a time while it reaches the cell width less the
// width of "..." and 2 pixels (at least 2), followed by "...".
QString MemoPreview(const QString& text, const QFontMetrics& metrics, int cellWidth);

// Draws `boxCount` ledger boxes over a cell filled with `fill`, counted from
// its right edge: a digit of `digits` per box (when drawDigits), black or
// red for a negative amount, and a vertical line at each box's right edge
// (green at boxes 1, 6, 9, 12, 15, 18; red at box 3; grey otherwise).
void DrawLedgerBoxes(QPainter& painter, const QRect& cell, const QString& digits, bool negative, int boxCount,
                     bool drawDigits, const QColor& fill);
